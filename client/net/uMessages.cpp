/*
 * Turns message bytes into typed fields and back through chained calls. A failed read zeroes or
 * clears its output and lets the chain run on, so the caller tests Ok() once at the end before
 * using the values. Refused values are kept in mismatch_, apart from the byte reader's own
 * failure, and Ok() joins the two. The writer grows its vector around a movable position, so
 * fields may be written in any order.
 */
#include "client/net/uMessages.h"

#include <algorithm>
#include <cstring>

#include "client/net/uWordString.h"

namespace client {

TMessageReader& TMessageReader::At(std::size_t offset) {
  in_.Seek(offset);
  return *this;
}
TMessageReader& TMessageReader::U8(std::uint8_t& v) {
  if (!in_.U8(v)) v = 0;
  return *this;
}
TMessageReader& TMessageReader::U16(std::uint16_t& v) {
  if (!in_.U16(v)) v = 0;
  return *this;
}
TMessageReader& TMessageReader::U32(std::uint32_t& v) {
  if (!in_.U32(v)) v = 0;
  return *this;
}
TMessageReader& TMessageReader::I16(std::int16_t& v) {
  if (!in_.I16(v)) v = 0;
  return *this;
}
TMessageReader& TMessageReader::I32(std::int32_t& v) {
  if (!in_.I32(v)) v = 0;
  return *this;
}
TMessageReader& TMessageReader::Raw(std::span<std::uint8_t> out) {
  if (!in_.Bytes(out.data(), out.size())) std::fill(out.begin(), out.end(), 0);
  return *this;
}
TMessageReader& TMessageReader::Name(std::string& out, std::size_t width) {
  if (!in_.FixedText(out, width)) out.clear();
  return *this;
}

TMessageReader& TMessageReader::WordString(std::string& out) {
  if (!TWordString::Read(in_, out)) out.clear();
  return *this;
}

// A value such as 2 reads as false without refusing the message, and so does a failed read,
// because U8 leaves 0.
TMessageReader& TMessageReader::Flag(bool& v) {
  std::uint8_t b = 0;
  U8(b);
  v = b == 1;
  return *this;
}

TMessageReader& TMessageReader::Const(std::uint8_t expected) {
  std::uint8_t v = 0;
  if (!in_.U8(v) || v != expected) mismatch_ = true;
  return *this;
}

TMessageReader& TMessageReader::OneOf(std::uint8_t& v, std::span<const std::uint8_t> allowed) {
  U8(v);
  // A message that ended early is not also marked as a mismatch; Const, in contrast, marks both
  // cases.
  if (in_.Ok() && std::find(allowed.begin(), allowed.end(), v) == allowed.end()) mismatch_ = true;
  return *this;
}

TMessageReader& TMessageReader::ShortText(std::string& out, std::size_t width) {
  out.clear();
  if (width == 0) return *this;
  const std::size_t start = in_.Position();
  std::uint8_t count = 0;
  if (!in_.U8(count)) return *this;
  std::span<const std::uint8_t> text;
  // The count byte takes one place of the field, so a width of 13 holds at most 12 text bytes and
  // a count of 13 is refused.
  if (count >= width) {
    mismatch_ = true;
  } else if (in_.View(text, count)) {
    out.assign(text.begin(), text.end());
  }
  // Steps over the whole field from its start, whatever the text length, so the next field is read
  // at its fixed offset.
  in_.Seek(start + width);
  return *this;
}

TMessageReader& TMessageReader::Rest(std::vector<std::uint8_t>& out) {
  out.clear();
  std::span<const std::uint8_t> rest;
  if (in_.View(rest, in_.Remaining())) out.assign(rest.begin(), rest.end());
  return *this;
}

TMessageReader& TMessageReader::ZeroFill(std::size_t total) {
  // The byte reader is replaced below, which would forget an earlier failure.
  if (!in_.Ok()) return *this;
  const std::size_t at = in_.Position();
  // The record is never shorter than the current position, so the Seek below stays inside it. With
  // a 10-byte message and a total of 24, bytes 10 to 23 read as zero.
  record_.assign(std::max(total, at), 0);
  std::copy_n(message_.begin(), std::min(message_.size(), record_.size()), record_.begin());
  in_ = plat::ByteReader(record_);
  in_.Seek(at);
  return *this;
}

TMessageWriter::TMessageWriter(std::uint8_t code, std::size_t fixedSize)
    : bytes_(std::max<std::size_t>(fixedSize, 1), 0) {
  bytes_[0] = code;
}

// Only grows, so writing an early field after a late one keeps the tail.
void TMessageWriter::Ensure(std::size_t end) {
  if (bytes_.size() < end) bytes_.resize(end, 0);
}

// Moving alone adds no bytes; the next write extends the message, with zeros in any gap.
TMessageWriter& TMessageWriter::At(std::size_t offset) {
  pos_ = offset;
  return *this;
}
TMessageWriter& TMessageWriter::U8(std::uint8_t v) { return Raw({&v, 1}); }
TMessageWriter& TMessageWriter::U16(std::uint16_t v) {
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  return Raw(b);
}
TMessageWriter& TMessageWriter::U32(std::uint32_t v) {
  std::uint8_t b[4];
  plat::ByteWriter(std::span<std::uint8_t>(b)).U32(v);
  return Raw(b);
}
TMessageWriter& TMessageWriter::I16(std::int16_t v) { return U16(static_cast<std::uint16_t>(v)); }
TMessageWriter& TMessageWriter::I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
TMessageWriter& TMessageWriter::Raw(std::span<const std::uint8_t> bytes) {
  Ensure(pos_ + bytes.size());
  if (!bytes.empty()) std::memcpy(bytes_.data() + pos_, bytes.data(), bytes.size());
  pos_ += bytes.size();
  return *this;
}
TMessageWriter& TMessageWriter::Name(std::string_view text, std::size_t width) {
  if (width == 0) return *this;
  Ensure(pos_ + width);
  plat::ByteWriter(std::span<std::uint8_t>(bytes_.data() + pos_, width)).FixedText(text, width);
  pos_ += width;
  return *this;
}
TMessageWriter& TMessageWriter::ShortText(std::string_view text, std::size_t width) {
  if (width == 0) return *this;
  // Leaves room for the count byte: 20 characters in a width of 13 become 12.
  if (text.size() >= width) text = text.substr(0, width - 1);
  Ensure(pos_ + width);
  bytes_[pos_] = static_cast<std::uint8_t>(text.size());
  if (!text.empty()) std::memcpy(bytes_.data() + pos_ + 1, text.data(), text.size());
  pos_ += width;
  return *this;
}

TMessageWriter& TMessageWriter::WordString(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  plat::ByteWriter w(bytes);
  TWordString::Write(w, text);
  return Raw(bytes);
}

// At least one message byte must follow the length word. Bytes 05 00 need exactly five more; with
// four or six the result is empty. The span points into the caller's payload and lives only as
// long as it.
std::span<const std::uint8_t> MessageOfPayload(std::span<const std::uint8_t> payload) {
  if (payload.size() < 3) return {};
  const std::size_t length = payload[0] | (payload[1] << 8);
  if (length != payload.size() - 2) return {};
  return payload.subspan(2);
}

}  // namespace client
