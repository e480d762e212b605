/*
 * Puts a length-prefixed text on the wire and takes it back, with one limit shared by both
 * directions.
 */
#include "client/net/uWordString.h"

#include <cstdint>

namespace client {

bool TWordString::Write(plat::ByteWriter& w, std::string_view text) {
  // Cutting first keeps count and bytes in step: 5000 bytes go out as 4093.
  if (text.size() > kMaxText) text = text.substr(0, kMaxText);
  return w.U16(static_cast<std::uint16_t>(text.size())) && w.Bytes(text.data(), text.size());
}

bool TWordString::Read(plat::ByteReader& r, std::string& text) {
  std::uint16_t count = 0;
  if (!r.U16(count)) return false;
  if (count > kMaxText) {
    text.clear();
    return true;
  }
  return r.FixedText(text, count);
}

}  // namespace client
