/*
 * Runs one TCP client connection at a time on an event loop. Connect starts a non-blocking connect
 * and watches for writability; the first event goes to FinishConnect, later ones to ReadAvailable.
 * Errors pass through FailLater, which closes at once and posts onError for a later pass, while a
 * close by the peer is reported directly. Close raises generation_, so an error posted for an
 * earlier connection is dropped.
 */
#include "platform/StreamSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {
namespace {

// Fills `addr` from a dotted IPv4 address, or from a name lookup when allowed.
int ResolveIpv4(const std::string& host, bool resolve, in_addr& addr) {
  // A dotted address is taken as it is, even when lookups are allowed.
  if (::inet_pton(AF_INET, host.c_str(), &addr) == 1) return 0;
  if (!resolve || host.empty()) return EINVAL;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  // getaddrinfo has its own error codes, so a failed lookup is reported as one errno value that
  // onError's users can read.
  if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list) return EHOSTUNREACH;
  addr = reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr;
  ::freeaddrinfo(list);
  return 0;
}

}  // namespace

StreamSocket::StreamSocket(EventLoop& loop, Handlers handlers)
    : loop_(loop), handlers_(std::move(handlers)) {}

StreamSocket::~StreamSocket() { Close(); }

void StreamSocket::Close() {
  ++generation_;
  if (fd_ >= 0) {
    // Unwatched before the close, since the system may give the same number to the next descriptor
    // opened.
    loop_.UnwatchFd(fd_);
    ::close(fd_);
  }
  fd_ = -1;
  state_ = State::kIdle;
}

void StreamSocket::FailLater(int code) {
  Close();
  // Read after Close, which raises the counter; a value taken before it would make this very error
  // look stale.
  const std::uint64_t gen = generation_;
  loop_.Post([this, gen, code] {
    if (gen == generation_ && handlers_.onError) handlers_.onError(code);
  });
}

void StreamSocket::Connect(const std::string& host, int port, bool resolve) {
  Close();
  in_addr addr{};
  // Checked while still an int: cast to 16 bits, 65536 would become port 0.
  if (port <= 0 || port > 65535) return FailLater(EINVAL);
  if (const int rc = ResolveIpv4(host, resolve, addr); rc != 0) return FailLater(rc);
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return FailLater(errno);
  // Turns off the delay that gathers small writes, so short messages leave at once.
  const int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<std::uint16_t>(port));
  sa.sin_addr = addr;
  // EINPROGRESS is the normal start of a non-blocking connect. One that succeeds immediately also
  // waits for the writable event, so onConnect does not run inside Connect.
  if (::connect(fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 && errno != EINPROGRESS) {
    return FailLater(errno);
  }
  state_ = State::kConnecting;
  loop_.WatchFd(fd_, EventLoop::kWritable, [this](unsigned ev) { OnEvents(ev); });
}

void StreamSocket::OnEvents(unsigned events) {
  // While connecting, whatever event arrives means the attempt has ended, well or badly.
  if (state_ == State::kConnecting) return FinishConnect();
  // Hang-ups and errors go through recv as well, which hands over data still waiting before it
  // reports the end.
  if (events & (EventLoop::kReadable | EventLoop::kHangUp | EventLoop::kError)) ReadAvailable();
}

void StreamSocket::FinishConnect() {
  int err = 0;
  socklen_t len = sizeof err;
  // SO_ERROR holds the outcome of the connect; 0 means connected.
  if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
  if (err != 0) return FailLater(err);
  state_ = State::kConnected;
  loop_.SetFdEvents(fd_, EventLoop::kReadable);
  if (handlers_.onConnect) handlers_.onConnect();
}

void StreamSocket::ReadAvailable() {
  std::uint8_t buf[8192];
  const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
  if (n > 0) {
    // The span points into the stack buffer and is valid only during the call.
    if (handlers_.onRead) handlers_.onRead(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)));
    return;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  if (n < 0) return FailLater(errno);
  // Closed before the handler runs, so that it can call Connect for a new connection.
  Close();
  if (handlers_.onDisconnect) handlers_.onDisconnect();
}

bool StreamSocket::Send(std::span<const std::uint8_t> bytes) {
  if (state_ != State::kConnected) return false;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A full kernel buffer blocks the loop's thread here for up to 2000 ms per wait. If no room
      // appears the connection is given up, though part of the bytes may already have gone out.
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, 2000) > 0) continue;
      FailLater(ETIMEDOUT);
      return false;
    }
    FailLater(n < 0 ? errno : EPIPE);
    return false;
  }
  return true;
}

}  // namespace plat
