/*
 * Exercises the gate handshake and the machine id. The tests play the gate themselves: they sign
 * with the development private key read from disk and hand the answer to the client's verifier.
 * One answer is first shown to pass, and the refused ones then depart from an accepted exchange in
 * a single respect, so a failing case names the check that stopped working.
 */
#include "client/net/uGateHandshake.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "eon/Deploy.h"
#include "eon/DeployTools.h"
#include "platform/Crypto.h"

namespace client {
namespace {

// A file that cannot be opened gives an empty string instead of an error, so the verify test
// asserts on the result before it signs anything.
std::string PrivateKey() {
  std::ifstream in(deploy_tools::GatePrivateKeyFile, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::uint8_t> Answer(const TGateChallenge& challenge, const std::string& name,
                                 const std::string& label = deploy::GateSignatureLabel) {
  const auto sig = plat::Crypto::EcdsaP256SignDigest(PrivateKey(), GateDigest(label, challenge, name));
  std::vector<std::uint8_t> answer = {kGateCode, kGateScheme};
  answer.insert(answer.end(), sig.begin(), sig.end());
  return answer;
}

TEST(GateHandshake, ChallengeIsFreshAndWellFormed) {
  TGateChallenge a{}, b{};
  ASSERT_TRUE(MakeGateChallenge(a));
  ASSERT_TRUE(MakeGateChallenge(b));
  EXPECT_EQ(a[0], 248);
  EXPECT_EQ(a[1], 1);
  // The first two bytes are the same in every challenge made here, so freshness has to show in the
  // bytes after them.
  EXPECT_NE(std::vector<std::uint8_t>(a.begin() + 2, a.end()),
            std::vector<std::uint8_t>(b.begin() + 2, b.end()));
}

TEST(GateHandshake, DigestCoversLabelChallengeAndName) {
  TGateChallenge c{};
  MakeGateChallenge(c);
  // The last element of the label array is its terminator, which is not part of the digest input.
  std::vector<std::uint8_t> joined(std::begin(deploy::GateSignatureLabel),
                                   std::end(deploy::GateSignatureLabel) - 1);
  joined.insert(joined.end(), c.begin(), c.end());
  joined.push_back('A');
  EXPECT_EQ(GateDigest(deploy::GateSignatureLabel, c, "A"), plat::Crypto::Sha256(joined));
}

TEST(GateHandshake, VerifyAcceptsOnlyTheRightAnswer) {
  ASSERT_FALSE(PrivateKey().empty()) << "development gate key missing";
  TGateChallenge challenge{}, other{};
  MakeGateChallenge(challenge);
  MakeGateChallenge(other);
  const auto good = Answer(challenge, "A");
  EXPECT_TRUE(VerifyGateAnswer(challenge, "A", good));

  auto tampered = good;
  // Index 40 lies beyond the two header bytes, so the flipped bit damages the signature and leaves
  // the header valid.
  tampered[40] ^= 1;
  auto badHeader = good;
  badHeader[1] = 2;
  auto badChallenge = challenge;
  badChallenge[0] = 247;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> answer;
    TGateChallenge challenge;
    std::string name;
  } cases[] = {
      {"signed for another server name", Answer(challenge, "A"), challenge, "B"},
      {"replayed from another challenge", Answer(other, "A"), challenge, "A"},
      {"signed with another label", Answer(challenge, "A", "other label"), challenge, "A"},
      {"a changed signature byte", tampered, challenge, "A"},
      {"a wrong scheme byte", badHeader, challenge, "A"},
      {"a challenge that is not ours", good, badChallenge, "A"},
      {"an empty server name", Answer(challenge, ""), challenge, ""},
      {"a short answer", std::vector<std::uint8_t>(good.begin(), good.end() - 1), challenge, "A"},
  };
  for (const auto& c : cases) EXPECT_FALSE(VerifyGateAnswer(c.challenge, c.name, c.answer)) << c.what;
  // A key that cannot be read must end in a refusal, not in an exception.
  EXPECT_FALSE(VerifyGateAnswerWith(deploy::GateSignatureLabel, "not a key", challenge, "A", good));
}

TEST(MachineId, FormatAndDigest) {
  // MD5 of "[WD-WCC4E1234567][-1075053569][00-00-00-00-00-00]" is 7fea47e7da8c99ec520b77311963e147.
  EXPECT_EQ(MachineIdFrom("WD-WCC4E1234567", -1075053569), "DA8C99EC520B7731");
  // MD5 of "[][0][00-00-00-00-00-00]" is 3448561b2f859b3c10b3f562bd15ed14.
  EXPECT_EQ(MachineIdFrom("", 0), "2F859B3C10B3F562");
}

TEST(MachineId, StableOnThisMachine) {
  const std::string id = MakeMachineId();
  ASSERT_EQ(id.size(), 16u);
  for (char c : id) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << id;
  EXPECT_EQ(MakeMachineId(), id);
}

}  // namespace
}  // namespace client
