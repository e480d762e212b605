// A download's bytes on their way to the part file. The pipeline lends out its own blocks:
// the caller receives straight into one and hands it back; one thread hashes it where it
// landed while another writes it, so receiving, writing and hashing overlap instead of
// following one another, and no byte is copied in memory.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/Crypto.h"

namespace emlaunch {

class TChunkHasher {
 public:
  using TSink = std::function<void(std::span<const std::uint8_t>)>;
  // Without threads everything runs on the caller's thread (a single block is not worth
  // a thread). The sink, when given, receives every submitted block in order.
  TChunkHasher(std::size_t blockSize, bool threaded, TSink sink = {});
  // Writes what is still queued, then stops.
  ~TChunkHasher();
  TChunkHasher(const TChunkHasher&) = delete;
  TChunkHasher& operator=(const TChunkHasher&) = delete;

  // A free block; waits while every block is queued, so memory stays bounded. Raises the
  // sink's failure once it has happened.
  std::span<std::uint8_t> Acquire();
  // Queues the first bytes of the block last acquired; the caller does not touch it again.
  // Bytes already in the file (a resumed prefix) are hashed only.
  void Submit(std::span<const std::uint8_t> filled, bool write = true);
  // Waits for the sink and returns the 64 lower-case hex digits of everything submitted.
  std::string FinishHex();

 private:
  struct TQueued {
    std::size_t block;
    std::size_t bytes;
    int pending;  // consumers still reading it
    bool write;
  };
  void Consume(bool hashing);
  void Release(TQueued& item);  // caller holds the lock
  void RethrowSinkFailure();    // caller holds the lock

  static constexpr std::size_t kDepth = 8;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::vector<std::uint8_t>> blocks_;
  std::vector<std::size_t> free_;
  std::deque<TQueued> queue_;
  std::size_t hashNext_ = 0;  // items of queue_ each consumer has taken
  std::size_t sinkNext_ = 0;
  std::size_t lent_ = 0;
  bool stop_ = false;
  bool threaded_;
  TSink sink_;
  std::exception_ptr sinkFailure_;
  plat::Crypto::Sha256Context context_;
  std::vector<std::thread> threads_;
};

}  // namespace emlaunch
