/*
 * Converts between code-page bytes and UTF-16 with ICU converters cached per thread. The strict
 * functions fetch a converter and run one whole conversion; encoding then decodes its own output
 * and compares it with the input. The lenient functions first try the strict path on the whole
 * text, and after a failure walk it character by character, replacing what the strict path
 * refuses. CharLength and IsLeadByte steer the byte walk without asking ICU.
 */
#include "platform/CodePage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <array>
#include <limits>
#include <vector>

namespace plat::CodePage {
namespace {

// Runs parallel to kConverterNames and sizes the converter cache: one index from IndexOf selects
// in all three, so a new code page needs an entry at the same place in both tables.
constexpr std::array<int, 4> kCodePages = {kBig5, kGbk, kKorean, kUtf8};
constexpr std::array<const char*, 4> kConverterNames = {"windows-950-2000", "windows-936-2000",
                                                        "windows-949-2000", "UTF-8"};

int IndexOf(int codePage) {
  for (std::size_t i = 0; i < kCodePages.size(); ++i)
    if (kCodePages[i] == codePage) return static_cast<int>(i);
  return -1;
}

// ICU converters keep state and are not thread-safe; each thread opens its own once.
class ConverterCache {
 public:
  ~ConverterCache() {
    for (UConverter* c : converters_)
      if (c) ucnv_close(c);
  }
  // Opens the converter on first use; after a failed open the slot stays null and the next call
  // tries again. The reset makes each use start from the initial state, whatever an earlier failed
  // conversion left behind.
  UConverter* Get(int index) {
    UConverter*& c = converters_[static_cast<std::size_t>(index)];
    if (!c) c = Open(kConverterNames[static_cast<std::size_t>(index)]);
    if (c) ucnv_reset(c);
    return c;
  }

 private:
  static UConverter* Open(const char* name) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* c = ucnv_open(name, &err);
    if (U_FAILURE(err)) return nullptr;
    // Stop at the first unmapped or illegal sequence: no substitution, and best-fit
    // mappings from Unicode are refused outright.
    ucnv_setFallback(c, false);
    ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(c, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    // ICU calls do nothing when err already holds a failure, so this one check covers both
    // callback settings.
    if (U_FAILURE(err)) {
      ucnv_close(c);
      return nullptr;
    }
    return c;
  }
  std::array<UConverter*, kCodePages.size()> converters_{};
};

// The pointer belongs to this thread's cache, which closes it when the thread ends; callers must
// neither close it nor pass it to another thread.
UConverter* ConverterFor(int codePage) {
  thread_local ConverterCache cache;
  int index = IndexOf(codePage);
  return index < 0 ? nullptr : cache.Get(index);
}

// A quarter of the int32_t range keeps Encode's buffer size within ICU's int32_t lengths: at 3
// bytes per unit for UTF-8, (536870911 + 10) * 3 + 1 = 1610612764 still fits.
constexpr std::size_t kMaxIcuLength = static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 4);

std::optional<std::u16string> Decode(UConverter* conv, std::string_view bytes) {
  if (bytes.size() > kMaxIcuLength) return std::nullopt;
  // Each byte usually yields at most one UTF-16 unit; one more for the terminator, and a
  // second pass with the exact size should a table ever say otherwise.
  std::u16string out(bytes.size() + 1, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(conv, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                            bytes.data(), static_cast<int32_t>(bytes.size()), &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    // After an overflow n is the full length needed, without the terminator, hence the + 1.
    out.assign(static_cast<std::size_t>(n) + 1, u'\0');
    err = U_ZERO_ERROR;
    ucnv_reset(conv);
    n = ucnv_toUChars(conv, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                      bytes.data(), static_cast<int32_t>(bytes.size()), &err);
  }
  if (U_FAILURE(err)) return std::nullopt;
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::optional<std::string> Encode(UConverter* conv, std::u16string_view text) {
  if (text.size() > kMaxIcuLength) return std::nullopt;
  // The ICU macro gives the worst-case size for this converter, so unlike Decode no second pass is
  // needed.
  std::string out(static_cast<std::size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(static_cast<int32_t>(text.size()),
                                                                         ucnv_getMaxCharSize(conv))) +
                      1,
                  '\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n =
      ucnv_fromUChars(conv, out.data(), static_cast<int32_t>(out.size()),
                      reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &err);
  if (U_FAILURE(err)) return std::nullopt;
  out.resize(static_cast<std::size_t>(n));
  return out;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

bool IsSupported(int codePage) { return IndexOf(codePage) >= 0; }

std::optional<std::u16string> DecodeStrict(std::string_view bytes, int codePage) {
  UConverter* conv = ConverterFor(codePage);
  if (!conv) return std::nullopt;
  // Tested after the converter, so empty input in an unsupported code page still gives nullopt.
  if (bytes.empty()) return std::u16string();
  return Decode(conv, bytes);
}

std::u16string DecodeLenient(std::string_view bytes, int codePage) {
  if (auto whole = DecodeStrict(bytes, codePage)) return *whole;
  std::u16string out;
  out.reserve(bytes.size());
  // For the GBK bytes 81 20 41, CharLength says 2 but 81 20 does not decode, so 81 becomes U+FFFD
  // and the walk resumes at 20, giving U+FFFD, a space and 'A'.
  for (std::size_t pos = 0; pos < bytes.size();) {
    std::size_t len = CharLength(bytes, pos, codePage);
    auto one = IsSupported(codePage) ? DecodeStrict(bytes.substr(pos, len), codePage) : std::nullopt;
    if (one) {
      out += *one;
      pos += len;
    } else {
      out.push_back(u'\uFFFD');
      ++pos;
    }
  }
  return out;
}

std::optional<std::string> EncodeStrict(std::u16string_view text, int codePage) {
  UConverter* conv = ConverterFor(codePage);
  if (!conv) return std::nullopt;
  if (text.empty()) return std::string();
  auto bytes = Encode(conv, text);
  if (!bytes) return std::nullopt;
  // Converters can map several characters onto one byte sequence; only an exact round trip counts.
  auto back = DecodeStrict(*bytes, codePage);
  if (!back || *back != text) return std::nullopt;
  return bytes;
}

std::string EncodeLenient(std::u16string_view text, int codePage) {
  if (auto whole = EncodeStrict(text, codePage)) return *whole;
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // A surrogate pair must be encoded as one piece, since either half alone is refused as
    // unpaired.
    std::size_t len = IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
    auto one = EncodeStrict(text.substr(i, len), codePage);
    out += one ? *one : std::string("?");
    i += len;
  }
  return out;
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8) { return DecodeStrict(utf8, kUtf8); }
std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16) { return EncodeStrict(utf16, kUtf8); }

bool IsLeadByte(std::uint8_t byte, int codePage) {
  switch (codePage) {
    case kBig5:
    case kGbk:
    case kKorean:
      return byte >= 0x81 && byte <= 0xFE;
    case kUtf8:
      // C0 and C1 could start only overlong forms, and F5 and above would pass U+10FFFF.
      return byte >= 0xC2 && byte <= 0xF4;
    default:
      return false;
  }
}

std::size_t CharLength(std::string_view bytes, std::size_t pos, int codePage) {
  if (pos >= bytes.size()) return 0;
  const auto lead = static_cast<std::uint8_t>(bytes[pos]);
  if (!IsLeadByte(lead, codePage)) return 1;
  std::size_t want = 2;
  // E4 lies between E0 and EF, so it wants 3 bytes; with only 2 left the result is 1.
  if (codePage == kUtf8) want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  return bytes.size() - pos >= want ? want : 1;
}

}  // namespace plat::CodePage
