// Wire texts with a 16-bit byte count in front (no terminating zero counted).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ByteIo.h"

namespace client {

struct TWordString {
  static constexpr std::size_t kMaxText = 4093;

  // Writes the count and the text cut to kMaxText bytes.
  static bool Write(plat::ByteWriter& w, std::string_view text);
  // Reads count + 2 bytes; the text stops at the count or an earlier zero. A count above
  // kMaxText reads as an empty text and consumes only the count. False when the bytes run out.
  static bool Read(plat::ByteReader& r, std::string& text);
  // Bytes Write puts out for the text.
  static std::size_t Size(std::string_view text) {
    return (text.size() < kMaxText ? text.size() : kMaxText) + 2;
  }
};

}  // namespace client
