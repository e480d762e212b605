// Password checks off the event loop: a few worker threads run them and hand each result back
// through the loop, so one caller's hashing never holds up another caller's traffic.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/EventLoop.h"

namespace tools::devserver {

class TDevHashPool {
 public:
  using Done = std::function<void(bool matches)>;

  // The loop is not owned and must outlive the pool.
  TDevHashPool(plat::EventLoop& loop, int workers);
  // Waits for the checks under way; the ones not started are dropped without their Done.
  ~TDevHashPool();
  TDevHashPool(const TDevHashPool&) = delete;
  TDevHashPool& operator=(const TDevHashPool&) = delete;

  // Checks the password against the stored record on a worker; `done` runs on the loop's thread.
  void Check(std::string password, std::string record, Done done);
  // Checks started so far.
  std::uint64_t Started() const;

 private:
  struct Job {
    std::string password;
    std::string record;
    Done done;
  };
  void Work();

  plat::EventLoop& loop_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stop_ = false;
  std::uint64_t started_ = 0;
  std::vector<std::thread> threads_;
};

}  // namespace tools::devserver
