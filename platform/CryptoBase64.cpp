// Base64 of plat::Crypto, kept apart from the OpenSSL code: it needs no library and its
// strictness rules are ours.
#include "platform/Crypto.h"

namespace plat::Crypto {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives -1 for anything outside the alphabet, '=' included, and Base64Decode relies on that to
// refuse padding in the wrong place.
int SymbolValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text, bool allowWhitespace) {
  std::string compact;
  if (allowWhitespace) {
    compact.reserve(text.size());
    for (char c : text)
      if (!IsBlank(c)) compact.push_back(c);
    // From here text views compact, which is declared outside this block so that it outlives the
    // decoding loop.
    text = compact;
  }
  if (text.size() % 4) return std::nullopt;
  std::size_t pad = 0;
  // At most two trailing '=' count as padding; a third stays among the symbols and fails the
  // lookup.
  if (!text.empty() && text.back() == '=') pad = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  const std::size_t symbols = text.size() - pad;
  std::uint32_t acc = 0;
  for (std::size_t i = 0; i < symbols; ++i) {
    int v = SymbolValue(text[i]);
    if (v < 0) return std::nullopt;  // also catches '=' before the end
    // Each symbol appends 6 bits, so four fill the 24 bits that are split into three bytes.
    acc = acc << 6 | static_cast<std::uint32_t>(v);
    if (i % 4 == 3) {
      out.push_back(static_cast<std::uint8_t>(acc >> 16));
      out.push_back(static_cast<std::uint8_t>(acc >> 8));
      out.push_back(static_cast<std::uint8_t>(acc));
      acc = 0;
    }
  }
  // The last group: 3 symbols carry 2 bytes, 2 carry 1; unused low bits must be zero so
  // that each byte string has exactly one encoding.
  if (pad == 1) {
    // Three symbols hold 18 bits, two of them spare: "TWE=" gives 19, 22, 4, and the shifts by 10
    // and 2 yield 77 and 97, "Ma".
    if (acc & 0x3) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(acc >> 10));
    out.push_back(static_cast<std::uint8_t>(acc >> 2));
  } else if (pad == 2) {
    // Two symbols hold 12 bits, four of them spare: "TQ==" gives 19 and 16, so acc is 1232 and
    // 1232 >> 4 is 77, "M".
    if (acc & 0xF) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(acc >> 4));
  }
  return out;
}

std::string Base64Encode(Bytes data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    std::uint32_t v = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
    out.push_back(kAlphabet[v >> 18]);
    out.push_back(kAlphabet[v >> 12 & 63]);
    out.push_back(kAlphabet[v >> 6 & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  // One or two bytes remain; the missing ones count as zero, which gives the zero spare bits
  // Base64Decode insists on.
  if (std::size_t rest = data.size() - i) {
    std::uint32_t v = data[i] << 16 | (rest == 2 ? data[i + 1] << 8 : 0);
    out.push_back(kAlphabet[v >> 18]);
    out.push_back(kAlphabet[v >> 12 & 63]);
    out.push_back(rest == 2 ? kAlphabet[v >> 6 & 63] : '=');
    out.push_back('=');
  }
  return out;
}

}  // namespace plat::Crypto
