// Conversions between code-page bytes and UTF-16 on ICU, for the code pages the game
// speaks: 950 (traditional Chinese), 936 (simplified Chinese), 949 (Korean) and 65001 (UTF-8).
//
// Strict means exact: no best-fit mapping, no default or substitution character, no
// unpaired surrogate, and every result converts back to exactly the input. Lenient never
// fails: it replaces what it cannot convert (see each function).
// Converters are cached per thread, so every function is safe to call from any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat::CodePage {

constexpr int kBig5 = 950;    // ICU "windows-950-2000"
constexpr int kGbk = 936;     // ICU "windows-936-2000"
constexpr int kKorean = 949;  // ICU "windows-949-2000"
constexpr int kUtf8 = 65001;

// True for 950, 936, 949 and 65001.
bool IsSupported(int codePage);

// UTF-16 of the bytes, or nullopt when the code page is unsupported or any byte sequence is
// invalid, incomplete or unmapped in it. Empty bytes give an empty text.
std::optional<std::u16string> DecodeStrict(std::string_view bytes, int codePage);

// Never fails. Walks the bytes one character at a time (CharLength below): each character
// is decoded strictly; one that does not decode becomes U+FFFD and the walk goes on at the
// next byte, so one bad byte costs one U+FFFD and the following bytes get their own chance.
// An unsupported code page gives one U+FFFD per byte.
std::u16string DecodeLenient(std::string_view bytes, int codePage);

// Bytes of the text, or nullopt when the code page is unsupported, a character has no exact
// mapping (best-fit/fallback mappings are refused), the text holds an unpaired surrogate, or
// the bytes would not decode back to exactly the text.
std::optional<std::string> EncodeStrict(std::u16string_view text, int codePage);

// Never fails: every character (a surrogate pair counts as one) that EncodeStrict would
// refuse becomes one '?'. An unsupported code page gives one '?' per character.
std::string EncodeLenient(std::u16string_view text, int codePage);

// Strict UTF-8 <-> UTF-16 (overlong forms, surrogates encoded in UTF-8, values above
// U+10FFFF and unpaired UTF-16 surrogates all fail).
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);
std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16);

// True when the byte starts a multi-byte character in the code page: 0x81-0xFE for 950, 936
// and 949; 0xC2-0xF4 for UTF-8. False for an unsupported code page.
bool IsLeadByte(std::uint8_t byte, int codePage);

// Length in bytes of the character starting at pos: for 950/936/949, 2 when the byte is a
// lead byte and another byte follows, else 1; for UTF-8, the length the lead byte announces
// when that many bytes remain, else 1. 0 when pos is at or past the end. This is a length for
// walking and cutting text; whether the character is valid is DecodeStrict's business.
std::size_t CharLength(std::string_view bytes, std::size_t pos, int codePage);

}  // namespace plat::CodePage
