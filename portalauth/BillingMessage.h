// Text messages of the billing connection: a 32-bit byte count, a kind byte, a 16-bit text
// length and the text. Messages are taken from the byte stream one by one by their count, so
// that messages joined in one read or split over several reads come out whole.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace portalauth {

inline constexpr std::uint8_t kTextKind = 1;
inline constexpr std::size_t kMaxMessageText = 4093;

// A kind-1 message; the text is cut to kMaxMessageText bytes.
std::vector<std::uint8_t> EncodeTextMessage(std::string_view text);

struct TextMessage {
  std::uint8_t kind = 0;
  std::string text;
};

class TTextMessageReader {
 public:
  void Push(std::span<const std::uint8_t> bytes);
  // The next whole message, if one has arrived. A count that no message can have (below 3 or
  // above 3 + kMaxMessageText) leaves no way to find the next boundary: what is buffered is dropped.
  std::optional<TextMessage> Next();
  std::size_t Buffered() const { return buffer_.size() - start_; }
  std::size_t DroppedBytes() const { return dropped_; }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t start_ = 0;
  std::size_t dropped_ = 0;
};

}  // namespace portalauth
