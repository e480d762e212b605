/*
 * Makes the challenge sent to the gate, checks the signed answer to it, and derives the machine
 * id. The same challenge bytes and server name must be kept until the answer arrives, because the
 * digest is computed again from them. Failures of the crypto library come back as false and do not
 * leave the challenge and verify functions as exceptions.
 */
#include "client/net/uGateHandshake.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "eon/Deploy.h"
#include "platform/Crypto.h"
#include "platform/MachineInfo.h"

namespace client {
namespace Crypto = plat::Crypto;

bool MakeGateChallenge(TGateChallenge& out) {
  out[0] = kGateCode;
  out[1] = kGateScheme;
  try {
    Crypto::RandomBytes(std::span<std::uint8_t>(out.data() + 2, out.size() - 2));
  } catch (const Crypto::CryptoError&) {
    return false;
  }
  return true;
}

std::array<std::uint8_t, 32> GateDigest(std::string_view label, std::span<const std::uint8_t> challenge,
                                        std::string_view serverName) {
  Crypto::Sha256Context ctx;
  // Order matters and no separators are added: the signer has to hash label, challenge and name in
  // this same sequence.
  ctx.Update(Crypto::AsBytes(label));
  ctx.Update(challenge);
  ctx.Update(Crypto::AsBytes(serverName));
  return ctx.Finish();
}

bool VerifyGateAnswerWith(std::string_view label, std::string_view publicKeyPem,
                          std::span<const std::uint8_t> challenge, std::string_view serverName,
                          std::span<const std::uint8_t> answer) {
  // Sizes are compared first, so the reads of bytes 0 and 1 stay inside the spans.
  if (challenge.size() != kGateChallengeSize || challenge[0] != kGateCode || challenge[1] != kGateScheme)
    return false;
  if (answer.size() != kGateAnswerSize || answer[0] != kGateCode || answer[1] != kGateScheme) return false;
  if (serverName.empty()) return false;
  try {
    const auto digest = GateDigest(label, challenge, serverName);
    // Drops the code and scheme bytes; the 64 left are r and s, 32 each.
    return Crypto::EcdsaP256VerifyDigest(publicKeyPem, digest, answer.subspan(2));
  } catch (const Crypto::CryptoError&) {
    return false;
  }
}

bool VerifyGateAnswer(std::span<const std::uint8_t> challenge, std::string_view serverName,
                      std::span<const std::uint8_t> answer) {
  return VerifyGateAnswerWith(deploy::GateSignatureLabel, deploy::GatePublicKeyPem, challenge, serverName,
                              answer);
}

// The feature word is signed, so one with its top bit set enters the text with a minus sign.
// Making it unsigned would change the id of such a machine.
std::string MachineIdFrom(std::string_view diskSerial, std::int32_t cpuFeatureEdx) {
  // The hardware address part is always six zero bytes.
  std::string text =
      "[" + std::string(diskSerial) + "][" + std::to_string(cpuFeatureEdx) + "][00-00-00-00-00-00]";
  const std::string hex = Crypto::HexLower(Crypto::Md5(Crypto::AsBytes(text)));
  std::string id = hex.substr(8, 16);
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return id;
}

std::string MakeMachineId() { return MachineIdFrom(plat::FirstDiskSerial(), plat::CpuFeatureEdx()); }

}  // namespace client
