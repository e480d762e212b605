#include "portalauth/BillingMessage.h"

#include "platform/ByteIo.h"

namespace portalauth {

std::vector<std::uint8_t> EncodeTextMessage(std::string_view text) {
  if (text.size() > kMaxMessageText) text = text.substr(0, kMaxMessageText);
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.U32(static_cast<std::uint32_t>(3 + text.size()));
  w.U8(kTextKind);
  w.U16(static_cast<std::uint16_t>(text.size()));
  w.Bytes(text.data(), text.size());
  return out;
}

void TTextMessageReader::Push(std::span<const std::uint8_t> bytes) {
  // What is left is at most one unfinished message; the bytes read already go.
  if (start_ > 0) {
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<TextMessage> TTextMessageReader::Next() {
  plat::ByteReader r(std::span<const std::uint8_t>(buffer_).subspan(start_));
  std::uint32_t count = 0;
  if (!r.U32(count)) return std::nullopt;
  if (count < 3 || count > 3 + kMaxMessageText) {
    dropped_ += buffer_.size() - start_;
    buffer_.clear();
    start_ = 0;
    return std::nullopt;
  }
  if (r.Remaining() < count) return std::nullopt;
  TextMessage m;
  std::uint16_t length = 0;
  r.U8(m.kind);
  r.U16(length);
  // A length beyond the message's own count reads only what the message holds.
  const std::size_t n = length < count - 3 ? length : count - 3;
  m.text.resize(n);
  r.Bytes(m.text.data(), n);
  start_ += 4 + count;
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  }
  return m;
}

}  // namespace portalauth
