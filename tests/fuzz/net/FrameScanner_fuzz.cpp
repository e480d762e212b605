// Arbitrary bytes go through the receiver in reads of a size the input picks. Every other
// segment is first wrapped as "(" symbols ")" so that frames which decode (with right or
// wrong length words) are common, not only garbage. Every packet that comes out must be a
// well-formed plain packet. On the way the codec is checked: a wrapped segment decodes back
// to itself, and any segment read as symbols decodes as the plain symbol-by-symbol rule says.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "client/net/uCrypt.h"
#include "client/net/uPackets.h"

namespace {

constexpr std::size_t kMaxChunk = 9000;

// Decode6 against the rule written out one symbol at a time (what it writes on a refusal
// does not matter).
void CheckDecode(std::span<const std::uint8_t> sym) {
  static std::uint8_t fast[kMaxChunk / 4 * 3], plain[kMaxChunk / 4 * 3];
  const auto& a = client::WireAlphabet();
  const std::size_t n = sym.size() / 4 * 4;
  bool ok = true;
  for (std::size_t i = 0; i < n && ok; i += 4) {
    unsigned v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const int value = a.Value(sym[i + k]);
      ok = ok && value >= 0;
      v = v << 6 | static_cast<unsigned>(value & 63);
    }
    plain[i / 4 * 3] = static_cast<std::uint8_t>(v >> 16);
    plain[i / 4 * 3 + 1] = static_cast<std::uint8_t>(v >> 8);
    plain[i / 4 * 3 + 2] = static_cast<std::uint8_t>(v);
  }
  const int got = client::Decode6(sym.first(n), std::span<std::uint8_t>(fast, n / 4 * 3));
  if (!ok) {
    if (got != -1) __builtin_trap();
  } else if (got != static_cast<int>(n / 4 * 3) || std::memcmp(fast, plain, n / 4 * 3) != 0) {
    __builtin_trap();
  }
}

// The symbols of a wrapped segment come back as the segment, zero-padded.
void CheckRoundTrip(std::span<const std::uint8_t> plain, std::span<const std::uint8_t> sym) {
  static std::uint8_t back[kMaxChunk + 2];
  if (client::Decode6(sym, std::span<std::uint8_t>(back, sym.size() / 4 * 3)) !=
      static_cast<int>(sym.size() / 4 * 3))
    __builtin_trap();
  if (std::memcmp(back, plain.data(), plain.size()) != 0) __builtin_trap();
  for (std::size_t i = plain.size(); i < sym.size() / 4 * 3; ++i)
    if (back[i] != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static client::TPacketReceiver rx("Receiver", 65535);
  rx.Clear();
  rx.SetLogFolder("/nonexistent");  // ring-full log lines go nowhere
  if (size < 3) return 0;
  const std::size_t chunk = 1 + (data[0] | data[1] << 8) % kMaxChunk;
  const std::uint8_t wrapMask = data[2];
  std::uint8_t frame[client::EncodedSize(kMaxChunk) + 2];
  std::uint8_t packet[client::kMaxPlainPacket];
  int segment = 0;
  for (std::size_t at = 3; at < size; at += chunk, ++segment) {
    const std::size_t n = size - at < chunk ? size - at : chunk;
    const std::span<const std::uint8_t> seg(data + at, n);
    CheckDecode(seg);
    if (wrapMask >> (segment & 7) & 1) {
      frame[0] = '(';
      const int symbols = client::Encode6(seg, std::span<std::uint8_t>(frame + 1, sizeof frame - 2));
      CheckRoundTrip(seg, std::span<const std::uint8_t>(frame + 1, static_cast<std::size_t>(symbols)));
      frame[symbols + 1] = ')';
      rx.PutData(frame, symbols + 2);
    } else {
      rx.PutData(data + at, static_cast<int>(n));
    }
    rx.Update();
    int len = 0;
    while (rx.GetPacket(packet, len)) {
      const int word = packet[0] | packet[1] << 8;
      if (len != word || len < 8 || len > client::kMaxPlainPacket) __builtin_trap();
    }
  }
  return 0;
}
