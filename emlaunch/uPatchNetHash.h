// SHA-256 of a download computed while it arrives: chunks are hashed on a thread of their
// own, so hashing overlaps receiving and writing instead of following them.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/Crypto.h"

namespace emlaunch {

class TChunkHasher {
 public:
  TChunkHasher();
  ~TChunkHasher();
  TChunkHasher(const TChunkHasher&) = delete;
  TChunkHasher& operator=(const TChunkHasher&) = delete;

  // Copies the bytes; waits while a few chunks are still queued, so memory stays bounded.
  void Update(std::span<const std::uint8_t> bytes);
  // 64 lower-case hex digits of everything given so far.
  std::string FinishHex();

 private:
  void Run();

  static constexpr std::size_t kDepth = 4;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::vector<std::uint8_t>> queue_;
  std::vector<std::vector<std::uint8_t>> spare_;
  bool busy_ = false;
  bool stop_ = false;
  plat::Crypto::Sha256Context context_;
  std::thread thread_;
};

}  // namespace emlaunch
