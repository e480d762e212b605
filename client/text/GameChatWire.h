// Chat lines on the wire: a typed Unicode line becomes the bytes of a chat request, and a
// received line splits into code-page head and UTF-8 tail.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace client {

// Bytes for a chat request in aCodePage; ordinary lines go as UTF-8 behind the chat marker
// when aAllowUtf8, command lines in the code page unless only the UTF-8 whisper form fits.
std::optional<std::string> EncodeChatLine(std::u16string_view aText, int aCodePage, bool aAllowUtf8);

struct TChatLineParts {
  std::string Head;     // code-page bytes before the marker
  std::u16string Tail;  // the decoded payload
};
// Fails unless the line holds a well-placed marker with a valid payload.
std::optional<TChatLineParts> DecodeChatLine(std::string_view aBytes);

}  // namespace client
