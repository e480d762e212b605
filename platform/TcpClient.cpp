/*
 * Provides a TCP client and a listener that run on an event loop and report through callbacks. A
 * client goes from Closed through Connecting to Connected, or starts Connected when the listener
 * adopts an accepted descriptor; events then lead to reads, and to OnWrite after a short Send.
 * Failures close the client before OnError, so the handler can connect again. Callbacks may
 * destroy the object that calls them, so queued closures and code that continues after a callback
 * check a weak pointer to alive_ first.
 */
#include "platform/TcpClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace plat {
namespace {

std::string ErrnoText(int err) { return std::generic_category().message(err); }

// Groups errno values into the few kinds callers tell apart; the raw number travels along in
// sysError.
TcpError Classify(int err) {
  switch (err) {
    case ECONNREFUSED:
      return TcpError::Refused;
    case ENETUNREACH:
    case EHOSTUNREACH:
      return TcpError::Unreachable;
    case ETIMEDOUT:
      return TcpError::TimedOut;
    case ECONNRESET:
    case EPIPE:
      return TcpError::Reset;
    default:
      return TcpError::Other;
  }
}

// Dotted IPv4 directly, anything else through the resolver when allowed (IPv4 only, like the
// servers).
int Resolve(const std::string& host, TcpLookup lookup, in_addr& out) {
  // Returns 0 or a getaddrinfo code, not an errno value, so Connect takes its text from
  // gai_strerror.
  if (::inet_pton(AF_INET, host.c_str(), &out) == 1) return 0;
  if (lookup == TcpLookup::AddressOnly) return EAI_NONAME;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &res);
  if (rc != 0) return rc;
  out = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
  ::freeaddrinfo(res);
  return 0;
}

void SetNoDelay(int fd) {
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

}  // namespace

TcpClient::TcpClient(EventLoop& loop) : loop_(loop) {}

TcpClient::~TcpClient() {
  *alive_ = false;
  Close();
}

bool TcpClient::Connect(const std::string& host, std::uint16_t port, TcpLookup lookup) {
  // False only when a connection is open or under way. Otherwise the result is true even if the
  // attempt has already failed, and the outcome comes through the callbacks.
  if (state_ != State::Closed) return false;
  state_ = State::Connecting;
  const std::uint64_t attempt = ++attempt_;
  in_addr addr{};
  if (const int rc = Resolve(host, lookup, addr); rc != 0) {
    FailLater(attempt, TcpError::Resolve, rc, ::gai_strerror(rc));
    return true;
  }
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    // Saved at once, because later calls may overwrite errno.
    const int err = errno;
    FailLater(attempt, Classify(err), err, ErrnoText(err));
    return true;
  }
  SetNoDelay(fd_);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr = addr;
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 && errno != EINPROGRESS) {
    const int err = errno;
    FailLater(attempt, Classify(err), err, ErrnoText(err));
    return true;
  }
  // The socket turns writable, or reports an error, when the connect has ended.
  Watch(EventLoop::kWritable);
  return true;
}

// Reported from the loop, like every other outcome of a connect; a later attempt made in the
// meantime is not this one.
void TcpClient::FailLater(std::uint64_t attempt, TcpError code, int sysError, std::string text) {
  std::weak_ptr<bool> alive = alive_;
  loop_.Post([this, alive, attempt, code, sysError, text = std::move(text)]() mutable {
    // Both checks are needed: a new Connect changes attempt_, while Close leaves it alone and
    // changes only the state. If attempt 1 fails, is closed and attempt 2 starts, the queued
    // failure sees 2 and does nothing.
    if (!alive.expired() && attempt == attempt_ && state_ == State::Connecting)
      Fail(code, sysError, std::move(text));
  });
}

// Takes ownership of a connected, non-blocking descriptor. The client must be closed before, as an
// open fd_ would be overwritten. OnConnect is not called.
void TcpClient::Adopt(int fd) {
  fd_ = fd;
  state_ = State::Connected;
  SetNoDelay(fd_);
  Watch(EventLoop::kReadable);
}

void TcpClient::Watch(unsigned events) {
  std::weak_ptr<bool> alive = alive_;
  loop_.WatchFd(fd_, events, [this, alive](unsigned ev) {
    if (!alive.expired()) OnEvents(ev);
  });
}

void TcpClient::OnEvents(unsigned events) {
  if (state_ == State::Connecting) {
    FinishConnect();
    return;
  }
  if (state_ != State::Connected) return;
  const std::weak_ptr<bool> alive = alive_;
  if (events & (EventLoop::kReadable | EventLoop::kHangUp | EventLoop::kError)) {
    ReadSome();
    // OnRead may have closed or destroyed the client, so the weak pointer is tested before any
    // member is read.
    if (alive.expired() || state_ != State::Connected) return;
  }
  if ((events & EventLoop::kWritable) && wantWrite_) {
    // Cleared before OnWrite, so that a Send inside it that again falls short can ask for the next
    // writable event.
    wantWrite_ = false;
    loop_.SetFdEvents(fd_, EventLoop::kReadable);
    if (OnWrite) OnWrite();
  }
}

void TcpClient::FinishConnect() {
  int err = 0;
  socklen_t len = sizeof err;
  if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
  if (err != 0) {
    FailErrno(err);
    return;
  }
  state_ = State::Connected;
  loop_.SetFdEvents(fd_, EventLoop::kReadable);
  const std::weak_ptr<bool> alive = alive_;
  if (OnConnect) OnConnect();
  if (alive.expired() || state_ != State::Connected) return;
  // Tells the owner that sending can begin, unless OnConnect has closed or destroyed the client.
  if (OnWrite) OnWrite();
}

void TcpClient::ReadSome() {
  std::uint8_t buf[4096];
  const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
  if (n > 0) {
    if (OnRead) OnRead(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)));
    return;
  }
  // Zero bytes means the peer has finished sending. The client is closed first, so OnClose may
  // call Connect.
  if (n == 0) {
    Close();
    if (OnClose) OnClose();
    return;
  }
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
  FailErrno(errno);
}

// Returns how many bytes the kernel took, or -1 when not connected or on a hard error, which
// neither closes nor calls OnError. If 6000 of 10000 bytes are taken, it returns 6000 and OnWrite
// later signals room; the caller keeps and resends the other 4000.
int TcpClient::Send(std::span<const std::uint8_t> data) {
  if (state_ != State::Connected) return -1;
  if (data.empty()) return 0;
  const ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return -1;
  // A full buffer or an interrupted call counts as 0 bytes taken, so the writable event is
  // requested below.
  const int accepted = n < 0 ? 0 : static_cast<int>(n);
  if (static_cast<std::size_t>(accepted) < data.size() && !wantWrite_) {
    wantWrite_ = true;
    loop_.SetFdEvents(fd_, EventLoop::kReadable | EventLoop::kWritable);
  }
  return accepted;
}

void TcpClient::Close() {
  if (fd_ >= 0) {
    // Unwatched while the number is still ours; after the close a new descriptor may receive it.
    loop_.UnwatchFd(fd_);
    ::close(fd_);
    fd_ = -1;
  }
  state_ = State::Closed;
  wantWrite_ = false;
}

void TcpClient::FailErrno(int err) { Fail(Classify(err), err, ErrnoText(err)); }

void TcpClient::Fail(TcpError code, int sysError, std::string text) {
  Close();
  // Runs after Close because Connect refuses any state but Closed.
  if (OnError) OnError(TcpErrorInfo{code, sysError, std::move(text)});
}

std::string TcpClient::PeerAddress() const {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  // Empty when there is no socket or it has no peer yet.
  if (fd_ < 0 || ::getpeername(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return {};
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text);
  return text;
}

std::uint16_t TcpClient::LocalPort() const {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
  return ntohs(sa.sin_port);
}

TcpListener::TcpListener(EventLoop& loop) : loop_(loop) {}

TcpListener::~TcpListener() {
  *alive_ = false;
  Close();
}

bool TcpListener::Listen(const std::string& address, std::uint16_t port) {
  // A listener already open is given up first, even if the new address then proves invalid.
  Close();
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  if (::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) {
    lastError_ = "not a dotted IPv4 address: " + address;
    return false;
  }
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int one = 1;
  // SO_REUSEADDR lets a restarted program bind while old connections on the port still linger. The
  // chain stops at the first failing call, so errno belongs to that call and is read before Close.
  if (fd_ < 0 || ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
      ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd_, 64) != 0) {
    lastError_ = ErrnoText(errno);
    Close();
    return false;
  }
  std::weak_ptr<bool> alive = alive_;
  loop_.WatchFd(fd_, EventLoop::kReadable, [this, alive](unsigned) {
    if (!alive.expired()) AcceptAll();
  });
  return true;
}

std::uint16_t TcpListener::Port() const {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  // Asks the socket itself, so after Listen with port 0 this gives the port the system chose.
  if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
  return ntohs(sa.sin_port);
}

void TcpListener::AcceptAll() {
  const std::weak_ptr<bool> alive = alive_;
  // Takes waiting connections until accept4 fails; a Close inside OnAccept sets fd_ to -1 and ends
  // the loop too.
  while (fd_ >= 0) {
    const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // EAGAIN, or a connection that died before we took it
    auto client = std::make_unique<TcpClient>(loop_);
    client->Adopt(fd);
    // The handler receives a client that is already Connected. Without a handler the unique_ptr
    // destroys it, which closes the connection.
    if (OnAccept) OnAccept(std::move(client));
    // Has to come before the loop condition reads fd_, since OnAccept may have destroyed the
    // listener.
    if (alive.expired()) return;
  }
}

void TcpListener::Close() {
  if (fd_ < 0) return;
  loop_.UnwatchFd(fd_);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace plat
