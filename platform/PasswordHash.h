// Salted password hashes for stored accounts (PBKDF2-HMAC-SHA256).
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// PBKDF2-HMAC-SHA256 of the password bytes; empty on a provider failure or when
// iterations or outputLength is 0.
std::vector<std::uint8_t> Pbkdf2Sha256(std::string_view password, std::span<const std::uint8_t> salt,
                                       std::uint32_t iterations, std::size_t outputLength);

// A record "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" with a fresh random 16-byte
// salt; nullopt when the random source or the hash fails.
std::optional<std::string> MakePasswordRecord(std::string_view password, std::uint32_t iterations = 100000);

// True only when the record is well formed and the password hashes to it (constant-time compare).
bool CheckPasswordRecord(std::string_view password, std::string_view record);

}  // namespace plat
