// Game bytes (code page 950) to Unicode for display, without losing a line to one bad byte,
// font selection for a character, and the main window's caption text.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/FontRenderer.h"

namespace client {

inline constexpr int GameCodePage = 950;

// Empty when any byte sequence is invalid in the code page.
std::u16string DecodeStrict(std::string_view aBytes, int aCodePage);
// Strict in the game code page; when that gives nothing for non-empty bytes, character by
// character with U+FFFD for each character that does not decode.
std::u16string DecodeLenient(std::string_view aBytes);

struct TDecodedChar {
  std::u16string Char;   // U+FFFD for a character that does not decode
  std::size_t Next = 0;  // 1-based position after it
};
// The character at the 1-based aPos; a bad character advances by one byte only.
TDecodedChar DecodeOneChar(std::string_view aBytes, std::size_t aPos, int aCodePage);
// 0-based start of the last character of a game-code-page string (0 for an empty one).
std::size_t LastCharStart(std::string_view aBytes);

// A chat line as shown everywhere: code-page head and UTF-8 tail when the line is marked.
std::u16string DecodeDisplayLine(std::string_view aBytes);
// The code page of the server's name, strict, then lenient.
int CodePageOfServer(std::string_view aServerName);
std::u16string DecodeFromServer(std::string_view aBytes, std::string_view aServerName);
// Picks between code pages 936 and 950 by how odd each reading looks.
std::u16string DecodeGuessingChinese(std::string_view aBytes, bool aPreferTraditional);
int ChineseOddityScore(std::u16string_view aText);

// The font a canvas draws with.
struct TTextCanvas {
  plat::FontSpec Font;
};
// Whether a face can draw a code point.
using TGlyphQuery = std::function<bool(std::string_view aFace, char32_t aCodePoint)>;
// Leaves the canvas font on a face that has the character (the current one, else the first
// fallback face that has it) and returns true; when none has it the canvas is unchanged.
bool SelectFontFor(TTextCanvas& aCanvas, char32_t aCodePoint, const TGlyphQuery& aHasGlyph);
// The same through the shared font renderer.
bool SelectFontFor(TTextCanvas& aCanvas, char32_t aCodePoint);

// "Eonmark:" + name + ":" + the date-time text.
std::u16string BuildWindowCaption(std::string_view aCharName, std::u16string_view aDateTime);

}  // namespace client
