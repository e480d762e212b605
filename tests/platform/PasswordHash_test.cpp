/*
 * Checks password hashing at two levels: the raw key derivation against a known vector, and the
 * text records, which carry their scheme and iteration count and must match just the password they
 * were made from.
 */
#include "platform/PasswordHash.h"

#include <gtest/gtest.h>

#include <string>

namespace plat {
namespace {

std::string Hex(const std::vector<std::uint8_t>& v) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (auto b : v) s += {d[b >> 4], d[b & 15]};
  return s;
}

TEST(Pbkdf2Sha256, KnownVectors) {
  // PBKDF2-HMAC-SHA256 vectors of RFC 7914 section 11.
  const std::string salt = "salt";
  const std::span<const std::uint8_t> s(reinterpret_cast<const std::uint8_t*>(salt.data()), salt.size());
  // A 16-byte key is the front of the first 32-byte block, so it equals the start of the longer
  // published key.
  EXPECT_EQ(Hex(Pbkdf2Sha256("passwd", s, 1, 16)), "554dd37fe6a9693b2cee02541a3cf978");
  EXPECT_TRUE(Pbkdf2Sha256("p", s, 0, 16).empty());
  EXPECT_TRUE(Pbkdf2Sha256("p", s, 1, 0).empty());
}

TEST(PasswordRecord, ChecksOnlyTheRightPassword) {
  const auto record = MakePasswordRecord("s3cret pass", 1000);
  ASSERT_TRUE(record);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(record->rfind("pbkdf2-sha256$1000$", 0), 0u);
  EXPECT_EQ(record->find("s3cret"), std::string::npos);
  EXPECT_TRUE(CheckPasswordRecord("s3cret pass", *record));
  EXPECT_FALSE(CheckPasswordRecord("s3cret pasS", *record));
  EXPECT_FALSE(CheckPasswordRecord("", *record));
  // Same password, fresh salt, different record.
  EXPECT_NE(*MakePasswordRecord("s3cret pass", 1000), *record);
}

TEST(PasswordRecord, MalformedRecordsNeverMatch) {
  const std::string good = *MakePasswordRecord("pw", 10);
  // The second '$' ends the iteration count. Doubling it below puts an empty field into an
  // otherwise good record.
  const auto dollar2 = good.find('$', good.find('$') + 1);
  const char* bad[] = {
      "",
      "pw",
      "pbkdf2-sha256$10$$",
      "pbkdf2-sha256$0$00$00",
      "pbkdf2-sha256$99999999999$00$00",
      "pbkdf2-sha256$10$zz$00",
      "pbkdf2-sha256$10$0$00",
      "sha1$10$00$00",
  };
  for (const char* r : bad) EXPECT_FALSE(CheckPasswordRecord("pw", r)) << r;
  EXPECT_FALSE(CheckPasswordRecord("pw", good + "$00"));
  EXPECT_FALSE(CheckPasswordRecord("pw", good.substr(0, dollar2) + "$$" + good.substr(dollar2 + 1)));
}

}  // namespace
}  // namespace plat
