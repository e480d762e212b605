/*
 * Computes the SHA-256 of a stream of blocks while a sink stores them. Acquire lends a block,
 * Submit queues it, and two threads running Consume take it in order, one hashing and one calling
 * the sink. Release returns it to the free list once both are done. One mutex and one condition
 * variable guard the queue, the counters and the failure, while block contents are read unlocked.
 */
#include "emlaunch/uPatchNetHash.h"

namespace emlaunch {

TChunkHasher::TChunkHasher(std::size_t blockSize, bool threaded, TSink sink)
    : threaded_(threaded), sink_(std::move(sink)) {
  const std::size_t depth = threaded ? kDepth : 1;
  blocks_.resize(depth);
  for (std::size_t i = 0; i < depth; ++i) {
    blocks_[i].resize(blockSize);
    // Pushed in reverse because Acquire pops from the back: with 8 blocks, block 0 is lent first.
    free_.push_back(depth - 1 - i);
  }
  if (!threaded_) return;
  threads_.emplace_back([this] { Consume(true); });
  if (sink_) threads_.emplace_back([this] { Consume(false); });
}

TChunkHasher::~TChunkHasher() {
  {
    std::unique_lock<std::mutex> lock(lock_);
    // Bytes already received still reach the part file, so a later attempt resumes after them.
    changed_.wait(lock, [this] { return queue_.empty() || sinkFailure_; });
    stop_ = true;
  }
  changed_.notify_all();
  for (auto& t : threads_) t.join();
}

void TChunkHasher::RethrowSinkFailure() {
  if (sinkFailure_) std::rethrow_exception(sinkFailure_);
}

std::span<std::uint8_t> TChunkHasher::Acquire() {
  std::unique_lock<std::mutex> lock(lock_);
  changed_.wait(lock, [this] { return !free_.empty() || sinkFailure_; });
  RethrowSinkFailure();
  lent_ = free_.back();
  free_.pop_back();
  return blocks_[lent_];
}

void TChunkHasher::Submit(std::span<const std::uint8_t> filled, bool write) {
  if (!threaded_) {
    if (sink_ && write) sink_(filled);
    context_.Update(filled.data(), filled.size());
    free_.push_back(lent_);
    return;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.push_back({lent_, filled.size(), sink_ ? 2 : 1, write});
  }
  changed_.notify_all();
}

std::string TChunkHasher::FinishHex() {
  std::unique_lock<std::mutex> lock(lock_);
  // An empty queue means the hasher has finished too, since an item leaves when its pending count
  // reaches 0. Without threads nothing is queued and this passes at once.
  changed_.wait(lock, [this] { return queue_.empty() || sinkFailure_; });
  RethrowSinkFailure();
  return plat::Crypto::HexLower(context_.Finish());
}

void TChunkHasher::Release(TQueued& item) {
  if (--item.pending > 0) return;
  // Items leave the queue in order: both consumers are past the front one.
  while (!queue_.empty() && queue_.front().pending == 0) {
    free_.push_back(queue_.front().block);
    queue_.pop_front();
    // The counters are indexes into queue_, so they must drop with each pop: 3 and 1 taken become
    // 2 and 0.
    --hashNext_;
    if (sink_) --sinkNext_;
  }
}

void TChunkHasher::Consume(bool hashing) {
  std::size_t& next = hashing ? hashNext_ : sinkNext_;
  std::unique_lock<std::mutex> lock(lock_);
  for (;;) {
    changed_.wait(lock, [&] { return stop_ || next < queue_.size(); });
    if (stop_) return;
    const std::size_t index = next++;
    // Copied, because the other consumer may pop earlier items while the lock is released.
    const TQueued item = queue_[index];
    const bool failed = sinkFailure_ != nullptr;
    lock.unlock();
    const std::span<const std::uint8_t> bytes(blocks_[item.block].data(), item.bytes);
    std::exception_ptr failure;
    if (hashing) {
      context_.Update(bytes.data(), bytes.size());
    } else if (item.write && !failed) {
      try {
        sink_(bytes);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    lock.lock();
    // Later items skip the sink but are still released, so the queue keeps draining.
    if (failure) sinkFailure_ = failure;
    // The deque may have shifted while unlocked; the item sits at its index minus what left.
    Release(queue_[next - 1]);
    changed_.notify_all();
  }
}

}  // namespace emlaunch
