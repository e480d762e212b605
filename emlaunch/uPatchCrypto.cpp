/*
 * Digests, signature checks and two small identity helpers for the updater. A signature check
 * reads the built-in key text, parses it and hands modulus and exponent to the platform's RSA
 * code, with nothing cached between calls. Broken key text or a bad digest string raises through
 * Check, whereas a signature of impossible length is simply a false result.
 */
#include "emlaunch/uPatchCrypto.h"

#include <chrono>

#include "platform/Crypto.h"

namespace emlaunch {

namespace {

constexpr std::size_t HashChunk = 65536;
constexpr std::size_t MaxTrustXmlBytes = 16383;

// Searches for the literal tags instead of parsing XML: the first match counts, and a tag written
// with attributes or blanks is not found.
std::vector<std::uint8_t> Component(std::string_view xml, std::string_view name) {
  const std::string open = "<" + std::string(name) + ">";
  const std::string close = "</" + std::string(name) + ">";
  const auto start = xml.find(open);
  Check(start != std::string_view::npos, "Missing RSA key component");
  const auto textStart = start + open.size();
  const auto end = xml.find(close, textStart);
  Check(end != std::string_view::npos, "Invalid RSA component");
  // The system decoder this key format comes from skips line breaks and blanks.
  auto bytes = plat::Crypto::Base64Decode(xml.substr(textStart, end - textStart), true);
  if (!bytes) throw EOSError("The data is invalid.");
  return std::move(*bytes);
}

}  // namespace

std::string Sha256Hex(std::span<const std::uint8_t> bytes) {
  const auto digest = plat::Crypto::Sha256(bytes);
  return plat::Crypto::HexLower(digest);
}

std::string Sha256FileHex(const TPath& path) {
  TWFile file = TWFile::OpenRead(path);
  plat::Crypto::Sha256Context ctx;
  std::vector<std::uint8_t> chunk(HashChunk);
  for (;;) {
    // A read of zero bytes marks the end of the file; a short read is hashed as it comes.
    const std::size_t n = file.Read(chunk);
    if (n == 0) break;
    ctx.Update(chunk.data(), n);
  }
  const auto digest = ctx.Finish();
  Check(digest.size() == 32, "Invalid SHA256 length");
  return plat::Crypto::HexLower(digest);
}

bool IsSha256Hex(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::array<std::uint8_t, 32> Sha256FromHex(std::string_view text) {
  Check(IsSha256Hex(text), "Invalid SHA256");
  std::array<std::uint8_t, 32> out{};
  // The check above leaves only 0-9 and a-f, so two cases are enough: "7f" gives 7 << 4 | 15 =
  // 127.
  auto nibble = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  for (std::size_t i = 0; i < 32; ++i) {
    out[i] = static_cast<std::uint8_t>(nibble(text[2 * i]) << 4 | nibble(text[2 * i + 1]));
  }
  return out;
}

TRsaPublicKey ParseTrustXml(std::string_view xml) {
  // Refusing "<!" keeps out comments, CDATA and DOCTYPE, where the literal tag search could
  // otherwise find a component.
  Check(xml.size() <= MaxTrustXmlBytes && xml.find("<!") == std::string_view::npos, "Invalid RSA XML");
  TRsaPublicKey key;
  key.modulus = Component(xml, "Modulus");
  key.exponent = Component(xml, "Exponent");
  // The modulus must have 3072 to 4096 bits, counted in whole bytes. At most four exponent bytes
  // means the 32-bit sum below cannot overflow.
  Check(key.modulus.size() >= 384 && key.modulus.size() <= 512 && !key.exponent.empty() &&
            key.exponent.size() <= 4,
        "RSA key size invalid");
  std::uint32_t e = 0;
  // Big-endian, so the bytes 01 00 01 give 65537.
  for (const auto b : key.exponent) e = e << 8 | b;
  Check(e >= 3, "RSA exponent invalid");
  return key;
}

bool VerifySignature(std::span<const std::uint8_t> data, std::span<const std::uint8_t> signature) {
  if (signature.size() < 384 || signature.size() > 512) return false;
  const auto xml = ReadResource("TRUST_XML");
  const TRsaPublicKey key =
      ParseTrustXml(std::string_view(reinterpret_cast<const char*>(xml.data()), xml.size()));
  return plat::Crypto::RsaPkcs1Sha256Verify(key.modulus, key.exponent, data, signature);
}

std::string ApplicationId() {
  const auto raw = ReadResource("APP_ID");
  // Trims by moving two bounds inward; if every byte is 32 or below they meet and the result is
  // empty.
  std::size_t begin = 0, end = raw.size();
  while (begin < end && raw[begin] <= 32) ++begin;
  while (end > begin && raw[end - 1] <= 32) --end;
  return std::string(raw.begin() + static_cast<std::ptrdiff_t>(begin),
                     raw.begin() + static_cast<std::ptrdiff_t>(end));
}

std::int64_t UnixNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace emlaunch
