#include "emlaunch/uPatchNetHash.h"

namespace emlaunch {

TChunkHasher::TChunkHasher(std::size_t blockSize, bool threaded) : threaded_(threaded) {
  const std::size_t depth = threaded ? kDepth : 1;
  blocks_.resize(depth);
  for (std::size_t i = 0; i < depth; ++i) {
    blocks_[i].resize(blockSize);
    free_.push_back(depth - 1 - i);
  }
  if (threaded_) thread_ = std::thread([this] { Run(); });
}

TChunkHasher::~TChunkHasher() {
  if (!threaded_) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

std::span<std::uint8_t> TChunkHasher::Acquire() {
  std::unique_lock<std::mutex> lock(lock_);
  changed_.wait(lock, [this] { return !free_.empty(); });
  lent_ = free_.back();
  free_.pop_back();
  return blocks_[lent_];
}

void TChunkHasher::Submit(std::span<const std::uint8_t> filled) {
  if (!threaded_) {
    context_.Update(filled.data(), filled.size());
    free_.push_back(lent_);
    return;
  }
  {
    std::lock_guard<std::mutex> guard(lock_);
    queue_.emplace_back(lent_, filled.size());
  }
  changed_.notify_all();
}

std::string TChunkHasher::FinishHex() {
  std::unique_lock<std::mutex> lock(lock_);
  changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
  return plat::Crypto::HexLower(context_.Finish());
}

void TChunkHasher::Run() {
  std::unique_lock<std::mutex> lock(lock_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    if (stop_) return;
    const auto [index, bytes] = queue_.front();
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    context_.Update(blocks_[index].data(), bytes);
    lock.lock();
    busy_ = false;
    free_.push_back(index);
    changed_.notify_all();
  }
}

}  // namespace emlaunch
