#include "client/net/uPackets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/net/uCrypt.h"
#include "platform/ByteIo.h"
#include "platform/Clock.h"
#include "platform/Fs.h"
#include "platform/TcpClient.h"

namespace client {
namespace {

constexpr std::uint8_t kOpen = '(';
constexpr std::uint8_t kClose = ')';

std::string FailureText(const std::string& name, const char* what, int held, int offered) {
  char line[160];
  std::snprintf(line, sizeof line, "%.64s%s.Put failed BufferSize=%d, InputSize=%d", name.c_str(), what, held,
                offered);
  return line;
}

// "(" symbols ")" for the plain packet of this header and payload, written to out. The plain
// packet is never built whole: its 8 header bytes and the first payload byte (or the zero
// padding of an empty payload) make three full groups, and the rest of the payload is
// encoded straight from the caller's bytes.
void WriteFrame(std::uint32_t sequence, std::uint8_t reserved1, std::uint8_t reserved2, int length,
                const std::uint8_t* data, std::uint8_t* out) {
  std::uint8_t head[kPlainHeaderSize + 1];
  plat::ByteWriter w(std::span<std::uint8_t>(head, sizeof head));
  w.U16(static_cast<std::uint16_t>(length + kPlainHeaderSize));
  w.U32(sequence);
  w.U8(reserved1);
  w.U8(reserved2);
  w.U8(length > 0 ? data[0] : 0);
  const std::size_t rest = length > 1 ? static_cast<std::size_t>(length - 1) : 0;
  const int symbols = EncodedSize(length + kPlainHeaderSize);
  out[0] = kOpen;
  const int headSymbols = Encode6(std::span<const std::uint8_t>(head, sizeof head),
                                  std::span<std::uint8_t>(out + 1, static_cast<std::size_t>(symbols)));
  if (rest > 0) {
    Encode6(std::span<const std::uint8_t>(data + 1, rest),
            std::span<std::uint8_t>(out + 1 + headSymbols, static_cast<std::size_t>(symbols - headSymbols)));
  }
  out[symbols + 1] = kClose;
}

}  // namespace

int TTcpPacketSocket::SendBuf(std::span<const std::uint8_t> data) { return socket_.Send(data); }

void AppendRingLog(const std::string& folder, const std::string& fileName, std::string_view message) {
  std::FILE* f = std::fopen(plat::Fs::GamePathOnDisk(".", folder + "/" + fileName).c_str(), "ab");
  if (!f) return;
  const std::string line = "[" + plat::LocalDateTimeText() + "]" + std::string(message) + "\r\n";
  std::fwrite(line.data(), 1, line.size(), f);
  std::fclose(f);
}

TPacketSender::TPacketSender(std::string name, int capacity)
    : name_(std::move(name)), buffer_(capacity > 0 ? capacity : 16384) {}

bool TPacketSender::PutPacket(std::uint32_t sequence, std::uint8_t reserved1, int length,
                              const std::uint8_t* data, std::uint8_t reserved2) {
  if (length < 0 || length > kMaxPayload || (length > 0 && data == nullptr)) return false;
  if ((length + 10) / 3 * 4 + 3 > kScanWindow) return false;

  const int frameSize = EncodedSize(length + kPlainHeaderSize) + 2;
  if (frameSize > buffer_.Free()) {
    AppendRingLog(logFolder_, name_ + "Sender.Log",
                  FailureText(name_, "SendBuffer", buffer_.Count(), frameSize));
    return false;
  }
  // Encode straight into the ring; only a frame that would wrap goes through the stack.
  if (std::uint8_t* slot = buffer_.WriteSlot(frameSize)) {
    WriteFrame(sequence, reserved1, reserved2, length, data, slot);
    buffer_.Commit(frameSize);
  } else {
    std::uint8_t frame[EncodedSize(kPlainHeaderSize + kMaxPayload) + 2];
    WriteFrame(sequence, reserved1, reserved2, length, data, frame);
    buffer_.Put(frame, frameSize);
  }
  return true;
}

void TPacketSender::Update() {
  if (!socket_ || !writable_ || buffer_.Count() == 0) return;
  std::uint8_t chunk[kScanWindow];
  const int offered = std::min(buffer_.Count(), kScanWindow);
  const std::uint8_t* bytes = buffer_.PeekView(chunk, offered);
  int accepted = socket_->SendBuf(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(offered)));
  accepted = std::clamp(accepted, 0, offered);
  if (accepted > 0) buffer_.Skip(accepted);
  // The socket's ready-to-write notice sets the flag again.
  if (accepted < offered) writable_ = false;
}

TPacketReceiver::TPacketReceiver(std::string name, int capacity)
    : name_(std::move(name)),
      raw_(capacity > 0 ? capacity : 16384),
      packets_(capacity > 0 ? capacity : 16384) {}

bool TPacketReceiver::PutData(const std::uint8_t* data, int length) {
  if (length <= 0) return false;
  if (raw_.Put(data, length)) return true;
  AppendRingLog(logFolder_, name_ + "Receiver.Log",
                FailureText(name_, "ReceiveBuffer", raw_.Count(), length));
  return false;
}

void TPacketReceiver::Clear() {
  raw_.Clear();
  packets_.Clear();
}

void TPacketReceiver::Update() {
  while (ScanOnce()) {
  }
}

bool TPacketReceiver::ScanOnce() {
  const int held = raw_.Count();
  const int b = std::min(held, kScanWindow);
  if (b < 1) return false;
  std::uint8_t scratch[kScanWindow];  // used only when the oldest bytes wrap in the ring
  const std::uint8_t* peek = raw_.PeekView(scratch, b);

  int open = -1;  // the last "(" seen since the last ")"
  int pos = 0;
  while (pos < b) {
    // Parentheses are rare (two per frame), so jump between them with memchr.
    const auto* closeAt = static_cast<const std::uint8_t*>(std::memchr(peek + pos, kClose, b - pos));
    const int end = closeAt ? static_cast<int>(closeAt - peek) : b;
    for (const std::uint8_t* o;
         pos < end && (o = static_cast<const std::uint8_t*>(std::memchr(peek + pos, kOpen, end - pos)));) {
      open = static_cast<int>(o - peek);
      pos = open + 1;
    }
    if (!closeAt) break;
    pos = end + 1;
    if (open < 0) continue;
    const int candidate = open;
    open = -1;
    if (TakeFrame(peek + candidate + 1, end - candidate - 1) == TFrameResult::QueueFull) {
      // Keep this frame for the next update.
      if (candidate > 0) raw_.Skip(candidate);
      return false;
    }
  }

  if (open < 0 || b - open - 1 > kMaxPendingSymbols) {
    raw_.Skip(b);  // garbage or complete frames only
    return true;
  }
  // A frame has started but not ended.
  if (open == 0) return false;
  raw_.Skip(open);
  return held > b;
}

TPacketReceiver::TFrameResult TPacketReceiver::TakeFrame(const std::uint8_t* symbols, int count) {
  if (count <= 0 || count % 4 != 0 || count / 4 * 3 > kMaxPlainPacket) return TFrameResult::Dropped;
  const int size = count / 4 * 3;
  // Decode straight into the queue when it has room in one piece; else through the stack.
  std::uint8_t* slot = packets_.WriteSlot(size);
  std::uint8_t decoded[kMaxPlainPacket];
  std::uint8_t* out = slot ? slot : decoded;
  const int c = Decode6(std::span<const std::uint8_t>(symbols, static_cast<std::size_t>(count)),
                        std::span<std::uint8_t>(out, static_cast<std::size_t>(size)));
  if (c <= 7) return TFrameResult::Dropped;  // also the bad-symbol result
  const int d = out[0] | out[1] << 8;
  if (d <= 7 || d > kMaxPlainPacket || c != (d + 2) / 3 * 3) return TFrameResult::Dropped;
  if (slot) {
    packets_.Commit(d);
    return TFrameResult::Queued;
  }
  return packets_.Push(out, d) ? TFrameResult::Queued : TFrameResult::QueueFull;
}

}  // namespace client
