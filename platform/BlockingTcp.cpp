/*
 * Wraps IPv4 TCP sockets for callers that wait in short slices. Descriptors are non-blocking, so
 * connect, send and receive return at once and report WouldBlock, while Wait does the actual
 * waiting through poll. The usual client order is Create, StartConnect, Wait for writing,
 * PendingError, then transfers. The two helpers at the end combine Wait with Send or Receive under
 * one time budget. Addresses and ports are in host order at the interface and are swapped only at
 * the system calls.
 */
#include "platform/BlockingTcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace plat {
namespace {

sockaddr_in Ipv4(std::uint32_t hostOrder, std::uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(hostOrder);
  return a;
}

bool SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// A steady clock, so changes to the system time neither stretch nor cut a budget.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Closes its own descriptor first, then takes the other's and leaves -1 there, so that one object
// closes it.
BlockingSocket& BlockingSocket::operator=(BlockingSocket&& o) noexcept {
  if (this != &o) {
    Close();
    fd_ = o.fd_;
    o.fd_ = -1;
  }
  return *this;
}

void BlockingSocket::Close() {
  if (fd_ < 0) return;
  shutdown(fd_, SHUT_RDWR);
  close(fd_);
  fd_ = -1;
}

// A linger time of zero makes close drop unsent data and reset the connection, where Close lets
// queued data go out and ends it normally.
void BlockingSocket::Abort() {
  if (fd_ < 0) return;
  linger l{1, 0};
  setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  close(fd_);
  fd_ = -1;
}

// modeFailed separates the two failures: true means the socket was made but could not be switched
// to non-blocking. An earlier socket is closed in either case.
bool BlockingSocket::Create(bool& modeFailed) {
  Close();
  modeFailed = false;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) return false;
  if (!SetNonBlocking(fd)) {
    close(fd);
    modeFailed = true;
    return false;
  }
  fd_ = fd;
  return true;
}

SocketResult BlockingSocket::StartConnect(std::uint32_t ipv4HostOrder, std::uint16_t port) {
  const sockaddr_in a = Ipv4(ipv4HostOrder, port);
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) return SocketResult::Ok;
  // WouldBlock means the connection is still being set up, which also holds after an interrupting
  // signal. Calling connect again is not needed: wait until writable, then ask PendingError for
  // the outcome.
  return errno == EINPROGRESS || errno == EINTR ? SocketResult::WouldBlock : SocketResult::Failed;
}

// The return value tells whether the query worked; the connection's own result is in error, where
// 0 means no error. Reading it clears it in the socket.
bool BlockingSocket::PendingError(int& error) const {
  socklen_t len = sizeof error;
  error = 0;
  return getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len) == 0;
}

SocketWait BlockingSocket::Wait(bool forWriting, int sliceMs) const {
  pollfd p{fd_, static_cast<short>((forWriting ? POLLOUT : POLLIN) | POLLPRI), 0};
  // A negative timeout would make poll wait forever, so it becomes an immediate check.
  const int n = poll(&p, 1, sliceMs < 0 ? 0 : sliceMs);
  // A signal looks like an empty slice; the caller's loop checks its budget and waits again.
  if (n < 0) return errno == EINTR ? SocketWait::Idle : SocketWait::WaitFailed;
  if (n == 0) return SocketWait::Idle;
  if (p.revents & POLLNVAL) return SocketWait::WaitFailed;
  // Errors and hang-ups count as ready: the next send or receive reports them.
  if (p.revents & ((forWriting ? POLLOUT : POLLIN) | POLLERR | POLLHUP)) return SocketWait::Ready;
  // Reached when only urgent data (POLLPRI) is reported.
  return SocketWait::Exceptional;
}

SocketResult BlockingSocket::Receive(std::span<std::uint8_t> into, std::size_t& got) {
  got = 0;
  const ssize_t n = recv(fd_, into.data(), into.size(), 0);
  if (n > 0) {
    got = static_cast<std::size_t>(n);
    return SocketResult::Ok;
  }
  // Zero bytes mean the peer finished sending, except when zero were asked for.
  if (n == 0) return into.empty() ? SocketResult::Ok : SocketResult::Closed;
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? SocketResult::WouldBlock
                                                                   : SocketResult::Failed;
}

SocketResult BlockingSocket::Send(std::span<const std::uint8_t> bytes, std::size_t& sent) {
  sent = 0;
  // Without MSG_NOSIGNAL, writing to a connection closed by the peer would raise SIGPIPE and by
  // default end the process. May take fewer bytes than given; sent tells how many.
  const ssize_t n = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  if (n > 0) {
    sent = static_cast<std::size_t>(n);
    return SocketResult::Ok;
  }
  if (n == 0) return bytes.empty() ? SocketResult::Ok : SocketResult::Closed;
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? SocketResult::WouldBlock
                                                                   : SocketResult::Failed;
}

std::uint16_t BlockingSocket::LocalPort() const {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  if (getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  return ntohs(a.sin_port);
}

void BlockingSocket::SetReceiveBuffer(int bytes) {
  setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}
void BlockingSocket::SetSendBuffer(int bytes) {
  setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

bool IsDottedIpv4(const std::string& host, std::uint32_t& hostOrder) {
  in_addr a{};
  if (inet_pton(AF_INET, host.c_str(), &a) != 1) return false;
  hostOrder = ntohl(a.s_addr);
  return true;
}

// Blocks for as long as the system resolver takes, with no timeout of its own; a dotted address
// returns without a lookup.
bool ResolveIpv4(const std::string& host, std::uint32_t& hostOrder) {
  if (IsDottedIpv4(host, hostOrder)) return true;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return false;
  bool found = false;
  for (addrinfo* r = res; r; r = r->ai_next) {
    if (r->ai_family == AF_INET && r->ai_addrlen >= sizeof(sockaddr_in)) {
      hostOrder = ntohl(reinterpret_cast<const sockaddr_in*>(r->ai_addr)->sin_addr.s_addr);
      found = true;
      break;
    }
  }
  freeaddrinfo(res);
  return found;
}

BlockingListener::~BlockingListener() { Close(); }

void BlockingListener::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool BlockingListener::Listen(const std::string& host, std::uint16_t port) {
  Close();
  std::uint32_t addr = 0;
  if (!IsDottedIpv4(host, addr)) return false;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) return false;
  const int one = 1;
  // Allows binding again while old connections on the port are still in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  const sockaddr_in a = Ipv4(addr, port);
  sockaddr_in bound{};
  socklen_t len = sizeof bound;
  // The real port is read back because port 0 lets the system choose one. The members are set only
  // after every step has worked.
  if (bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || listen(fd, 128) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) != 0 || !SetNonBlocking(fd)) {
    close(fd);
    return false;
  }
  fd_ = fd;
  port_ = ntohs(bound.sin_port);
  return true;
}

BlockingSocket BlockingListener::Accept(int timeoutMs) {
  if (fd_ < 0) return BlockingSocket();
  pollfd p{fd_, POLLIN, 0};
  // A timeout, a signal and a poll error all end in an empty socket; a negative timeout waits
  // without limit.
  if (poll(&p, 1, timeoutMs) <= 0) return BlockingSocket();
  // The listener is non-blocking too, so this returns even if the waiting client has gone since
  // poll.
  const int fd = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  return BlockingSocket(fd);
}

// The budget covers the whole transfer, not each piece: with 500 ms and no progress the waits are
// about 200, 200 and 100 ms. After false, part of the data may already be sent, and the caller is
// not told how much.
bool SendAllWithin(BlockingSocket& s, std::span<const std::uint8_t> bytes, int budgetMs) {
  const std::int64_t end = NowMs() + budgetMs;
  while (!bytes.empty()) {
    const std::int64_t left = end - NowMs();
    if (left <= 0) return false;
    const SocketWait w = s.Wait(true, static_cast<int>(left < 200 ? left : 200));
    if (w == SocketWait::Idle) continue;
    if (w != SocketWait::Ready) return false;
    std::size_t sent = 0;
    const SocketResult r = s.Send(bytes, sent);
    if (r == SocketResult::WouldBlock) continue;
    if (r != SocketResult::Ok) return false;
    bytes = bytes.subspan(sent);
  }
  return true;
}

// Takes no more than the span holds, so later bytes stay in the socket for the next read. If the
// peer closes early the result is false, with the start of the span already overwritten.
bool ReceiveExactWithin(BlockingSocket& s, std::span<std::uint8_t> into, int budgetMs) {
  const std::int64_t end = NowMs() + budgetMs;
  while (!into.empty()) {
    const std::int64_t left = end - NowMs();
    if (left <= 0) return false;
    const SocketWait w = s.Wait(false, static_cast<int>(left < 200 ? left : 200));
    if (w == SocketWait::Idle) continue;
    if (w != SocketWait::Ready) return false;
    std::size_t got = 0;
    const SocketResult r = s.Receive(into, got);
    if (r == SocketResult::WouldBlock) continue;
    if (r != SocketResult::Ok) return false;
    into = into.subspan(got);
  }
  return true;
}

}  // namespace plat
