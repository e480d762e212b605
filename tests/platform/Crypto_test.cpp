#include "platform/Crypto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace {

using namespace plat::Crypto;

std::vector<std::uint8_t> H(std::string_view hex) {
  auto v = HexDecode(hex);
  if (!v) ADD_FAILURE() << "bad hex in test: " << hex;
  return v.value_or(std::vector<std::uint8_t>{});
}

std::vector<std::uint8_t> Flip(std::vector<std::uint8_t> v, std::size_t at) {
  v.at(at) ^= 0x01;
  return v;
}

// A throw-away P-256 key made with the openssl command line for these tests only.
constexpr std::string_view kEcPrivatePem =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg+CKAu2F5Fy9bSfBp\n"
    "lSlxsyioOv3GNsLwQY2E5xZFep2hRANCAAQMGJPQo6soVpO0TJcRMJD9Ghhmjz+X\n"
    "iIcsE7sBYkRFahxT4U9Ndh04qbYV2WwR7nbzmE1urv6rWuAXqOlDATlI\n"
    "-----END PRIVATE KEY-----\n";
constexpr std::string_view kEcPublicPem =
    "-----BEGIN PUBLIC KEY-----\n"
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEDBiT0KOrKFaTtEyXETCQ/RoYZo8/\n"
    "l4iHLBO7AWJERWocU+FPTXYdOKm2FdlsEe5285hNbq7+q1rgF6jpQwE5SA==\n"
    "-----END PUBLIC KEY-----\n";
constexpr std::string_view kEcPoint =
    "040c1893d0a3ab285693b44c97113090fd1a18668f3f9788872c13bb016244456a1c53e14f4d761d38a9b615d96c11ee76f3984d"
    "6eaefeab5ae017a8e9430139"
    "48";
// SHA-256("gate challenge") and the CLI's signature of it, r||s.
constexpr std::string_view kEcDigest = "37d95dad2694e7ee4cca27451f9f0f4932d4d3c98e2222ea3d314bdb1694d2e7";
constexpr std::string_view kEcSignature =
    "e1a00c6680d702cede8742704177e12b4513c48962b3836532e6aa82b079c308"
    "df97c79752d45e719f83abb7c405e37218486c67c53e81f6bd55159b75391b77";

// A throw-away RSA-2048 key; signature of "manifest body" by "openssl dgst -sha256 -sign".
constexpr std::string_view kRsaPrivatePem =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIIEvQIBADANBgkqhkiG9w0BAQEFAASCBKcwggSjAgEAAoIBAQDjWwhKVeVrnwPV\n"
    "hd8LKpbZwhdVVHLFRuhMTmXiMlnky+wvumzYZ1TCl9euRytcKAjfN3sWQ8vPwf2o\n"
    "zHtEw69anwbzzKp/YJGFRzBGZXRhG3O6wKNR5Fb72J35ADdJwoVzNyVz2UdR3TKI\n"
    "bA1T2OZziiDNFQb9yuQ6pJwol9ie3rOxjxqvaEBoD3tDRV99/yw2OQsCyr4cx3gX\n"
    "59kIvgWDX90aVbMPkJ4Onzwec6v5zUmEKnmtnwcKu5Dcvt1BzcCG8oAyIkqYdbO9\n"
    "qEQgdAMQsz29khdO5o/DopcSeGbUnCxSM9Alv7It4C6+qhpqFsy09vZY1j3hp6Za\n"
    "nyDOxdaRAgMBAAECggEAAhKi5TaaRFxrRweU7H+jZ3HXD56Y+0Z1uLhgQmsuGaFo\n"
    "UlkTQ/fRNIL44uxgL1NoHUzesOnGUmsU2nSezRYxo5Relltv1IB3Yy0uef3TzUzY\n"
    "RcQa2RTJXDtx2ULQvjnpSI8gpsk81ri7DLZber+3/iasvOHrseWnJge5Kr+TqIMf\n"
    "3ptUFfp6Pv5NPITresqwzdCrlF6WXlFx+4tV4tr2aXY5TF4lJfs8NkAUMrjptPjY\n"
    "nXJUUVuhab56HGooK66TAfEaRne3VVL+20WG0baIN2E+gyZwEnHd8l0+rOJnLw2r\n"
    "/hd0+SgtF9Yxsocsbt5FLy1zBcztsAizZPcabD+wYQKBgQD4nf8dAh7SkUBJKo17\n"
    "Kes60NDsjvolOGeTGWhP4EfQP91BQKFcLRPmdK+Wr2DIMLN8UTWLt1MUkawuOmVS\n"
    "krGrr/jWNJw2DR+f/8e5j5poWYB2Sk3p34t9ua46+YN7pnBXNYbTU1KIpfNerH+V\n"
    "SWKr/gzqqUBdNiQnL58yiPXsCQKBgQDqG2drcX2an/JxzGMPFTya2KvcBnzyeqB2\n"
    "PmpbcjhlfziW4kw3+2MkOFa2A7LyZvZqvnEROqgplSu5qATizMg85KNzwtRbpmbs\n"
    "bIV004m6dXKqJYYQWb67ZH1yiS1x8nbKt15Wv4KxIWboLu17eDwjhZXE4mDBMeGS\n"
    "l2YqGutISQKBgD7c3FO+ZILDnWiirNF2oPbnM9yMrm1Y3L+SDhEcWawracuFBwfi\n"
    "kgSUfo1wXN1hixClDA/+07AAwXOS6mm9k9Ugkp++/7yfBt8S8rJVwCogb135ncfD\n"
    "8WZh288npfpO9FrouuWWTOkmZOoMXdomix+IBkYTc6Xd+bg6z1sczGnZAoGATWW/\n"
    "/FqqHwvQWOUsvtjTj5Igx35xoqz+Dfm2qgMKOCwmZmPstPlsnpXtvQFeERwPTd0m\n"
    "fn65B/5kVV4CN4Vikhc5HtWD5cUO9A0w1h31w+p+fVgoiZFSKJwhiVNm7ewub/jN\n"
    "vLpWF/+mCQ8yvoZSw5+vk0cQm+7E1/Ur9rGtpdkCgYEAjkFc+hS9G17DBvt95tMJ\n"
    "Cfi3Zy2dIVu3fx7dDpSGYhE4GTDc+xw8bfsYlB+Znc8tURs03TMmk2eyveIupcMb\n"
    "xoTt153IiCI5Ax/VvvPgDlco2Ibn1+ycX53ief6HQdz/mDzpuP52om44/KtDknGH\n"
    "p+ZBDl+qej0z/pmOyfaoYBM=\n"
    "-----END PRIVATE KEY-----\n";
constexpr std::string_view kRsaModulus =
    "e35b084a55e56b9f03d585df0b2a96d9c217555472c546e84c4e65e23259e4cbec2fba6cd86754c297d7ae472b5c2808df37"
    "7b1643cbcfc1fda8cc7b44c3af5a9f06f3ccaa7f6091854730466574611b73bac0a351e456fbd89df9003749c28573372573"
    "d94751dd32886c0d53d8e6738a20cd1506fdcae43aa49c2897d89edeb3b18f1aaf6840680f7b43455f7dff2c36390b02cabe"
    "1cc77817e7d908be05835fdd1a55b30f909e0e9f3c1e73abf9cd49842a79ad9f070abb90dcbedd41cdc086f28032224a9875"
    "b3bda84420740310b33dbd92174ee68fc3a297127866d49c2c5233d025bfb22de02ebeaa1a6a16ccb4f6f658d63de1a7a65a"
    "9f20cec5d691";
constexpr std::string_view kRsaSignature =
    "25306011d96c0981a11661a0c2e1987fd5d65c826c77cfec2123f68e427a31e3e9134b6b25cddecc77d7bcc565d9bcffc39a"
    "7cc30b599e5505794063fc61ee1df04b136c5a01c85c1cd1a54d9e99e27e1adc1e0a8f1c19695cdcccd43594087fe8c14fa9"
    "7091b0b858885ee25d9b5ec7f0ed00428bcb122f86338ac4f7800dd5472a57f7da318c1ec710fd15f040f45e04799bb2cf5d"
    "255c9d557f372316f03aa236656e5fc10b360d987c11499a0cb8246c15a6c22053a5e51cd806a05bd647265246026ca616e2"
    "84d0a4dccaff2fd56ad18e8d46d0bdaec66c6e32910e05145877d04fd69fb2a94e8ca5c9704e53496dc85343dd3b177b01fa"
    "ad4657d370bf";

TEST(CryptoHash, KnownDigests) {
  struct Case {
    std::string input;
    std::string_view sha256, md5;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
       "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
       "900150983cd24fb0d6963f7d28e17f72"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
       "7707d6ae4e027c70eea2a935c2296f21"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HexLower(Sha256(AsBytes(c.input))), c.sha256) << c.input.size();
    EXPECT_EQ(HexLower(Md5(AsBytes(c.input))), c.md5) << c.input.size();
  }
}

TEST(CryptoHash, StreamingMatchesOneShotAndRestartsAfterFinish) {
  std::vector<std::uint8_t> data(100003);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 131 + 7);
  Sha256Context sha;
  Md5Context md5;
  for (std::size_t pos = 0, step = 1; pos < data.size(); pos += step, step = step * 3 % 7919 + 1) {
    std::size_t n = std::min(step, data.size() - pos);
    sha.Update(data.data() + pos, n);
    md5.Update(Bytes(data).subspan(pos, n));
  }
  EXPECT_EQ(sha.Finish(), Sha256(data));
  EXPECT_EQ(md5.Finish(), Md5(data));
  EXPECT_EQ(HexLower(sha.Finish()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  sha.Update(AsBytes("abc"));
  EXPECT_EQ(HexLower(sha.Finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(CryptoHash, FilesAreHashedWholeAndMissingFilesGiveNothing) {
  eontest::TempDir dir;
  const std::string path = dir.File("hash-input.bin");
  std::string content(200000, 'x');
  content += "tail";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
  }
  EXPECT_EQ(Sha256OfFile(path), Sha256(AsBytes(content)));
  EXPECT_EQ(Md5OfFile(path), Md5(AsBytes(content)));
  EXPECT_FALSE(Sha256OfFile(path + ".missing"));
  EXPECT_FALSE(Md5OfFile(dir.File("no-such-dir/x")));
}

TEST(CryptoHex, DecodeAcceptsBothCasesAndRefusesJunk) {
  EXPECT_EQ(HexDecode("00ffA5"), (std::vector<std::uint8_t>{0x00, 0xff, 0xa5}));
  EXPECT_EQ(HexDecode(""), std::vector<std::uint8_t>{});
  for (std::string_view bad : {"0", "0g", "zz", " 00", "0x00"}) EXPECT_FALSE(HexDecode(bad)) << bad;
  const std::uint8_t bytes[] = {0x01, 0xab, 0xff};
  EXPECT_EQ(HexLower(bytes), "01abff");
}

TEST(CryptoRandom, FillsBuffersAndDiffersBetweenCalls) {
  auto a = RandomBytes(64), b = RandomBytes(64);
  EXPECT_EQ(a.size(), 64u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(RandomBytes(0).empty());
}

TEST(CryptoCompare, ConstantTimeEqual) {
  const std::uint8_t a[] = {1, 2, 3}, b[] = {1, 2, 3}, c[] = {1, 2, 4}, d[] = {1, 2};
  EXPECT_TRUE(ConstantTimeEqual(a, b));
  EXPECT_FALSE(ConstantTimeEqual(a, c));
  EXPECT_FALSE(ConstantTimeEqual(a, d));
  EXPECT_TRUE(ConstantTimeEqual(Bytes{}, Bytes{}));
}

TEST(CryptoEcdsa, VerifiesAnOutsideSignatureInEveryKeyForm) {
  const auto digest = H(kEcDigest), sig = H(kEcSignature), point = H(kEcPoint);
  std::vector<std::uint8_t> bare(point.begin() + 1, point.end());
  std::vector<std::uint8_t> blob = {'E', 'C', 'S', '1', 32, 0, 0, 0};
  blob.insert(blob.end(), bare.begin(), bare.end());

  EXPECT_TRUE(EcdsaP256VerifyDigest(kEcPublicPem, digest, sig));
  EXPECT_TRUE(EcdsaP256VerifyDigestRaw(point, digest, sig));
  EXPECT_TRUE(EcdsaP256VerifyDigestRaw(bare, digest, sig));
  EXPECT_TRUE(EcdsaP256VerifyDigestRaw(blob, digest, sig));
  EXPECT_EQ(EcP256PublicPointFromPem(kEcPublicPem), point);
}

TEST(CryptoEcdsa, RefusesTamperedOrMalformedInput) {
  const auto digest = H(kEcDigest), sig = H(kEcSignature), point = H(kEcPoint);
  std::vector<std::uint8_t> badBlob = {'E', 'C', 'S', '2', 32, 0, 0, 0};
  badBlob.insert(badBlob.end(), point.begin() + 1, point.end());
  std::vector<std::uint8_t> offCurve = point;
  offCurve[64] ^= 1;
  const std::vector<std::uint8_t> zeroSig(64, 0);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> key, digest, sig;
  } cases[] = {
      {"digest byte", point, Flip(digest, 0), sig},
      {"r byte", point, digest, Flip(sig, 5)},
      {"s byte", point, digest, Flip(sig, 63)},
      {"zero signature", point, digest, zeroSig},
      {"short signature", point, digest, std::vector<std::uint8_t>(sig.begin(), sig.end() - 1)},
      {"short digest", point, std::vector<std::uint8_t>(digest.begin(), digest.end() - 1), sig},
      {"point off the curve", offCurve, digest, sig},
      {"blob magic", badBlob, digest, sig},
      {"empty key", {}, digest, sig},
  };
  for (const auto& c : cases) EXPECT_FALSE(EcdsaP256VerifyDigestRaw(c.key, c.digest, c.sig)) << c.name;
  EXPECT_FALSE(EcdsaP256VerifyDigest("not a key", digest, sig));
  EXPECT_FALSE(EcdsaP256VerifyDigest(kEcPrivatePem, digest, sig));  // a private key is not read as public
  EXPECT_FALSE(EcP256PublicPointFromPem(kRsaPrivatePem));
}

TEST(CryptoEcdsa, SignaturesOfOurOwnVerifyAndKeepTheirLeadingZeros) {
  // Sign until r or s starts with a zero byte (about one signature in 128), which the
  // raw form must keep as padding.
  bool sawShortValue = false;
  for (int i = 0; i < 3000 && !sawShortValue; ++i) {
    const std::string msg = "challenge " + std::to_string(i);
    const auto digest = Sha256(AsBytes(msg));
    const auto sig = EcdsaP256SignDigest(kEcPrivatePem, digest);
    ASSERT_TRUE(EcdsaP256VerifyDigest(kEcPublicPem, digest, sig)) << i;
    ASSERT_FALSE(EcdsaP256VerifyDigest(kEcPublicPem, Sha256(AsBytes(msg + ".")), sig)) << i;
    sawShortValue = sig[0] == 0 || sig[32] == 0;
  }
  EXPECT_TRUE(sawShortValue);
  EXPECT_THROW(EcdsaP256SignDigest(kEcPublicPem, H(kEcDigest)), CryptoError);
  EXPECT_THROW(EcdsaP256SignDigest(kRsaPrivatePem, H(kEcDigest)), CryptoError);
  EXPECT_THROW(EcdsaP256SignDigest(kEcPrivatePem, H("00")), CryptoError);
}

TEST(CryptoAesGcm, PublishedVectors) {
  struct Case {
    std::string_view key, nonce, plain, aad, cipher, tag;
  } cases[] = {
      {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "", "",
       "", "530f8afbc74536b9a963b4f1c4cb738b"},
      {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
       "00000000000000000000000000000000", "", "cea7403d4d606b6e074ec5d3baf39d18",
       "d0d1c8a799996bf0265b98b5d48ab919"},
      {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
       "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16ae"
       "df5"
       "aa0de657ba637b39",
       "feedfacedeadbeeffeedfacedeadbeefabaddad2",
       "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61"
       "e63"
       "93ba7a0abcc9f662",
       "76fc6ece0f4e1768cddf8853bb2d551b"},
  };
  for (const auto& c : cases) {
    const auto key = H(c.key), nonce = H(c.nonce), plain = H(c.plain), aad = H(c.aad);
    const auto sealed = Aes256GcmEncrypt(key, nonce, plain, aad);
    EXPECT_EQ(HexLower(sealed.ciphertext), c.cipher);
    EXPECT_EQ(HexLower(sealed.tag), c.tag);
    EXPECT_EQ(Aes256GcmDecrypt(key, nonce, H(c.cipher), H(c.tag), aad), plain) << c.tag;
  }
}

TEST(CryptoAesGcm, DecryptRefusesAnyChangeAndWrongSizes) {
  const auto key = H("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
  const auto nonce = H("cafebabefacedbaddecaf888"), aad = H("feedface");
  const auto plain = H("00112233445566778899aabbccddeeff0011");
  const auto sealed = Aes256GcmEncrypt(key, nonce, plain, aad);
  const std::vector<std::uint8_t> tag(sealed.tag.begin(), sealed.tag.end());
  ASSERT_EQ(Aes256GcmDecrypt(key, nonce, sealed.ciphertext, tag, aad), plain);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> key, nonce, cipher, tag, aad;
  } cases[] = {
      {"cipher byte", key, nonce, Flip(sealed.ciphertext, 17), tag, aad},
      {"tag byte", key, nonce, sealed.ciphertext, Flip(tag, 0), aad},
      {"nonce byte", key, Flip(nonce, 11), sealed.ciphertext, tag, aad},
      {"key byte", Flip(key, 31), nonce, sealed.ciphertext, tag, aad},
      {"aad byte", key, nonce, sealed.ciphertext, tag, Flip(aad, 3)},
      {"aad missing", key, nonce, sealed.ciphertext, tag, {}},
      {"cut cipher", key, nonce,
       std::vector<std::uint8_t>(sealed.ciphertext.begin(), sealed.ciphertext.end() - 1), tag, aad},
      {"short key", std::vector<std::uint8_t>(key.begin(), key.end() - 1), nonce, sealed.ciphertext, tag,
       aad},
      {"long nonce", key, H("cafebabefacedbaddecaf88800"), sealed.ciphertext, tag, aad},
      {"short tag", key, nonce, sealed.ciphertext, std::vector<std::uint8_t>(tag.begin(), tag.end() - 4),
       aad},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(Aes256GcmDecrypt(c.key, c.nonce, c.cipher, c.tag, c.aad)) << c.name;
  EXPECT_THROW(Aes256GcmEncrypt(H("00"), nonce, plain), CryptoError);
}

TEST(CryptoRsa, VerifiesOutsideSignatureAndSignsIdentically) {
  const auto n = H(kRsaModulus), e = H("010001"), sig = H(kRsaSignature);
  const auto msg = AsBytes("manifest body");
  EXPECT_TRUE(RsaPkcs1Sha256Verify(n, e, msg, sig));
  EXPECT_TRUE(RsaPkcs1Sha256VerifyDigest(n, e, Sha256(msg), sig));
  // PKCS#1 v1.5 is deterministic, so our signer must give the same bytes.
  EXPECT_EQ(RsaPkcs1Sha256Sign(kRsaPrivatePem, msg), sig);
  auto parts = RsaPublicPartsFromPem(kRsaPrivatePem);
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->modulus, n);
  EXPECT_EQ(parts->exponent, e);
  // Leading zero bytes in the key parts are harmless.
  std::vector<std::uint8_t> n0 = {0, 0}, e0 = {0, 1, 0, 1};
  n0.insert(n0.end(), n.begin(), n.end());
  EXPECT_TRUE(RsaPkcs1Sha256Verify(n0, e0, msg, sig));
}

TEST(CryptoRsa, RefusesTamperedOrMalformedInput) {
  const auto n = H(kRsaModulus), e = H("010001"), sig = H(kRsaSignature);
  const auto msg = H("6d616e6966657374206d6f6479");  // "manifest body" with one letter changed
  const auto good = AsBytes("manifest body");
  const std::vector<std::uint8_t> goodMsg(good.begin(), good.end());
  std::vector<std::uint8_t> longSig = {0};
  longSig.insert(longSig.end(), sig.begin(), sig.end());
  struct Case {
    const char* name;
    std::vector<std::uint8_t> n, e, msg, sig;
  } cases[] = {
      {"message byte", n, e, msg, sig},
      {"signature first byte", n, e, goodMsg, Flip(sig, 0)},
      {"signature last byte", n, e, goodMsg, Flip(sig, sig.size() - 1)},
      {"modulus byte", Flip(n, 100), e, goodMsg, sig},
      {"exponent 3", n, H("03"), goodMsg, sig},
      {"signature padded with a zero", n, e, goodMsg, longSig},
      {"short signature", n, e, goodMsg, std::vector<std::uint8_t>(sig.begin() + 1, sig.end())},
      {"empty modulus", {}, e, goodMsg, sig},
      {"empty exponent", n, {}, goodMsg, sig},
      {"zero exponent", n, H("00"), goodMsg, sig},
  };
  for (const auto& c : cases) EXPECT_FALSE(RsaPkcs1Sha256Verify(c.n, c.e, c.msg, c.sig)) << c.name;
  EXPECT_FALSE(RsaPkcs1Sha256VerifyDigest(n, e, Sha256(msg), sig));
  EXPECT_FALSE(RsaPkcs1Sha256VerifyDigest(n, e, H("00"), sig));
  EXPECT_THROW(RsaPkcs1Sha256Sign(kEcPrivatePem, good), CryptoError);
  EXPECT_FALSE(RsaPublicPartsFromPem(kEcPublicPem));
}

TEST(CryptoBase64, RoundTripsAndKnownValues) {
  struct Case {
    std::string_view plain, encoded;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(AsBytes(c.plain)), c.encoded);
    auto d = Base64Decode(c.encoded);
    ASSERT_TRUE(d) << c.encoded;
    EXPECT_EQ(std::string(d->begin(), d->end()), c.plain);
  }
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(Base64Decode(Base64Encode(all)), all);
  EXPECT_EQ(Base64Encode(H("fbff")), "+/8=");
}

TEST(CryptoBase64, StrictRefusalsAndWhitespaceFlag) {
  for (std::string_view bad : std::initializer_list<std::string_view>{
           "Zg", "Zg=", "Zg===", "Z===", "====", "Zm9v=", "Zm=v", "=Zm9", "Zm9v Yg==", "Zm9v\nYg==", "Zm9-",
           "Zm9_", "Zh==", "Zm9=", std::string_view("Zm\0v", 4)})
    EXPECT_FALSE(Base64Decode(bad)) << bad;
  auto d = Base64Decode(" Zm9v\r\n\tYmFy\n", true);
  ASSERT_TRUE(d);
  EXPECT_EQ(std::string(d->begin(), d->end()), "foobar");
  EXPECT_FALSE(Base64Decode("Zm9v Y", true));
  EXPECT_FALSE(Base64Decode("Zm9v\vYmFy", true));
}

}  // namespace
