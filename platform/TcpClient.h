// Non-blocking TCP over the event loop. All notifications arrive on the loop's thread; a
// callback may destroy the object that called it, as the last thing it does.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/EventLoop.h"

namespace plat {

enum class TcpError { Resolve, Refused, Unreachable, TimedOut, Reset, Other };

// How Connect reads its host: a name for the resolver, or only a dotted IPv4 address.
enum class TcpLookup { Resolve, AddressOnly };

struct TcpErrorInfo {
  TcpError code;
  int sysError;      // errno, or the resolver's code for Resolve
  std::string text;  // the system's description
};

class TcpClient {
 public:
  explicit TcpClient(EventLoop& loop);
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  std::function<void()> OnConnect;
  std::function<void(std::span<const std::uint8_t>)> OnRead;  // at most 4096 bytes a call
  // The socket can take data again: once after OnConnect and after every Send that was cut short.
  std::function<void()> OnWrite;
  std::function<void(const TcpErrorInfo&)> OnError;  // the connection is closed after it
  std::function<void()> OnClose;                     // the peer closed

  // Host name or dotted IPv4 (AddressOnly: a name fails as a Resolve error). False when a
  // connection is already open or being made; every other outcome, a failed name look-up
  // included, is reported later through the callbacks.
  bool Connect(const std::string& host, std::uint16_t port, TcpLookup lookup = TcpLookup::Resolve);
  // Bytes the socket accepted now (0 when it is full), -1 when not connected. Never blocks.
  int Send(std::span<const std::uint8_t> data);
  // Closes without notifications.
  void Close();

  bool Connected() const { return state_ == State::Connected; }
  bool Connecting() const { return state_ == State::Connecting; }
  std::string PeerAddress() const;
  std::uint16_t LocalPort() const;
  // The descriptor, for outside components that speak over the same connection; -1 when closed.
  int Handle() const { return fd_; }

 private:
  friend class TcpListener;
  enum class State { Closed, Connecting, Connected };

  void Adopt(int fd);
  void OnEvents(unsigned events);
  void FinishConnect();
  void ReadSome();
  void Fail(TcpError code, int sysError, std::string text);
  void FailErrno(int err);
  // Reports a failure of connect attempt `attempt` from the loop, unless a later one replaced it.
  void FailLater(std::uint64_t attempt, TcpError code, int sysError, std::string text);
  void Watch(unsigned events);

  EventLoop& loop_;
  int fd_ = -1;
  State state_ = State::Closed;
  bool wantWrite_ = false;
  std::uint64_t attempt_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Accepts connections on the loop; each arrives connected and reading.
class TcpListener {
 public:
  explicit TcpListener(EventLoop& loop);
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  std::function<void(std::unique_ptr<TcpClient>)> OnAccept;

  // Dotted IPv4 to bind; port 0 picks a free port (see Port). False with errno text in LastError.
  bool Listen(const std::string& address, std::uint16_t port);
  std::uint16_t Port() const;
  const std::string& LastError() const { return lastError_; }
  void Close();

 private:
  void AcceptAll();

  EventLoop& loop_;
  int fd_ = -1;
  std::string lastError_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plat
