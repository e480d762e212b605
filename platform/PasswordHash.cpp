/*
 * Derives PBKDF2-HMAC-SHA256 hashes with OpenSSL and keeps them as one text record of
 * '$'-separated fields. Making a record draws a random salt; checking one parses the fields,
 * repeats the derivation with the stored salt and iteration count, and compares the results. Since
 * a record carries its own parameters, the default count can change without invalidating stored
 * records.
 */
#include "platform/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <optional>

#include "platform/Crypto.h"

namespace plat {
namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
// Refuse records that would make a check run for minutes.
constexpr std::uint32_t kMaxIterations = 10'000'000;

// A record's salt or hash: hex digits, never empty.
std::optional<std::vector<std::uint8_t>> FieldBytes(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return Crypto::HexDecode(text);
}

// Takes the text before the next '$' off `rest`; without a '$' the whole remainder is the field
// and `rest` becomes empty.
std::string_view NextField(std::string_view& rest) {
  const auto cut = rest.find('$');
  std::string_view field = rest.substr(0, cut);
  rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  return field;
}

}  // namespace

std::vector<std::uint8_t> Pbkdf2Sha256(std::string_view password, std::span<const std::uint8_t> salt,
                                       std::uint32_t iterations, std::size_t outputLength) {
  // OpenSSL takes the count as an int, so a value above 0x7fffffff would not survive the cast
  // below.
  if (iterations == 0 || outputLength == 0 || iterations > 0x7fffffffu) return {};
  std::vector<std::uint8_t> out(outputLength);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha256(),
                        static_cast<int>(out.size()), out.data()) != 1) {
    return {};
  }
  return out;
}

std::optional<std::string> MakePasswordRecord(std::string_view password, std::uint32_t iterations) {
  std::uint8_t salt[kSaltBytes];
  if (RAND_bytes(salt, sizeof salt) != 1) return std::nullopt;
  const auto hash = Pbkdf2Sha256(password, salt, iterations, kHashBytes);
  if (hash.empty()) return std::nullopt;
  return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + Crypto::HexLower(salt) + "$" +
         Crypto::HexLower(hash);
}

bool CheckPasswordRecord(std::string_view password, std::string_view record) {
  std::string_view rest = record;
  if (NextField(rest) != kScheme) return false;
  const std::string_view iterText = NextField(rest);
  const std::string_view saltText = NextField(rest);
  const std::string_view hashText = NextField(rest);
  // The four fields are taken by now, so text left over means the record has too many.
  if (!rest.empty() || iterText.empty()) return false;
  std::uint32_t iterations = 0;
  auto [p, ec] = std::from_chars(iterText.data(), iterText.data() + iterText.size(), iterations);
  // from_chars stops at the first non-digit without an error, so the end pointer is compared too:
  // "100x" parses as 100 but is refused here.
  if (ec != std::errc() || p != iterText.data() + iterText.size()) return false;
  if (iterations == 0 || iterations > kMaxIterations) return false;
  const auto salt = FieldBytes(saltText);
  const auto expected = FieldBytes(hashText);
  if (!salt || !expected) return false;
  // The stored hash sets the output length, so a record need not hold kHashBytes bytes to be
  // checked.
  const auto actual = Pbkdf2Sha256(password, *salt, iterations, expected->size());
  // A failed derivation comes back empty, so the sizes must agree before the bytes are compared.
  return actual.size() == expected->size() &&
         CRYPTO_memcmp(actual.data(), expected->data(), actual.size()) == 0;
}

}  // namespace plat
