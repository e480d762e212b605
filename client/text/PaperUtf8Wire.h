// Whisper notes and player names: the whisper word of each code page, the UTF-8 form of a
// whisper the code page cannot carry, and the syntax of names and whisper lines.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace client {

// "@紙條" for code page 950, "@纸条" for 936, nothing for the others.
std::optional<std::u16string> WhisperWordFor(int aCodePage);
inline constexpr std::u16string_view WhisperWordTraditional = u"@紙條";
inline constexpr std::u16string_view WhisperWordSimplified = u"@纸条";
bool IsWideBlank(char16_t c);  // U+0020 or U+3000

// When the line starts at aFirst with either spelling of the whisper word and a blank, the word
// respelled for the code page; otherwise the line unchanged.
std::u16string RespellWhisperWord(std::u16string_view aLine, std::size_t aFirst, int aCodePage);

// A command line whose code-page form failed: the whisper word, target and server part in the
// code page, the message as UTF-8 behind the chat marker, within 90 columns.
std::optional<std::string> EncodeUtf8Whisper(std::u16string_view aLine, int aCodePage);

// Code-page names compare without case for single-byte letters and exactly for double-byte
// characters (a trail byte may look like a letter).
bool SameTextDbcs(std::string_view a, std::string_view b);

// Names are code-page bytes: "Bob" or "Bob (Server)".
bool IsValidPlayerName(std::string_view aName);

struct TWhisperLine {
  std::string Name;
  std::string Text;
  bool Received = false;  // "> " separates a received note, a double quote and blank a sent one
};
std::optional<TWhisperLine> ParseWhisperLine(std::string_view aLine);

bool StartsWithWord(std::string_view aLine, std::string_view aWord);
// The valid player name the line whispers to, or empty.
std::string WhisperTargetOf(std::string_view aLine, std::string_view aWord);
// "Bob (Dawn)" becomes "Bob" when the player is on server Dawn.
std::string StripOwnServer(const std::string& aName, std::string_view aServer);

}  // namespace client
