/*
 * Checks dotted IPv4 texts and turns host names into such texts, either blocking or on a detached
 * thread with a time budget. Start gives the thread its own copies of the names and the lookup;
 * the thread's answer, the budget timer and a failed thread start all end in Deliver on the loop's
 * thread. The request number decides there which of them still counts. The mutex in Channel guards
 * the loop pointer that both threads use.
 */
#include "platform/Resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace plat {

bool IsDottedIPv4(std::string_view text) {
  if (text.empty() || text.size() > 15) return false;
  const std::string s(text);
  in_addr addr{};
  return inet_pton(AF_INET, s.c_str(), &addr) == 1;
}

std::vector<std::string> ResolveIPv4(const std::string& host, std::size_t maxCount) {
  std::vector<std::string> out;
  if (host.empty() || maxCount == 0) return out;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Without a socket type getaddrinfo may list one address once per type, and the repeats would
  // use up maxCount.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0) return out;
  for (addrinfo* p = list; p && out.size() < maxCount; p = p->ai_next) {
    if (p->ai_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN];
    const auto* sin = reinterpret_cast<const sockaddr_in*>(p->ai_addr);
    if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) out.emplace_back(text);
  }
  freeaddrinfo(list);
  return out;
}

// What a worker may reach of its resolver: the loop, until the resolver lets go of it. A
// lookup cannot be interrupted, so the worker is detached and may outlive the resolver.
struct AsyncResolver::Channel {
  std::mutex mutex;
  EventLoop* loop;
};

AsyncResolver::AsyncResolver(EventLoop& loop, Lookup lookup) : loop_(loop), lookup_(std::move(lookup)) {}

AsyncResolver::~AsyncResolver() {
  Cancel();
  *alive_ = false;
}

void AsyncResolver::Cancel() {
  // The new number voids answers already queued on the loop: the first Start runs as request 1, a
  // Cancel moves on to 2, and Deliver drops the answer that carries 1.
  ++request_;
  done_ = nullptr;
  if (budgetTimer_) loop_.RemoveTimer(std::exchange(budgetTimer_, 0));
  if (auto channel = std::exchange(channel_, nullptr)) {
    // The worker holds this lock from its check of the loop pointer until its Post returns, so
    // after this block it can post nothing more.
    std::lock_guard<std::mutex> lock(channel->mutex);
    channel->loop = nullptr;
  }
}

void AsyncResolver::Start(std::vector<std::string> hosts, std::size_t maxCount, std::uint32_t budgetMs,
                          Done done) {
  Cancel();
  const std::uint64_t request = request_;
  done_ = std::move(done);
  channel_ = std::make_shared<Channel>();
  channel_->loop = &loop_;
  std::weak_ptr<bool> alive = alive_;
  const std::size_t count = hosts.size();
  budgetTimer_ = loop_.AddTimer(budgetMs, [this, alive, request, count] {
    if (alive.expired()) return;
    Result late;
    late.timedOut = true;
    late.addresses.resize(count);
    Deliver(request, std::move(late));
  });
  auto work = [channel = channel_, lookup = lookup_, hosts = std::move(hosts), maxCount, alive, request,
               this]() {
    Result result;
    for (const auto& host : hosts) result.addresses.push_back(lookup(host, maxCount));
    // Taken only after the lookups, so Cancel does not wait for a slow name server.
    std::lock_guard<std::mutex> lock(channel->mutex);
    if (!channel->loop) return;
    channel->loop->Post([this, alive, request, result = std::move(result)]() mutable {
      if (!alive.expired()) Deliver(request, std::move(result));
    });
  };
  try {
    std::thread(std::move(work)).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the request fails as a name that does not resolve.
    loop_.Post([this, alive, request, count] {
      if (alive.expired()) return;
      Result none;
      none.addresses.resize(count);
      Deliver(request, std::move(none));
    });
  }
}

void AsyncResolver::Deliver(std::uint64_t request, Result result) {
  if (request != request_ || !done_) return;
  // Cancel clears done_, so the callback is moved out first. It runs last, so that a Start made
  // inside it is not cancelled here.
  Done done = std::exchange(done_, nullptr);
  Cancel();  // the worker of a timed-out request must not post any more
  done(result);
}

}  // namespace plat
