/*
 * Converts chat text between UTF-16 and line bytes, and stores the shout lines in an INI file.
 * Text goes out either in code page 936, 949 or 950, or as UTF-8 behind a marker; a conversion
 * that would lose or alter characters gives nullopt instead of a substitute. Width is counted in
 * columns, separately from the byte limits. Shout lines carry their UTF-8 as hex digits, and
 * DecodeShoutLine decides on both saving and loading whether a line is such an encoded one.
 */
#include "client/text/GameChatEncoding.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/IniFile.h"

namespace client {

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

constexpr std::string_view kShoutSection = "Shout";
constexpr std::string_view kUnicodeSection = "UnicodeShout";
// Two hex digits for each payload byte.
constexpr std::size_t kMaxShoutDigits = 2 * Utf8PayloadBytes;

// The keys "lo" ... "hi" of the Unicode shout section that exist, ascending. Only present keys
// can matter, so a damaged huge count costs nothing.
std::vector<std::int32_t> NumberedKeys(const plat::IniFile& aIni, std::int32_t lo, std::int32_t hi) {
  std::vector<std::int32_t> present;
  for (const std::string& key : aIni.ReadSection(kUnicodeSection)) {
    std::int32_t n = 0;
    // Comparing with to_string refuses spellings such as "007", because callers build the key name
    // from the number again.
    if (plat::ParseIniInteger(key, n) && n >= lo && n <= hi && key == std::to_string(n)) present.push_back(n);
  }
  // Sorted as numbers, since as text "10" would come before "2".
  std::sort(present.begin(), present.end());
  present.erase(std::unique(present.begin(), present.end()), present.end());
  return present;
}

}  // namespace

bool IsChatCodePage(int aCodePage) {
  return aCodePage == 936 || aCodePage == 949 || aCodePage == 950 || aCodePage == Utf8CodePage;
}

bool HasLineBreakOrNul(std::u16string_view aText) {
  // The explicit length 3 is needed: the literal starts with a NUL, and without a length the set
  // would be empty.
  return aText.find_first_of(std::u16string_view(u"\0\n\r", 3)) != std::u16string_view::npos;
}
bool HasLineBreakOrNul(std::string_view aBytes) {
  return aBytes.find_first_of(std::string_view("\0\n\r", 3)) != std::string_view::npos;
}

std::optional<std::u16string> StrictDecode(std::string_view aBytes, int aCodePage, std::size_t aLimit) {
  if (aBytes.empty() || aBytes.size() > aLimit || !IsChatCodePage(aCodePage)) return std::nullopt;
  auto text = plat::CodePage::DecodeStrict(aBytes, aCodePage);
  if (!text || HasLineBreakOrNul(*text)) return std::nullopt;
  return text;
}

// Decodes the result again and compares, so a character the code page maps to a lookalike is
// refused. Empty text fails as well, because StrictDecode takes no empty input.
std::optional<std::string> StrictEncode(std::u16string_view aText, int aCodePage, std::size_t aLimit) {
  if (!IsChatCodePage(aCodePage)) return std::nullopt;
  auto bytes = plat::CodePage::EncodeStrict(aText, aCodePage);
  if (!bytes || bytes->size() > aLimit) return std::nullopt;
  const auto back = StrictDecode(*bytes, aCodePage, aLimit);
  if (!back || *back != aText) return std::nullopt;
  return bytes;
}

std::size_t ColumnsOf(std::u16string_view aText) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < aText.size(); ++i) {
    // Steps onto the low half of a pair, which is above 0x80, so the pair counts as 2 columns and
    // not 4.
    if (IsHigh(aText[i]) && i + 1 < aText.size() && IsLow(aText[i + 1])) ++i;
    columns += aText[i] < 0x80 ? 1 : 2;
  }
  return columns;
}

// Returns UTF-16 units, not columns, and never splits a surrogate pair. With 3 columns, "a" and
// two Hangul syllables give 1 + 2 = 3, the second syllable no longer fits, and the result is 2.
std::size_t CountFit(std::u16string_view aText, std::size_t aColumns) {
  std::size_t columns = 0, i = 0;
  while (i < aText.size()) {
    const std::size_t units = (IsHigh(aText[i]) && i + 1 < aText.size() && IsLow(aText[i + 1])) ? 2 : 1;
    const std::size_t add = aText[i] < 0x80 ? 1 : 2;
    if (columns + add > aColumns) break;
    columns += add;
    i += units;
  }
  return i;
}

std::u16string CutToColumns(std::u16string_view aText) {
  return std::u16string(aText.substr(0, CountFit(aText, ChatLineColumns)));
}

bool FitsColumns(std::u16string_view aText, std::size_t aColumns) {
  return CountFit(aText, aColumns) == aText.size();
}

bool IsCommandPrefix(char16_t c) { return c == u'#' || c == u'*' || c == u'/' || c == u'@'; }
bool IsExclamationMark(char16_t c) { return c == u'!' || c == 0xFF01; }

std::size_t FirstVisible(std::u16string_view aText) {
  for (std::size_t i = 0; i < aText.size(); ++i) {
    if (aText[i] > 0x20) return i;
  }
  return std::u16string_view::npos;
}

// Commands are never cut, whatever their length. Leading blanks and exclamation marks are kept
// outside the limit: in "!!hello" end is 2, and "hello" has the full line width to itself.
std::u16string ApplyColumnRule(std::u16string_view aText) {
  const std::size_t first = FirstVisible(aText);
  if (first == std::u16string_view::npos) return CutToColumns(aText);
  if (IsCommandPrefix(aText[first])) return std::u16string(aText);
  std::size_t end = first;
  while (end < aText.size() && IsExclamationMark(aText[end])) ++end;
  if (end == first) return CutToColumns(aText);
  return std::u16string(aText.substr(0, end)) + CutToColumns(aText.substr(end));
}

std::optional<std::string> EncodeForCodePage(std::u16string_view aText, int aCodePage) {
  if (aText.empty() || HasLineBreakOrNul(aText)) return std::nullopt;
  // UTF-8 is refused here although IsChatCodePage accepts it; that text goes through WrapUtf8,
  // which adds the marker.
  if (aCodePage != 936 && aCodePage != 949 && aCodePage != 950) return std::nullopt;
  return StrictEncode(aText, aCodePage, CodePageLineBytes);
}

// Refuses text that is too wide instead of cutting it, so callers shorten it first. The byte limit
// applies to the payload without the marker.
std::optional<std::string> WrapUtf8(std::u16string_view aText) {
  if (aText.empty() || HasLineBreakOrNul(aText) || !FitsColumns(aText, ChatLineColumns)) return std::nullopt;
  const auto utf8 = StrictEncode(aText, Utf8CodePage, Utf8PayloadBytes);
  if (!utf8) return std::nullopt;
  return std::string(ChatMarker) + *utf8;
}

// Here the limit covers the marker too. Control bytes are refused before decoding; the width in
// columns is not checked.
std::optional<std::u16string> DecodeMarked(std::string_view aBytes, std::size_t aLimit) {
  if (aBytes.size() > aLimit || !aBytes.starts_with(ChatMarker)) return std::nullopt;
  const std::string_view payload = aBytes.substr(ChatMarker.size());
  if (payload.empty()) return std::nullopt;
  for (char c : payload) {
    if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
  }
  return plat::CodePage::Utf8ToUtf16(payload);
}

std::optional<std::string> EncodeShoutLine(std::u16string_view aText) {
  const auto wrapped = WrapUtf8(aText);
  if (!wrapped) return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string line(ShoutMarker);
  // The bytes are unsigned, so the shift gives 0 to 15. U+00E9 is C3 A9 in UTF-8 and becomes
  // "C3A9".
  for (unsigned char b : std::string_view(*wrapped).substr(ChatMarker.size())) {
    line += kHex[b >> 4];
    line += kHex[b & 15];
  }
  return line;
}

// Reverses EncodeShoutLine under the same byte and column limits, but also takes lower-case
// digits.
std::optional<std::u16string> DecodeShoutLine(std::string_view aLine) {
  if (!aLine.starts_with(ShoutMarker)) return std::nullopt;
  const std::string_view digits = aLine.substr(ShoutMarker.size());
  if (digits.empty() || digits.size() % 2 != 0 || digits.size() > kMaxShoutDigits) return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int hi = HexDigit(digits[i]), lo = HexDigit(digits[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes += static_cast<char>(hi * 16 + lo);
  }
  auto text = StrictDecode(bytes, Utf8CodePage, Utf8PayloadBytes);
  if (!text || !FitsColumns(*text, ChatLineColumns)) return std::nullopt;
  return text;
}

// Quotes an item holding a blank, control character, quote or comma, and doubles the quotes
// inside: the items a b and c give "a b",c. SplitCommaText reverses this.
std::string JoinCommaText(const std::vector<std::string>& aItems) {
  std::string out;
  for (std::size_t i = 0; i < aItems.size(); ++i) {
    const std::string& item = aItems[i];
    if (i) out += ',';
    bool quote = false;
    for (unsigned char c : item) quote = quote || c <= ' ' || c == '"' || c == ',';
    // A single empty item must still read back as one item.
    if (aItems.size() == 1 && item.empty()) quote = true;
    if (!quote) {
      out += item;
      continue;
    }
    out += '"';
    for (char c : item) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

// Outside quotes a blank ends an item just as a comma does, so a b gives two items. A quoted item
// without a closing quote runs to the end of the text.
std::vector<std::string> SplitCommaText(std::string_view aText) {
  std::vector<std::string> items;
  aText = aText.substr(0, aText.find('\0'));  // the text ends at a NUL, as a C string would
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  std::size_t p = 0;
  const std::size_t n = aText.size();
  while (p < n && blank(aText[p])) ++p;
  while (p < n) {
    std::string item;
    if (aText[p] == '"') {
      ++p;
      while (p < n) {
        if (aText[p] == '"') {
          if (p + 1 < n && aText[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += aText[p++];
      }
    } else {
      while (p<n&& static_cast<unsigned char>(aText[p])> ' ' && aText[p] != ',') item += aText[p++];
    }
    items.push_back(std::move(item));
    while (p < n && blank(aText[p])) ++p;
    if (p < n && aText[p] == ',') {
      // A comma as the last character stands for one more, empty item: "a," gives "a" and "".
      if (p + 1 == n) items.emplace_back();
      ++p;
      while (p < n && blank(aText[p])) ++p;
    }
  }
  return items;
}

void LoadShoutList(const plat::IniFile& aIni, std::vector<std::string>& aList, bool aAllowUnicode) {
  // The current list is the default, so an INI without this key gives the same list back.
  aList = SplitCommaText(aIni.ReadString(kShoutSection, "ShoutLines", JoinCommaText(aList)));
  if (!aAllowUnicode) return;
  const std::int32_t count = aIni.ReadInteger(kUnicodeSection, "Count", 0);
  for (std::int32_t i : NumberedKeys(aIni, 1, count)) {
    const std::string line = aIni.ReadString(kUnicodeSection, std::to_string(i), "");
    // Adds the line still encoded, after the plain ones; lines that do not decode are dropped.
    if (DecodeShoutLine(line)) aList.push_back(line);
  }
}

void SaveShoutList(plat::IniFile& aIni, const std::vector<std::string>& aList) {
  std::vector<std::string> plain, encoded;
  for (const auto& line : aList) (DecodeShoutLine(line) ? encoded : plain).push_back(line);
  // Must be read before Count is overwritten below, as it bounds the cleanup of old keys.
  const std::int32_t oldCount = aIni.ReadInteger(kUnicodeSection, "Count", 0);
  std::string shoutLines = JoinCommaText(plain);
  // INI reads drop one pair of quotes enclosing a whole value; give them a pair to drop.
  if (shoutLines.size() >= 2 && (shoutLines.front() == '"' || shoutLines.front() == '\'') &&
      shoutLines.back() == shoutLines.front())
    shoutLines = '"' + shoutLines + '"';
  aIni.WriteString(kShoutSection, "ShoutLines", shoutLines);
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    aIni.WriteString(kUnicodeSection, std::to_string(i + 1), encoded[i]);
  }
  const auto newCount = static_cast<std::int32_t>(encoded.size());
  aIni.WriteInteger(kUnicodeSection, "Count", newCount);
  // Removes what a longer list left behind: going from 5 lines to 2 deletes keys 3 to 5. When the
  // list grew, the range is empty.
  for (std::int32_t i : NumberedKeys(aIni, newCount + 1, oldCount))
    aIni.DeleteKey(kUnicodeSection, std::to_string(i));
}

}  // namespace client
