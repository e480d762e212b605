// The gate's proof of identity (a signature over a fresh challenge bound to the chosen
// server's name) and the machine identity carried by the login request.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace client {

inline constexpr std::size_t kGateChallengeSize = 34;
inline constexpr std::size_t kGateAnswerSize = 66;
inline constexpr std::uint8_t kGateCode = 248;
inline constexpr std::uint8_t kGateScheme = 1;

using TGateChallenge = std::array<std::uint8_t, kGateChallengeSize>;

// 248, 1, then 32 random bytes; false when the random source fails.
bool MakeGateChallenge(TGateChallenge& out);

// SHA-256 of label, the 34 challenge bytes and the server name (no terminators).
std::array<std::uint8_t, 32> GateDigest(std::string_view label, std::span<const std::uint8_t> challenge,
                                        std::string_view serverName);

// Accepts only a 66-byte answer 248, 1, r||s that verifies over the digest with the key.
// The defaults are the deployment's label and public key.
bool VerifyGateAnswer(std::span<const std::uint8_t> challenge, std::string_view serverName,
                      std::span<const std::uint8_t> answer);
bool VerifyGateAnswerWith(std::string_view label, std::string_view publicKeyPem,
                          std::span<const std::uint8_t> challenge, std::string_view serverName,
                          std::span<const std::uint8_t> answer);

// 16 upper-case hex digits: characters 9 to 24 of the MD5 of "[serial][edx][00-00-00-00-00-00]".
std::string MachineIdFrom(std::string_view diskSerial, std::int32_t cpuFeatureEdx);
// The same for this machine; the same machine always gives the same text.
std::string MakeMachineId();

}  // namespace client
