// Blocking loopback server sockets for test servers that run a thread per connection.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace plat {

class TcpServerSocket {
 public:
  // Binds 127.0.0.1:port (0 picks a free one). With `listen` false the port is only held, so
  // connections to it are refused. Null on failure.
  static std::unique_ptr<TcpServerSocket> Bind(std::uint16_t port, bool listen = true);
  ~TcpServerSocket();
  TcpServerSocket(const TcpServerSocket&) = delete;
  TcpServerSocket& operator=(const TcpServerSocket&) = delete;

  std::uint16_t Port() const { return port_; }
  // A connected descriptor, or -1 after the time-out or on error.
  int Accept(int timeoutMs);

 private:
  TcpServerSocket(int fd, std::uint16_t port) : fd_(fd), port_(port) {}
  int fd_;
  std::uint16_t port_;
};

// Helpers on a connected descriptor.
bool SocketSendAll(int fd, std::span<const std::uint8_t> bytes);
// > 0 bytes read, 0 when the peer closed, -1 on time-out or error.
long SocketRecv(int fd, std::uint8_t* buf, std::size_t size, int timeoutMs);
void SocketClose(int fd);
// Closes with a reset instead of an orderly shutdown.
void SocketAbort(int fd);

}  // namespace plat
