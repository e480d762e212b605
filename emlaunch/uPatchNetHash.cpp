#include "emlaunch/uPatchNetHash.h"

namespace emlaunch {

TChunkHasher::TChunkHasher() : thread_([this] { Run(); }) {}

TChunkHasher::~TChunkHasher() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void TChunkHasher::Update(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  std::unique_lock<std::mutex> lock(lock_);
  changed_.wait(lock, [this] { return queue_.size() < kDepth; });
  std::vector<std::uint8_t> buffer;
  if (!spare_.empty()) {
    buffer = std::move(spare_.back());
    spare_.pop_back();
  }
  buffer.assign(bytes.begin(), bytes.end());
  queue_.push_back(std::move(buffer));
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
    std::vector<std::uint8_t> buffer = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    context_.Update(buffer.data(), buffer.size());
    lock.lock();
    busy_ = false;
    spare_.push_back(std::move(buffer));
    changed_.notify_all();
  }
}

}  // namespace emlaunch
