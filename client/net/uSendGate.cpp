/*
 * Decides whether a request may go out and turns it into a numbered payload. Send checks
 * verification and phase first, then the probe answer, then the pacing of that code; what passes
 * is copied behind its length, and a walk is sealed in that copy, so the caller's bytes stay
 * unchanged. The walk counter and the packet sequence are separate: only sealed walks advance the
 * first, each payload handed to the sink the second.
 */
#include "client/net/uSendGate.h"

#include "client/net/uRequests.h"
#include "eon/Deploy.h"
#include "platform/ByteIo.h"

namespace client {
namespace {

constexpr std::uint32_t kPacingTicks = 25;
constexpr std::uint32_t kSequenceWrap = 10000;
constexpr std::size_t kWalkSize = 11;
constexpr std::size_t kWalkChecksumOffset = 7;

}  // namespace

std::array<std::uint32_t, 256> MakeChecksumTable(std::uint32_t polynomial) {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t v = i;
    // Eight steps, one per bit, low bit first. Entry 128 shows it: seven shifts leave 1, and the
    // eighth gives the polynomial itself.
    for (int bit = 0; bit < 8; ++bit) v = (v & 1) ? (v >> 1) ^ polynomial : v >> 1;
    table[i] = v;
  }
  return table;
}

const std::array<std::uint32_t, 256>& RequestChecksumTable() {
  static const auto table = MakeChecksumTable(deploy::ChecksumPolynomial);
  return table;
}

std::uint32_t RequestChecksum(std::span<const std::uint8_t> bytes) {
  return RequestChecksumWith(RequestChecksumTable(), bytes);
}

std::uint32_t RequestChecksumWith(const std::array<std::uint32_t, 256>& table,
                                  std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0xffffffffu;
  const std::size_t n = bytes.size() < 4 ? 4 : bytes.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t b = i < bytes.size() ? bytes[i] : 0;
    value = table[(b ^ value) & 255] ^ (value >> 8);
  }
  return ~value;
}

TSendGate::TSendGate(PacketSink sink, TickSource tick) : sink_(std::move(sink)), tick_(std::move(tick)) {}

void TSendGate::SealWalk(std::vector<std::uint8_t>& buffer, std::size_t start) {
  auto put = [&](std::uint32_t v) {
    plat::ByteWriter(std::span<std::uint8_t>(buffer.data() + start + kWalkChecksumOffset, 4)).U32(v);
  };
  const std::span<const std::uint8_t> head(buffer.data() + start, kWalkSize);
  // The counter stands in the checksum field while the checksum is taken, then the checksum
  // replaces it. head views the same buffer, so on the sixth walk after a reset, and every sixth
  // from there, the second pass covers the first checksum.
  put(movementCounter_);
  put(RequestChecksum(head));
  ++movementCounter_;
  if (movementCounter_ % 6 == 0) put(RequestChecksum(head));
}

bool TSendGate::Send(std::span<const std::uint8_t> message, bool verified, int phase) {
  if (message.empty() || message.size() > 0xffff) return false;
  const std::uint8_t code = message[0];
  const bool handshake = code == CM_HELLO || code == CM_GATECHALLENGE;
  if (!verified && !(handshake && phase == 2)) return false;
  if (code == CM_PROBEANSWER) {
    movementCounter_ = 0;
    return false;
  }
  // A walk too short to carry its counter and checksum is not a walk request.
  if (code == CM_WALK && message.size() < kWalkSize) return false;
  if (!handshake) {
    const std::uint32_t now = tick_();
    // Unsigned subtraction survives a wrap of the tick: 10 - 0xfffffff0 is 26, which passes. A
    // refused message leaves the time as it was, so retries don't prolong the wait.
    if (now - sendTimes_[code] < kPacingTicks) return false;
    sendTimes_[code] = now;
  }
  std::vector<std::uint8_t> payload;
  payload.reserve(message.size() + 2);
  plat::ByteWriter out(payload);
  out.U16(static_cast<std::uint16_t>(message.size()));
  out.Bytes(message.data(), message.size());
  if (code == CM_WALK) SealWalk(payload, 2);
  sink_(sequence_, payload);
  sequence_ = (sequence_ + 1) % kSequenceWrap;
  return true;
}

}  // namespace client
