/*
 * Makes IPv4 TCP sockets on the loopback address and wraps the blocking calls made on them, with
 * poll supplying the time limits. Bind yields an object that owns its bound descriptor.
 * Descriptors from Accept belong to the caller, who passes them to the free helpers and ends them
 * with SocketClose or SocketAbort.
 */
#include "platform/TcpServerSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

std::unique_ptr<TcpServerSocket> TcpServerSocket::Bind(std::uint16_t port, bool listen) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  if (listen) {
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  }
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sa;
  // getsockname writes the bound address back into sa, so a request for port 0 ends with the
  // number the system picked.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 ||
      (listen && ::listen(fd, 16) != 0) || ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<TcpServerSocket>(new TcpServerSocket(fd, ntohs(sa.sin_port)));
}

TcpServerSocket::~TcpServerSocket() { ::close(fd_); }

int TcpServerSocket::Accept(int timeoutMs) {
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return -1;
  return ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
}

bool SocketSendAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 2000) <= 0) return false;
      continue;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

long SocketRecv(int fd, std::uint8_t* buf, std::size_t size, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, timeoutMs) <= 0) return -1;
  const ssize_t n = ::recv(fd, buf, size, 0);
  return n < 0 ? -1 : static_cast<long>(n);
}

void SocketClose(int fd) {
  if (fd >= 0) ::close(fd);
}

void SocketAbort(int fd) {
  if (fd < 0) return;
  // Linger switched on with zero seconds makes close drop unsent data and send a reset.
  const linger l{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  ::close(fd);
}

}  // namespace plat
