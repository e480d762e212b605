// IPv4 address texts and host name resolution for the connection code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/EventLoop.h"

namespace plat {

// True for a dotted IPv4 address "a.b.c.d" (four decimal parts 0..255).
bool IsDottedIPv4(std::string_view text);

// The IPv4 addresses of a host name as dotted texts, at most `maxCount`, in resolver order;
// empty when it does not resolve. Blocks while the resolver works.
std::vector<std::string> ResolveIPv4(const std::string& host, std::size_t maxCount);

// Looks names up on a worker thread and answers on the loop's thread, so that a slow or
// hostile name server never stalls the loop. One request at a time: Start and Cancel drop
// the pending one, and its answer, should it still come, is never delivered. A request still
// unanswered when its budget runs out is answered as timed out (no addresses).
class AsyncResolver {
 public:
  // Runs on the worker thread; must not touch the loop's objects.
  using Lookup = std::function<std::vector<std::string>(const std::string& host, std::size_t maxCount)>;
  struct Result {
    bool timedOut = false;
    std::vector<std::vector<std::string>> addresses;  // one list per host, in request order
  };
  using Done = std::function<void(const Result&)>;

  // The loop is not owned and outlives the resolver.
  explicit AsyncResolver(EventLoop& loop, Lookup lookup = ResolveIPv4);
  ~AsyncResolver();
  AsyncResolver(const AsyncResolver&) = delete;
  AsyncResolver& operator=(const AsyncResolver&) = delete;

  // `done` runs once on the loop's thread, from a later loop pass; it may start a new request.
  // A budget of 0 never times out.
  void Start(std::vector<std::string> hosts, std::size_t maxCount, std::uint32_t budgetMs, Done done);
  void Cancel();
  bool Pending() const { return static_cast<bool>(done_); }

 private:
  struct Channel;

  void Deliver(std::uint64_t request, Result result);

  EventLoop& loop_;
  Lookup lookup_;
  Done done_;
  std::uint64_t request_ = 0;
  EventLoop::TimerId budgetTimer_ = 0;
  std::shared_ptr<Channel> channel_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plat
