/*
 * Queues password checks for worker threads: Check adds a job under the mutex, Work takes it out
 * and hashes with the mutex released, and the answer goes back through the loop's queue.
 */
#include "tools/devserver/DevHashPool.h"

#include <algorithm>

#include "platform/PasswordHash.h"

namespace tools::devserver {

TDevHashPool::TDevHashPool(plat::EventLoop& loop, int workers) : loop_(loop) {
  // A count of zero or less still starts one thread, or queued checks would never run.
  for (int i = 0; i < std::max(1, workers); ++i) threads_.emplace_back([this] { Work(); });
}

TDevHashPool::~TDevHashPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  // Joined with the mutex released, since each worker must take it to see the stop flag.
  for (auto& t : threads_) t.join();
}

void TDevHashPool::Check(std::string password, std::string record, Done done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back({std::move(password), std::move(record), std::move(done)});
  }
  wake_.notify_one();
}

std::uint64_t TDevHashPool::Started() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return started_;
}

void TDevHashPool::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      ++started_;
    }
    const bool matches = plat::CheckPasswordRecord(job.password, job.record);
    std::fill(job.password.begin(), job.password.end(), '\0');
    loop_.Post([done = std::move(job.done), matches] { done(matches); });
  }
}

}  // namespace tools::devserver
