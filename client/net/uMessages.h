// Reading and writing message layouts: a message is its code byte followed by its fields,
// offsets count from the code byte, numbers are little-endian. Every access is bounds-checked;
// a reader that runs past the end fails and stays failed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ByteIo.h"

namespace client {

inline constexpr std::size_t kNameField = 19;

class TMessageReader {
 public:
  explicit TMessageReader(std::span<const std::uint8_t> message) : message_(message), in_(message) {}
  // It may read from a copy of its own (ZeroFill).
  TMessageReader(const TMessageReader&) = delete;
  TMessageReader& operator=(const TMessageReader&) = delete;

  std::size_t Size() const { return message_.size(); }
  // 0 for an empty message.
  std::uint8_t Code() const { return message_.empty() ? 0 : message_[0]; }
  bool Ok() const { return in_.Ok() && !mismatch_; }
  // A Const or OneOf field held another value, or a ShortText count overran its field.
  bool ConstMismatch() const { return mismatch_; }

  // Moves to a field's offset; fails beyond the end.
  TMessageReader& At(std::size_t offset);
  TMessageReader& U8(std::uint8_t& v);
  TMessageReader& U16(std::uint16_t& v);
  TMessageReader& U32(std::uint32_t& v);
  TMessageReader& I16(std::int16_t& v);
  TMessageReader& I32(std::int32_t& v);
  TMessageReader& Raw(std::span<std::uint8_t> out);
  // A zero-terminated text inside a fixed field.
  TMessageReader& Name(std::string& out, std::size_t width = kNameField);
  // A TWordString.
  TMessageReader& WordString(std::string& out);
  // A byte that is true only as 1.
  TMessageReader& Flag(bool& v);
  // A byte the layout fixes; any other value refuses the message.
  TMessageReader& Const(std::uint8_t expected);
  // A byte that must be one of the given values (the code of a layout several codes share).
  TMessageReader& OneOf(std::uint8_t& v, std::span<const std::uint8_t> allowed);
  // A count byte and that many text bytes inside a field of `width` bytes, the count
  // included; a count the field cannot hold refuses the message.
  TMessageReader& ShortText(std::string& out, std::size_t width);
  // Everything after the current position (nothing once the reader has failed).
  TMessageReader& Rest(std::vector<std::uint8_t>& out);
  // From here on the message reads as if copied into a zero-filled record of `total` bytes:
  // a short message gives zeros, bytes past the record are not seen.
  TMessageReader& ZeroFill(std::size_t total);
  std::size_t Position() const { return in_.Position(); }
  std::size_t Remaining() const { return in_.Remaining(); }

 private:
  std::span<const std::uint8_t> message_;
  std::vector<std::uint8_t> record_;
  plat::ByteReader in_;
  bool mismatch_ = false;
};

// Builds a message zero-filled to its fixed size (or growing, for layouts ending in a
// TWordString): the code at offset 0, fields written at their offsets.
class TMessageWriter {
 public:
  TMessageWriter(std::uint8_t code, std::size_t fixedSize);

  TMessageWriter& At(std::size_t offset);
  TMessageWriter& U8(std::uint8_t v);
  TMessageWriter& U16(std::uint16_t v);
  TMessageWriter& U32(std::uint32_t v);
  TMessageWriter& I16(std::int16_t v);
  TMessageWriter& I32(std::int32_t v);
  TMessageWriter& Raw(std::span<const std::uint8_t> bytes);
  // Cut to width - 1 bytes, zero-terminated, zero-filled.
  TMessageWriter& Name(std::string_view text, std::size_t width = kNameField);
  // A TWordString (cut to its maximum); the message grows as needed.
  TMessageWriter& WordString(std::string_view text);
  TMessageWriter& Flag(bool v) { return U8(v ? 1 : 0); }
  TMessageWriter& Const(std::uint8_t v) { return U8(v); }
  TMessageWriter& OneOf(std::uint8_t v, std::span<const std::uint8_t>) { return U8(v); }
  // Cut to width - 1 bytes, the rest of the field zero.
  TMessageWriter& ShortText(std::string_view text, std::size_t width);
  TMessageWriter& Rest(std::span<const std::uint8_t> bytes) { return Raw(bytes); }
  // The whole record is written.
  TMessageWriter& ZeroFill(std::size_t total) {
    Ensure(total);
    return *this;
  }

  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  void Ensure(std::size_t end);

  std::vector<std::uint8_t> bytes_;
  std::size_t pos_ = 1;
};

// The message part of a queued payload (u16 message length, message), or an empty span when
// the length word does not describe exactly the bytes that follow it.
std::span<const std::uint8_t> MessageOfPayload(std::span<const std::uint8_t> payload);

}  // namespace client
