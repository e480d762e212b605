// SHA-256 of a download computed while it arrives. The hasher lends out its own blocks: the
// caller receives straight into one and hands it back, so the bytes are hashed where they
// landed, on a thread of their own, while the next block is received and written.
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
  // A hasher for a single block hashes on the caller's thread: no thread is worth starting.
  TChunkHasher(std::size_t blockSize, bool threaded);
  ~TChunkHasher();
  TChunkHasher(const TChunkHasher&) = delete;
  TChunkHasher& operator=(const TChunkHasher&) = delete;

  // A free block; waits while every block is still queued, so memory stays bounded.
  std::span<std::uint8_t> Acquire();
  // Queues the first bytes of the block last acquired; the caller only reads it afterwards.
  void Submit(std::span<const std::uint8_t> filled);
  // 64 lower-case hex digits of everything submitted so far.
  std::string FinishHex();

 private:
  void Run();

  static constexpr std::size_t kDepth = 8;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::vector<std::uint8_t>> blocks_;
  std::vector<std::size_t> free_;  // indexes of blocks_ not queued
  std::deque<std::pair<std::size_t, std::size_t>> queue_;  // block index, bytes
  std::size_t lent_ = 0;
  bool busy_ = false;
  bool stop_ = false;
  bool threaded_;
  plat::Crypto::Sha256Context context_;
  std::thread thread_;
};

}  // namespace emlaunch
