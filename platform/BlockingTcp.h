// Blocking-with-budget TCP for worker threads: a socket is non-blocking underneath and every
// wait is a short poll slice, so the caller can check its own budget and cancel flag between
// slices. Results are plain codes; the caller turns them into its own errors and messages.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace plat {

enum class SocketResult {
  Ok,
  WouldBlock,  // nothing moved; wait and retry
  Closed,      // the peer closed (a read of zero bytes)
  Failed,      // the call failed (reset, refused, broken pipe...)
};

enum class SocketWait {
  Ready,        // the wanted direction is ready, or the socket has news (error, hang-up)
  Idle,         // the slice passed with nothing ready
  WaitFailed,   // the wait itself failed
  Exceptional,  // urgent (out-of-band) data: a socket in a state this protocol never uses
};

// One TCP socket, closed (both directions shut down first) when destroyed.
class BlockingSocket {
 public:
  BlockingSocket() = default;
  explicit BlockingSocket(int fd) : fd_(fd) {}
  ~BlockingSocket() { Close(); }
  BlockingSocket(BlockingSocket&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  BlockingSocket& operator=(BlockingSocket&& o) noexcept;
  BlockingSocket(const BlockingSocket&) = delete;
  BlockingSocket& operator=(const BlockingSocket&) = delete;

  bool Valid() const { return fd_ >= 0; }
  // Shut down both directions, then close; nothing for an invalid socket.
  void Close();
  // Close so that the peer sees a reset instead of an orderly end.
  void Abort();

  // A new non-blocking IPv4 TCP socket. False (and invalid) when creation or the mode fails;
  // `modeFailed` tells which.
  bool Create(bool& modeFailed);
  // Starts a connection; Ok when connected at once, WouldBlock while in progress.
  SocketResult StartConnect(std::uint32_t ipv4HostOrder, std::uint16_t port);
  // The pending error of the socket (0 for none); false when it cannot be read.
  bool PendingError(int& error) const;

  // Waits at most `sliceMs` for the socket to become readable (or writable).
  SocketWait Wait(bool forWriting, int sliceMs) const;
  SocketResult Receive(std::span<std::uint8_t> into, std::size_t& got);
  SocketResult Send(std::span<const std::uint8_t> bytes, std::size_t& sent);

  std::uint16_t LocalPort() const;
  void SetReceiveBuffer(int bytes);
  void SetSendBuffer(int bytes);

 private:
  int fd_ = -1;
};

// A dotted IPv4 address, or the first IPv4 address the resolver gives for a name.
bool IsDottedIpv4(const std::string& host, std::uint32_t& hostOrder);
bool ResolveIpv4(const std::string& host, std::uint32_t& hostOrder);

// A listening TCP socket for servers run by tools and tests.
class BlockingListener {
 public:
  BlockingListener() = default;
  ~BlockingListener();
  BlockingListener(const BlockingListener&) = delete;
  BlockingListener& operator=(const BlockingListener&) = delete;

  // Binds `host` (dotted IPv4) at `port` (0 = ephemeral) and listens; false on failure.
  bool Listen(const std::string& host, std::uint16_t port);
  std::uint16_t Port() const { return port_; }
  // Waits at most `timeoutMs` for a connection; the accepted socket is non-blocking.
  // Invalid on time-out or failure.
  BlockingSocket Accept(int timeoutMs);
  void Close();

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// Loops of Wait + Send/Receive under one total budget in milliseconds of the monotonic
// clock; for servers and tools, where the budget is a plain safety net.
bool SendAllWithin(BlockingSocket& s, std::span<const std::uint8_t> bytes, int budgetMs);
bool ReceiveExactWithin(BlockingSocket& s, std::span<std::uint8_t> into, int budgetMs);

}  // namespace plat
