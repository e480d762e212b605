// Chat text that the game code page cannot hold travels as UTF-8 behind a marker. These are the
// shared limits and checks, and the shout lines kept in the assist configuration.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class IniFile;
}

namespace client {

inline constexpr std::string_view ChatMarker = "~\x1FU8:";
inline constexpr std::string_view ShoutMarker = "~SHOUT-UTF8-1~";
inline constexpr std::string_view TitleMarker = "\x01MT:";
inline constexpr std::size_t ChatLineColumns = 90;
inline constexpr std::size_t CodePageLineBytes = 90;
inline constexpr std::size_t Utf8PayloadBytes = 180;
inline constexpr int Utf8CodePage = 65001;

// 936, 949, 950 and UTF-8.
bool IsChatCodePage(int aCodePage);
bool HasLineBreakOrNul(std::u16string_view aText);
bool HasLineBreakOrNul(std::string_view aBytes);

// Fails for empty bytes, more than aLimit bytes, a code page not accepted, any invalid
// sequence, or a result holding NUL, LF or CR.
std::optional<std::u16string> StrictDecode(std::string_view aBytes, int aCodePage, std::size_t aLimit);
// Fails when the text needs a default or best-fit character, is longer than aLimit bytes, or
// does not decode back (StrictDecode with the same limit) to exactly the text.
std::optional<std::string> StrictEncode(std::u16string_view aText, int aCodePage, std::size_t aLimit);

// A character below U+0080 takes one column, any other (a surrogate pair as a whole) two.
std::size_t ColumnsOf(std::u16string_view aText);
// UTF-16 units at the start of the text that fit the columns; surrogate pairs stay whole.
std::size_t CountFit(std::u16string_view aText, std::size_t aColumns);
std::u16string CutToColumns(std::u16string_view aText);
bool FitsColumns(std::u16string_view aText, std::size_t aColumns);

bool IsCommandPrefix(char16_t c);    // '#', '*', '/', '@'
bool IsExclamationMark(char16_t c);  // '!' or U+FF01
// Index of the first character above U+0020, or npos.
std::size_t FirstVisible(std::u16string_view aText);

// The length rule of the chat field: command lines stay as typed; otherwise the text after a
// leading run of exclamation marks (or the whole text) is cut to 90 columns.
std::u16string ApplyColumnRule(std::u16string_view aText);

// The line in code page 936, 949 or 950 within 90 bytes.
std::optional<std::string> EncodeForCodePage(std::u16string_view aText, int aCodePage);
// The chat marker and the UTF-8 of a text that fits 90 columns and 180 bytes.
std::optional<std::string> WrapUtf8(std::u16string_view aText);
// A whole marked payload: at most aLimit bytes, the marker, then non-empty strict UTF-8 with no
// byte below 0x20.
std::optional<std::u16string> DecodeMarked(std::string_view aBytes,
                                           std::size_t aLimit = ChatMarker.size() + Utf8PayloadBytes);

// Shout lines: the shout marker and two upper-case hex digits per UTF-8 byte.
std::optional<std::string> EncodeShoutLine(std::u16string_view aText);
std::optional<std::u16string> DecodeShoutLine(std::string_view aLine);

// The comma-separated list text of the configuration (quoted items, "" for a quote).
std::string JoinCommaText(const std::vector<std::string>& aItems);
std::vector<std::string> SplitCommaText(std::string_view aText);

// The shout list of an assist configuration: "ShoutLines" of [Shout], and with Unicode lines
// allowed the encoded lines of [UnicodeShout] ("Count", then keys "1" ... "Count").
void LoadShoutList(const plat::IniFile& aIni, std::vector<std::string>& aList, bool aAllowUnicode);
void SaveShoutList(plat::IniFile& aIni, const std::vector<std::string>& aList);

}  // namespace client
