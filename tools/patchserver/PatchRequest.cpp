/*
 * Parses one update request from the bytes received so far, starting again at the first byte on
 * each call. While bytes are missing it returns NeedMore with the total to collect in needed, so
 * the caller reads up to that length and calls again.
 */
#include "tools/patchserver/PatchRequest.h"

#include <cstring>

#include "platform/ByteIo.h"

namespace tools {

TParseState ParsePatchRequest(std::span<const std::uint8_t> bytes, TPatchRequest& out, std::size_t& needed) {
  constexpr std::size_t kHead = 9;
  needed = kHead;
  if (bytes.size() < kHead) return TParseState::NeedMore;
  plat::ByteReader r(bytes);
  char magic[8];
  r.Bytes(magic, sizeof magic);
  if (std::memcmp(magic, "E1PTCH03", 8) != 0) return TParseState::Invalid;
  r.U8(out.kind);
  if (out.kind == 1) {
    std::uint16_t length = 0;
    if (!r.U16(length)) {
      needed = kHead + 2;
      return TParseState::NeedMore;
    }
    if (length > kMaxChannelBytes) return TParseState::Invalid;
    // The total becomes known in stages: for "traditional", with 11 letters, needed goes from 9 to
    // 11 to 22.
    needed = kHead + 2 + length;
    std::span<const std::uint8_t> name;
    if (!r.View(name, length)) return TParseState::NeedMore;
    out.channel.assign(reinterpret_cast<const char*>(name.data()), name.size());
  } else if (out.kind == 2) {
    needed = kHead + 32 + 8;
    if (!r.Bytes(out.digest.data(), out.digest.size()) || !r.I64(out.offset)) return TParseState::NeedMore;
  } else {
    return TParseState::Invalid;
  }
  return r.AtEnd() ? TParseState::Complete : TParseState::Invalid;
}

bool IsServedChannel(const std::string& channel) {
  return channel == "traditional" || channel == "simplified";
}

}  // namespace tools
