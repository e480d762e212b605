// Digests, the trusted manifest key and the application identity of the updater.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "emlaunch/uPatchFiles.h"

namespace emlaunch {

std::string Sha256Hex(std::span<const std::uint8_t> bytes);         // 64 lower-case hex digits
std::string Sha256FileHex(const TPath& path);                       // read in 65536-byte chunks
bool IsSha256Hex(std::string_view text);                            // lower case only
std::array<std::uint8_t, 32> Sha256FromHex(std::string_view text);  // "Invalid SHA256"

struct TRsaPublicKey {
  std::vector<std::uint8_t> modulus;   // big-endian
  std::vector<std::uint8_t> exponent;  // big-endian
};
// Reads an RSAKeyValue XML text with every rule on the built-in key.
TRsaPublicKey ParseTrustXml(std::string_view xml);

// RSASSA-PKCS1-v1_5 SHA-256 over data against the built-in TRUST_XML key; the signature is
// big-endian, 384 to 512 bytes (anything else is no without further work).
bool VerifySignature(std::span<const std::uint8_t> data, std::span<const std::uint8_t> signature);

std::string ApplicationId();  // APP_ID without surrounding bytes of code 32 or below
std::int64_t UnixNow();

}  // namespace emlaunch
