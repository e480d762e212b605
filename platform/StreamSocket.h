// A non-blocking TCP client socket driven by an EventLoop, in the manner of a message-driven
// socket component: connect, read, disconnect and error notifications, all on the loop's thread.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/EventLoop.h"

namespace plat {

class StreamSocket {
 public:
  struct Handlers {
    std::function<void()> onConnect;
    std::function<void(std::span<const std::uint8_t>)> onRead;
    std::function<void()> onDisconnect;     // the peer closed the connection
    std::function<void(int code)> onError;  // errno-style code; the socket is closed already
  };

  StreamSocket(EventLoop& loop, Handlers handlers);
  ~StreamSocket();
  StreamSocket(const StreamSocket&) = delete;
  StreamSocket& operator=(const StreamSocket&) = delete;

  // Closes any current connection and starts a new one. With `resolve` false the host must be a
  // dotted IPv4 address; otherwise it is a name looked up first. Failures arrive as onError on a
  // later loop pass, never from inside this call.
  void Connect(const std::string& host, int port, bool resolve);
  // Closes without any notification.
  void Close();

  bool Connected() const { return state_ == State::kConnected; }
  bool Active() const { return state_ != State::kIdle; }
  // The descriptor, for outside components that speak over the same connection; -1 when idle.
  int Handle() const { return fd_; }

  // Writes all bytes (waiting briefly when the kernel buffer is full). A failure closes the
  // socket and reports onError on a later pass.
  bool Send(std::span<const std::uint8_t> bytes);

 private:
  enum class State { kIdle, kConnecting, kConnected };
  void OnEvents(unsigned events);
  void FinishConnect();
  void ReadAvailable();
  void FailLater(int code);

  EventLoop& loop_;
  Handlers handlers_;
  int fd_ = -1;
  State state_ = State::kIdle;
  std::uint64_t generation_ = 0;  // stale posted errors of an earlier connection are dropped
};

}  // namespace plat
