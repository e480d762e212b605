/*
 * Turns bytes in the Chinese code pages 950 and 936 into UTF-16 for display, and finds a font face
 * that can draw a character. Whole strings are first decoded strictly; when that fails, the
 * lenient path walks them character by character, so a bad byte costs one U+FFFD instead of the
 * line. Positions in that walk are 1-based. The functions keep no state; font selection writes to
 * the caller's canvas.
 */
#include "client/ui/GameDisplayText.h"

#include "client/image/A2Img.h"
#include "client/text/GameChatWire.h"
#include "platform/CodePage.h"

namespace client {

namespace {

const std::string kServers950[] = {"\xBB\x61\xAA\xC6", "\xBB\x61\xC0\x73"};  // 蒼穹, 蒼龍
const std::string kServers936[] = {"\xD0\xD6\xB5\xDC", "\xD3\xEE\xD6\xE6"};

}  // namespace

std::u16string DecodeStrict(std::string_view aBytes, int aCodePage) {
  return plat::CodePage::DecodeStrict(aBytes, aCodePage).value_or(std::u16string());
}

// A position of 0 or past the end gives an empty character and leaves Next at aPos, so a loop must
// check the range itself or it would never advance.
TDecodedChar DecodeOneChar(std::string_view aBytes, std::size_t aPos, int aCodePage) {
  if (aPos < 1 || aPos > aBytes.size()) return {{}, aPos};
  const std::size_t start = aPos - 1;
  const std::size_t len = plat::CodePage::CharLength(aBytes, start, aCodePage);
  const auto c = plat::CodePage::DecodeStrict(aBytes.substr(start, len), aCodePage);
  // Only one byte is skipped even when CharLength said two, so the second byte gets its own chance
  // to start a character.
  if (!c || c->empty()) return {u"\uFFFD", aPos + 1};
  return {*c, aPos + len};
}

std::u16string DecodeLenient(std::string_view aBytes) {
  std::u16string text = DecodeStrict(aBytes, GameCodePage);
  if (!text.empty() || aBytes.empty()) return text;
  for (std::size_t pos = 1; pos <= aBytes.size();) {
    TDecodedChar c = DecodeOneChar(aBytes, pos, GameCodePage);
    text += c.Char;
    pos = c.Next;
  }
  return text;
}

// Scans from the front because a trail byte in code page 950 can look like a lead byte when read
// backwards. For "ab" last goes 1, 2 and the result is 1.
std::size_t LastCharStart(std::string_view aBytes) {
  // The same steps as decoding: a pair that does not decode is one byte, then a new character.
  std::size_t pos = 1, last = 1;
  while (pos <= aBytes.size()) {
    last = pos;
    pos = DecodeOneChar(aBytes, pos, GameCodePage).Next;
  }
  return last - 1;
}

std::u16string DecodeDisplayLine(std::string_view aBytes) {
  if (const auto parts = DecodeChatLine(aBytes)) return DecodeLenient(parts->Head) + parts->Tail;
  return DecodeLenient(aBytes);
}

int CodePageOfServer(std::string_view aServerName) {
  for (const auto& s : kServers950) {
    if (aServerName == s) return 950;
  }
  for (const auto& s : kServers936) {
    if (aServerName == s) return 936;
  }
  return GameCodePage;
}

std::u16string DecodeFromServer(std::string_view aBytes, std::string_view aServerName) {
  if (auto text = plat::CodePage::DecodeStrict(aBytes, CodePageOfServer(aServerName))) return *text;
  return DecodeLenient(aBytes);
}

int ChineseOddityScore(std::u16string_view aText) {
  int score = 0;
  for (char16_t c : aText) {
    // Control characters and the private use area weigh 4; other non-ASCII outside the ideograph,
    // CJK punctuation and full-width ranges weighs 1. One private-use character and one accented
    // Latin letter score 5.
    if (c < 0x20 || (c >= 0xE000 && c <= 0xF8FF)) {
      score += 4;
    } else if (c >= 0x80 && !(c >= 0x3400 && c <= 0x9FFF) && !(c >= 0x3000 && c <= 0x303F) &&
               !(c >= 0xFF01 && c <= 0xFF60)) {
      score += 1;
    }
  }
  return score;
}

std::u16string DecodeGuessingChinese(std::string_view aBytes, bool aPreferTraditional) {
  std::u16string simplified = DecodeStrict(aBytes, 936);
  std::u16string traditional = DecodeStrict(aBytes, 950);
  if (traditional.empty()) return simplified;
  if (aPreferTraditional || simplified.empty()) return traditional;
  // A tie goes to the simplified reading; the traditional one must score strictly lower.
  return ChineseOddityScore(traditional) < ChineseOddityScore(simplified) ? traditional : simplified;
}

bool SelectFontFor(TTextCanvas& aCanvas, char32_t aCodePoint, const TGlyphQuery& aHasGlyph) {
  if (aHasGlyph(aCanvas.Font.Face, aCodePoint)) return true;
  for (const std::string& face : FallbackFaceNames()) {
    if (aHasGlyph(face, aCodePoint)) {
      aCanvas.Font.Face = face;
      return true;
    }
  }
  return false;
}

bool SelectFontFor(TTextCanvas& aCanvas, char32_t aCodePoint) {
  plat::FontRenderer& r = plat::SharedFontRenderer();
  return SelectFontFor(aCanvas, aCodePoint,
                       [&r](std::string_view face, char32_t cp) { return r.HasGlyph(face, cp); });
}

std::u16string BuildWindowCaption(std::string_view aCharName, std::u16string_view aDateTime) {
  return u"Eonmark:" + DecodeLenient(aCharName) + u":" + std::u16string(aDateTime);
}

}  // namespace client
