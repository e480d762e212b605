/*
 * Turns a typed line into request bytes and splits a received one back into its head and decoded
 * tail. Encoding takes a command line through the code page first and falls back to the UTF-8
 * whisper, while ordinary text goes behind the marker when UTF-8 is allowed.
 */
#include "client/text/GameChatWire.h"

#include "client/text/GameChatEncoding.h"
#include "client/text/PaperUtf8Wire.h"

namespace client {

std::optional<std::string> EncodeChatLine(std::u16string_view aText, int aCodePage, bool aAllowUtf8) {
  const std::size_t first = FirstVisible(aText);
  if (first == std::u16string_view::npos) return std::nullopt;
  const bool command = IsCommandPrefix(aText[first]);
  if (command || !aAllowUtf8) {
    const std::u16string line = RespellWhisperWord(aText, first, aCodePage);
    const auto bytes = EncodeForCodePage(line, aCodePage);
    // A code-page line that happens to hold the marker would be read back as UTF-8.
    if (bytes && bytes->find(ChatMarker) == std::string::npos) return bytes;
    if (command && aAllowUtf8) return EncodeUtf8Whisper(line, aCodePage);
    return std::nullopt;
  }
  // The run counts U+FF01 as well as '!', and each goes out as an ASCII '!' before the marker;
  // blanks ahead of the run are dropped.
  std::size_t end = first;
  while (end < aText.size() && IsExclamationMark(aText[end])) ++end;
  const std::size_t marks = end - first;
  if (marks > 3) return std::nullopt;
  const auto wrapped = WrapUtf8(marks ? aText.substr(end) : aText);
  if (!wrapped) return std::nullopt;
  return std::string(marks, '!') + *wrapped;
}

std::optional<TChatLineParts> DecodeChatLine(std::string_view aBytes) {
  const std::size_t m = aBytes.find(ChatMarker);
  if (m == std::string_view::npos) return std::nullopt;
  // At m == 0 there is no byte before the marker to test.
  if (m != 0 && aBytes[m - 1] != ' ' && aBytes[m - 1] != ':') return std::nullopt;
  auto tail = StrictDecode(aBytes.substr(m + ChatMarker.size()), Utf8CodePage, Utf8PayloadBytes);
  if (!tail || !FitsColumns(*tail, ChatLineColumns)) return std::nullopt;
  return TChatLineParts{std::string(aBytes.substr(0, m)), std::move(*tail)};
}

}  // namespace client
