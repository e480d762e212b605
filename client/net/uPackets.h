// The two wire endpoints: the sender turns packets into "(" symbols ")" frames in its ring and
// feeds them to the socket; the receiver cuts frames out of received bytes and queues the
// decoded packets. Both work in their fixed rings and stack buffers only.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "client/net/uBuffer.h"

namespace plat {
class TcpClient;
}

namespace client {

// Where the sender writes: a non-blocking send that says how many bytes it took now
// (0 when full, negative on failure).
class TPacketSocket {
 public:
  virtual ~TPacketSocket() = default;
  virtual int SendBuf(std::span<const std::uint8_t> data) = 0;
};

// Adapts a connected plat::TcpClient (our client socket, or a connection a server accepted).
class TTcpPacketSocket final : public TPacketSocket {
 public:
  explicit TTcpPacketSocket(plat::TcpClient& socket) : socket_(socket) {}
  int SendBuf(std::span<const std::uint8_t> data) override;

 private:
  plat::TcpClient& socket_;
};

inline constexpr int kPlainHeaderSize = 8;       // u16 total length, u32 sequence, 2 reserved bytes
inline constexpr int kMaxPayload = 4096;         // a message of 4094 bytes plus its u16 length
inline constexpr int kMaxPlainPacket = 4104;     // decoded packets above this are refused
inline constexpr int kMaxPendingSymbols = 5472;  // an open "(" waits for at most this many bytes
inline constexpr int kScanWindow = 8192;         // bytes looked at per scan and sent per pump

// Appends "[date time]message" CR LF to folder/fileName; any failure is ignored.
void AppendRingLog(const std::string& folder, const std::string& fileName, std::string_view message);

class TPacketSender {
 public:
  // A capacity of 0 or less gives 16384 bytes.
  TPacketSender(std::string name, int capacity);

  bool PutPacket(std::uint32_t sequence, std::uint8_t reserved1, int length, const std::uint8_t* data,
                 std::uint8_t reserved2);
  void SetSocket(TPacketSocket* socket) { socket_ = socket; }
  void SetWritable(bool writable) { writable_ = writable; }
  bool Writable() const { return writable_; }
  void Clear() { buffer_.Clear(); }
  // The send pump: hands at most kScanWindow queued bytes to the socket.
  void Update();

  int Queued() const { return buffer_.Count(); }
  const std::string& Name() const { return name_; }
  // Folder of the failure log, "Log" under the current folder by default.
  void SetLogFolder(std::string folder) { logFolder_ = std::move(folder); }

 private:
  std::string name_;
  TPacketSocket* socket_ = nullptr;
  TBuffer buffer_;
  bool writable_ = false;
  std::string logFolder_ = "Log";
};

class TPacketReceiver {
 public:
  TPacketReceiver(std::string name, int capacity);

  // Appends received bytes; false (and a log line) when the ring cannot take them all.
  bool PutData(const std::uint8_t* data, int length);
  // The frame scanner: queues every complete good frame held in the ring.
  void Update();
  int Count() const { return packets_.Count(); }
  // The oldest decoded packet, starting with its u16 total length; false when none is
  // queued or dest is too small for it (kMaxPlainPacket always fits).
  bool GetPacket(std::span<std::uint8_t> dest, int& length) { return packets_.Pop(dest, length); }
  void Clear();

  int Pending() const { return raw_.Count(); }
  const std::string& Name() const { return name_; }
  void SetLogFolder(std::string folder) { logFolder_ = std::move(folder); }

 private:
  enum class TFrameResult { Dropped, Queued, QueueFull };

  // One pass over the oldest bytes; false when the update must stop.
  bool ScanOnce();
  // Decodes and queues the symbols between one "(" and ")" when they make a good packet.
  TFrameResult TakeFrame(const std::uint8_t* symbols, int count);

  std::string name_;
  TBuffer raw_;
  TPacketBuffer packets_;
  std::string logFolder_ = "Log";
};

}  // namespace client
