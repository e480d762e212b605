/*
 * Wraps OpenSSL for hashing, hex text, random bytes, P-256 signatures, AES-256-GCM and RSA PKCS#1
 * v1.5 with SHA-256. Signature checks first build an EVP_PKEY from PEM or raw key bytes, then
 * check the signature size before verifying. Failures follow the direction of the work: verifying,
 * decrypting and parsing report false or nullopt, while signing, encrypting and random generation
 * throw CryptoError, as do the hash contexts. Those contexts are the one kind of state kept
 * between calls; the other functions create and release their OpenSSL objects within the call.
 */
#include "platform/Crypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace plat::Crypto {
namespace {

// These deleters let unique_ptr release each OpenSSL object with its own free function, so early
// returns and throws need no cleanup code.
struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* p) const { EVP_PKEY_CTX_free(p); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};
struct BioFree {
  void operator()(BIO* p) const { BIO_free(p); }
};
struct BnFree {
  void operator()(BIGNUM* p) const { BN_free(p); }
};
struct SigFree {
  void operator()(ECDSA_SIG* p) const { ECDSA_SIG_free(p); }
};
struct ParamBldFree {
  void operator()(OSSL_PARAM_BLD* p) const { OSSL_PARAM_BLD_free(p); }
};
struct ParamFree {
  void operator()(OSSL_PARAM* p) const { OSSL_PARAM_free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;
using Bio = std::unique_ptr<BIO, BioFree>;
using Bn = std::unique_ptr<BIGNUM, BnFree>;
using Sig = std::unique_ptr<ECDSA_SIG, SigFree>;

// Byte width of one P-256 coordinate and of each signature half, r and s. Raw points and
// signatures are cut at this offset, so shorter numbers must be padded to it.
constexpr std::size_t kEcCoord = 32;

// OpenSSL takes int lengths; anything larger is refused rather than truncated.
bool FitsInt(std::size_t n) { return n <= static_cast<std::size_t>(std::numeric_limits<int>::max()); }

// The memory BIO reads pem in place without copying it, which is enough because the key is fully
// parsed before the return. Text that does not parse as the requested kind gives a null key.
Pkey ReadPem(std::string_view pem, bool isPrivate) {
  if (!FitsInt(pem.size())) return nullptr;
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio) return nullptr;
  EVP_PKEY* key = isPrivate ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                            : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr);
  return Pkey(key);
}

// Accepts a null key, so callers can pass the result of a failed parse straight in. The curve is
// compared by OpenSSL's own name for P-256, prime256v1.
bool IsP256(EVP_PKEY* key) {
  if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_EC) return false;
  char group[64] = {};
  std::size_t len = 0;
  if (EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &len) != 1)
    return false;
  return std::string_view(group, len) == "prime256v1";
}

Pkey EcKeyFromPoint(Bytes point65) {
  // The const_casts are there because the OSSL_PARAM constructors take non-const pointers, though
  // the data is input here. Length 0 for the group name tells OpenSSL to measure the string
  // itself.
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, const_cast<char*>("prime256v1"), 0),
      OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, const_cast<std::uint8_t*>(point65.data()),
                                        point65.size()),
      OSSL_PARAM_construct_end()};
  PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  EVP_PKEY* key = nullptr;
  if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
      EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params) != 1)
    return nullptr;
  return Pkey(key);
}

// Accepts 04||X||Y, X||Y, or the "ECS1" blob; gives the 65-byte uncompressed point.
std::optional<std::vector<std::uint8_t>> NormalisePoint(Bytes raw) {
  // Starts with the uncompressed-point prefix, so the 64-byte and blob forms just append X||Y to
  // reach 65 bytes; the 65-byte form already has the prefix and replaces the content.
  std::vector<std::uint8_t> point{0x04};
  if (raw.size() == 65 && raw[0] == 0x04) {
    point.assign(raw.begin(), raw.end());
  } else if (raw.size() == 64) {
    point.insert(point.end(), raw.begin(), raw.end());
  } else if (raw.size() == 72 && raw[0] == 'E' && raw[1] == 'C' && raw[2] == 'S' && raw[3] == '1' &&
             raw[4] == 32 && raw[5] == 0 && raw[6] == 0 && raw[7] == 0) {
    // The header is 8 bytes: the four letters and the coordinate size 32 as a little-endian 32-bit
    // number. X||Y fills the other 64 of the 72 bytes.
    point.insert(point.end(), raw.begin() + 8, raw.end());
  } else {
    return std::nullopt;
  }
  return point;
}

// Re-encodes a fixed 64-byte r||s as the DER sequence that EVP_PKEY_verify expects. Reads 64 bytes
// unchecked, so the caller must have tested the size, as VerifyEcDigest does.
std::optional<std::vector<std::uint8_t>> RawToDer(Bytes rs) {
  Sig sig(ECDSA_SIG_new());
  if (!sig) return std::nullopt;
  BIGNUM* r = BN_bin2bn(rs.data(), kEcCoord, nullptr);
  BIGNUM* s = BN_bin2bn(rs.data() + kEcCoord, kEcCoord, nullptr);
  if (!r || !s || ECDSA_SIG_set0(sig.get(), r, s) != 1) {
    // ECDSA_SIG_set0 takes ownership of r and s only when it succeeds, so on this path both are
    // still ours. BN_free accepts null, which covers one failed conversion.
    BN_free(r);
    BN_free(s);
    return std::nullopt;
  }
  int len = i2d_ECDSA_SIG(sig.get(), nullptr);
  if (len <= 0) return std::nullopt;
  std::vector<std::uint8_t> der(static_cast<std::size_t>(len));
  // i2d_ECDSA_SIG advances the pointer it is given past the written bytes, so it gets a copy and
  // der keeps its start.
  std::uint8_t* p = der.data();
  if (i2d_ECDSA_SIG(sig.get(), &p) != len) return std::nullopt;
  return der;
}

// Shared end of both P-256 checks. A null key, another curve, a wrong size and a bad signature all
// give the same false.
bool VerifyEcDigest(EVP_PKEY* key, Bytes digest32, Bytes signature64) {
  if (!IsP256(key) || digest32.size() != 32 || signature64.size() != 64) return false;
  auto der = RawToDer(signature64);
  if (!der) return false;
  PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
  // EVP_PKEY_verify returns 0 or a negative number on failure, so success must be tested as == 1
  // and not as non-zero.
  return ctx && EVP_PKEY_verify_init(ctx.get()) == 1 &&
         EVP_PKEY_verify(ctx.get(), der->data(), der->size(), digest32.data(), digest32.size()) == 1;
}

// Both parts are unsigned big-endian numbers, so the exponent bytes 01 00 01 mean 65537 and
// leading zeros change nothing. Empty or zero parts give a null key.
Pkey RsaKeyFromParts(Bytes modulus, Bytes exponent) {
  if (modulus.empty() || exponent.empty() || !FitsInt(modulus.size()) || !FitsInt(exponent.size()))
    return nullptr;
  Bn n(BN_bin2bn(modulus.data(), static_cast<int>(modulus.size()), nullptr));
  Bn e(BN_bin2bn(exponent.data(), static_cast<int>(exponent.size()), nullptr));
  if (!n || !e || BN_is_zero(n.get()) || BN_is_zero(e.get())) return nullptr;
  std::unique_ptr<OSSL_PARAM_BLD, ParamBldFree> bld(OSSL_PARAM_BLD_new());
  if (!bld || OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1 ||
      OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1)
    return nullptr;
  // The builder refers to n and e until this call copies them into the parameter array, so both
  // numbers must still be alive here.
  std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(bld.get()));
  PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
  EVP_PKEY* key = nullptr;
  if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
      EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
    return nullptr;
  return Pkey(key);
}

// Gives the shortest big-endian form without leading zeros: 65537 becomes 01 00 01, and zero
// becomes an empty vector.
std::vector<std::uint8_t> BnBytes(const BIGNUM* bn) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(BN_num_bytes(bn)));
  BN_bn2bin(bn, out.data());
  return out;
}

// Takes the digest and starts the context again with the same algorithm, so after Finish a context
// can hash a new message. The length test ties the Digest type to the algorithm: a mismatched pair
// throws.
template <typename Digest>
Digest FinishMd(EVP_MD_CTX* ctx, const EVP_MD* md) {
  Digest d{};
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx, d.data(), &len) != 1 || len != d.size() ||
      EVP_DigestInit_ex(ctx, md, nullptr) != 1)
    throw CryptoError("digest output failure");
  return d;
}

// Hashes the file in 64 KiB pieces, so memory use does not grow with its size. nullopt means that
// the file could not be opened or read; digest errors still throw CryptoError.
template <typename Context, typename Digest>
std::optional<Digest> DigestOfFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  Context ctx;
  std::vector<std::uint8_t> buf(1 << 16);
  bool ok = true;
  for (;;) {
    std::size_t n = std::fread(buf.data(), 1, buf.size(), f);
    if (n) ctx.Update(buf.data(), n);
    // A short read means end of file or an error, and ferror tells which. A file of exactly 131072
    // bytes takes two full reads and then one of zero bytes that ends the loop.
    if (n < buf.size()) {
      ok = !std::ferror(f);
      break;
    }
  }
  std::fclose(f);
  if (!ok) return std::nullopt;
  return ctx.Finish();
}

}  // namespace

// Both streaming contexts share one shape: an EVP_MD_CTX bound to a fixed algorithm.
struct Sha256Context::Impl {
  // Null when the allocation fails; the constructor checks this and throws before the context can
  // be used.
  MdCtx ctx{EVP_MD_CTX_new()};
};
struct Md5Context::Impl {
  MdCtx ctx{EVP_MD_CTX_new()};
};

Sha256Context::Sha256Context() : impl_(std::make_unique<Impl>()) {
  if (!impl_->ctx || EVP_DigestInit_ex(impl_->ctx.get(), EVP_sha256(), nullptr) != 1)
    throw CryptoError("SHA-256 unavailable");
}
// Defined here because unique_ptr needs the complete Impl type to delete it, and the header cannot
// supply that.
Sha256Context::~Sha256Context() = default;
void Sha256Context::Update(Bytes data) { Update(data.data(), data.size()); }
void Sha256Context::Update(const void* data, std::size_t size) {
  // Empty input skips OpenSSL altogether, so a null pointer with size 0 is accepted and leaves the
  // digest unchanged.
  if (size && EVP_DigestUpdate(impl_->ctx.get(), data, size) != 1) throw CryptoError("SHA-256 input failure");
}
Sha256Digest Sha256Context::Finish() { return FinishMd<Sha256Digest>(impl_->ctx.get(), EVP_sha256()); }

Md5Context::Md5Context() : impl_(std::make_unique<Impl>()) {
  if (!impl_->ctx || EVP_DigestInit_ex(impl_->ctx.get(), EVP_md5(), nullptr) != 1)
    throw CryptoError("MD5 unavailable");
}
Md5Context::~Md5Context() = default;
void Md5Context::Update(Bytes data) { Update(data.data(), data.size()); }
void Md5Context::Update(const void* data, std::size_t size) {
  if (size && EVP_DigestUpdate(impl_->ctx.get(), data, size) != 1) throw CryptoError("MD5 input failure");
}
Md5Digest Md5Context::Finish() { return FinishMd<Md5Digest>(impl_->ctx.get(), EVP_md5()); }

Sha256Digest Sha256(Bytes data) {
  Sha256Context ctx;
  ctx.Update(data);
  return ctx.Finish();
}

Md5Digest Md5(Bytes data) {
  Md5Context ctx;
  ctx.Update(data);
  return ctx.Finish();
}

std::optional<Sha256Digest> Sha256OfFile(const std::string& path) {
  return DigestOfFile<Sha256Context, Sha256Digest>(path);
}
std::optional<Md5Digest> Md5OfFile(const std::string& path) {
  return DigestOfFile<Md5Context, Md5Digest>(path);
}

std::string HexLower(Bytes data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (std::uint8_t b : data) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

// Takes either letter case but no prefix or separators; one bad character or an odd length refuses
// the whole text. Empty text gives an empty vector, which differs from nullopt.
std::optional<std::vector<std::uint8_t>> HexDecode(std::string_view hex) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hex.size() % 2) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // For "1f" the digits are 1 and 15, and 1 << 4 | 15 gives 0x1F.
    out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
  }
  return out;
}

void RandomBytes(std::span<std::uint8_t> out) {
  // RAND_bytes takes an int count; fill large buffers piecewise.
  constexpr std::size_t kChunk = 1 << 20;
  // A buffer of 2.5 MiB is filled in pieces of 1, 1 and 0.5 MiB. The loop condition keeps done
  // below the size, so the subtraction cannot wrap; an empty span makes no call.
  for (std::size_t done = 0; done < out.size(); done += kChunk) {
    std::size_t n = std::min(kChunk, out.size() - done);
    if (RAND_bytes(out.data() + done, static_cast<int>(n)) != 1)
      throw CryptoError("random generator failure");
  }
}

std::vector<std::uint8_t> RandomBytes(std::size_t count) {
  std::vector<std::uint8_t> out(count);
  RandomBytes(std::span<std::uint8_t>(out));
  return out;
}

// CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not show how much of
// a guess matched. Lengths are compared first and a mismatch returns at once, so the length itself
// is not hidden. Two empty inputs are equal.
bool ConstantTimeEqual(Bytes a, Bytes b) {
  if (a.size() != b.size()) return false;
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool EcdsaP256VerifyDigest(std::string_view publicKeyPem, Bytes digest32, Bytes signature64) {
  Pkey key = ReadPem(publicKeyPem, false);
  // A PEM that did not parse leaves key null, which VerifyEcDigest turns into false.
  return VerifyEcDigest(key.get(), digest32, signature64);
}

bool EcdsaP256VerifyDigestRaw(Bytes publicKey, Bytes digest32, Bytes signature64) {
  auto point = NormalisePoint(publicKey);
  if (!point) return false;
  Pkey key = EcKeyFromPoint(*point);
  return VerifyEcDigest(key.get(), digest32, signature64);
}

std::optional<std::vector<std::uint8_t>> EcP256PublicPointFromPem(std::string_view publicKeyPem) {
  Pkey key = ReadPem(publicKeyPem, false);
  if (!IsP256(key.get())) return std::nullopt;
  // Room for 04||X||Y, which is 1 + 32 + 32 bytes and one of the forms EcdsaP256VerifyDigestRaw
  // accepts. A compressed point is 33 bytes and starts with 02 or 03, so the checks below refuse
  // it.
  std::vector<std::uint8_t> point(65);
  std::size_t len = 0;
  if (EVP_PKEY_get_octet_string_param(key.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size(), &len) !=
          1 ||
      len != 65 || point[0] != 0x04)
    return std::nullopt;
  return point;
}

// Signs the digest as given, without hashing it again, and returns r||s in the fixed layout that
// the verify functions take.
std::array<std::uint8_t, 64> EcdsaP256SignDigest(std::string_view privateKeyPem, Bytes digest32) {
  Pkey key = ReadPem(privateKeyPem, true);
  if (!IsP256(key.get())) throw CryptoError("not a P-256 private key");
  if (digest32.size() != 32) throw CryptoError("digest must be 32 bytes");
  PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  // The first EVP_PKEY_sign call, with a null buffer, reports the largest possible DER size; the
  // second sets len to the bytes really written. That second value bounds the parsing below, since
  // DER signatures vary in length.
  std::size_t len = 0;
  if (!ctx || EVP_PKEY_sign_init(ctx.get()) != 1 ||
      EVP_PKEY_sign(ctx.get(), nullptr, &len, digest32.data(), digest32.size()) != 1)
    throw CryptoError("ECDSA signing failure");
  std::vector<std::uint8_t> der(len);
  if (EVP_PKEY_sign(ctx.get(), der.data(), &len, digest32.data(), digest32.size()) != 1)
    throw CryptoError("ECDSA signing failure");
  const std::uint8_t* p = der.data();
  Sig sig(d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(len)));
  if (!sig) throw CryptoError("ECDSA signing failure");
  std::array<std::uint8_t, 64> raw{};
  // Left-pads each number to 32 bytes, so an r of 31 bytes gets a leading zero and s still starts
  // at offset 32. The get0 pointers stay owned by sig.
  if (BN_bn2binpad(ECDSA_SIG_get0_r(sig.get()), raw.data(), kEcCoord) != kEcCoord ||
      BN_bn2binpad(ECDSA_SIG_get0_s(sig.get()), raw.data() + kEcCoord, kEcCoord) != kEcCoord)
    throw CryptoError("ECDSA signing failure");
  return raw;
}

// Returns the plaintext only after the tag has matched; a wrong key, nonce, tag or aad gives
// nullopt, as does altered ciphertext.
std::optional<std::vector<std::uint8_t>> Aes256GcmDecrypt(Bytes key32, Bytes nonce12, Bytes ciphertext,
                                                          Bytes tag16, Bytes aad) {
  if (key32.size() != 32 || nonce12.size() != 12 || tag16.size() != 16 || !FitsInt(ciphertext.size()) ||
      !FitsInt(aad.size()))
    return std::nullopt;
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key32.data(), nonce12.data()) != 1)
    return std::nullopt;
  int len = 0;
  // A null output pointer marks the input as additional data: authenticated but not decrypted. It
  // must go in before the ciphertext and equal what was passed when encrypting.
  if (!aad.empty() &&
      EVP_DecryptUpdate(ctx.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) != 1)
    return std::nullopt;
  // The 16 extra bytes keep the buffer non-empty for an empty ciphertext, so the final call still
  // gets a real pointer. They are cut off by the resize.
  std::vector<std::uint8_t> plain(ciphertext.size() + 16);
  int total = 0;
  if (!ciphertext.empty()) {
    if (EVP_DecryptUpdate(ctx.get(), plain.data(), &len, ciphertext.data(),
                          static_cast<int>(ciphertext.size())) != 1)
      return std::nullopt;
    total = len;
  }
  // The expected tag must be set before EVP_DecryptFinal_ex, which does the comparison. Until it
  // succeeds the bytes in plain are unauthenticated, so a failure discards them.
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, 16, const_cast<std::uint8_t*>(tag16.data())) !=
          1 ||
      EVP_DecryptFinal_ex(ctx.get(), plain.data() + total, &len) != 1)
    return std::nullopt;
  plain.resize(static_cast<std::size_t>(total + len));
  return plain;
}

// The caller chooses the nonce and must not use it twice with the same key, because repetition
// breaks both the secrecy and the authentication of GCM. The nonce is not part of the result, so
// the caller has to keep it for decryption.
GcmSealed Aes256GcmEncrypt(Bytes key32, Bytes nonce12, Bytes plaintext, Bytes aad) {
  if (key32.size() != 32 || nonce12.size() != 12)
    throw CryptoError("AES-256-GCM needs a 32-byte key and 12-byte nonce");
  if (!FitsInt(plaintext.size()) || !FitsInt(aad.size())) throw CryptoError("AES-256-GCM input too large");
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key32.data(), nonce12.data()) != 1)
    throw CryptoError("AES-256-GCM unavailable");
  int len = 0;
  if (!aad.empty() &&
      EVP_EncryptUpdate(ctx.get(), nullptr, &len, aad.data(), static_cast<int>(aad.size())) != 1)
    throw CryptoError("AES-256-GCM failure");
  GcmSealed out;
  out.ciphertext.resize(plaintext.size() + 16);
  int total = 0;
  if (!plaintext.empty()) {
    if (EVP_EncryptUpdate(ctx.get(), out.ciphertext.data(), &len, plaintext.data(),
                          static_cast<int>(plaintext.size())) != 1)
      throw CryptoError("AES-256-GCM failure");
    total = len;
  }
  // The tag covers the whole message and exists only once the final call has run, so the order of
  // these two calls matters.
  if (EVP_EncryptFinal_ex(ctx.get(), out.ciphertext.data() + total, &len) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, out.tag.data()) != 1)
    throw CryptoError("AES-256-GCM failure");
  // GCM output is as long as its input: 100 bytes of plaintext use a buffer of 116 and leave 100
  // here.
  out.ciphertext.resize(static_cast<std::size_t>(total + len));
  return out;
}

bool RsaPkcs1Sha256Verify(Bytes modulus, Bytes exponent, Bytes message, Bytes signature) {
  Pkey key = RsaKeyFromParts(modulus, exponent);
  // A PKCS#1 signature is exactly as long as the modulus, so a 2048-bit key requires 256 bytes.
  // Shorter or longer ones are refused before any RSA work.
  if (!key || signature.size() != static_cast<std::size_t>(EVP_PKEY_get_size(key.get()))) return false;
  MdCtx ctx(EVP_MD_CTX_new());
  EVP_PKEY_CTX* pctx = nullptr;  // owned by ctx
  // EVP_DigestVerify hashes the message itself, so this function takes the full message and not
  // its digest.
  return ctx && EVP_DigestVerifyInit(ctx.get(), &pctx, EVP_sha256(), nullptr, key.get()) == 1 &&
         EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) == 1 &&
         EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
}

// For callers that already hold the SHA-256 digest; with the same key, the digest of a message
// gives the same answer as RsaPkcs1Sha256Verify on that message.
bool RsaPkcs1Sha256VerifyDigest(Bytes modulus, Bytes exponent, Bytes digest32, Bytes signature) {
  if (digest32.size() != 32) return false;
  Pkey key = RsaKeyFromParts(modulus, exponent);
  if (!key || signature.size() != static_cast<std::size_t>(EVP_PKEY_get_size(key.get()))) return false;
  PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
  // Naming SHA-256 makes OpenSSL expect the algorithm identifier that PKCS#1 v1.5 puts before the
  // digest; without it the padded content would be compared with the bare 32 bytes.
  return ctx && EVP_PKEY_verify_init(ctx.get()) == 1 &&
         EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) == 1 &&
         EVP_PKEY_CTX_set_signature_md(ctx.get(), EVP_sha256()) == 1 &&
         EVP_PKEY_verify(ctx.get(), signature.data(), signature.size(), digest32.data(), digest32.size()) ==
             1;
}

std::vector<std::uint8_t> RsaPkcs1Sha256Sign(std::string_view privateKeyPem, Bytes message) {
  Pkey key = ReadPem(privateKeyPem, true);
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) throw CryptoError("not an RSA private key");
  MdCtx ctx(EVP_MD_CTX_new());
  EVP_PKEY_CTX* pctx = nullptr;  // owned by ctx
  std::size_t len = 0;
  // Passing a null output asks for the signature size without signing; the second EVP_DigestSign
  // call does the work with the same context.
  if (!ctx || EVP_DigestSignInit(ctx.get(), &pctx, EVP_sha256(), nullptr, key.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &len, message.data(), message.size()) != 1)
    throw CryptoError("RSA signing failure");
  std::vector<std::uint8_t> sig(len);
  if (EVP_DigestSign(ctx.get(), sig.data(), &len, message.data(), message.size()) != 1)
    throw CryptoError("RSA signing failure");
  sig.resize(len);
  return sig;
}

std::optional<RsaPublicParts> RsaPublicPartsFromPem(std::string_view pem) {
  Pkey key = ReadPem(pem, false);
  // A private key PEM also contains the modulus and exponent, so it is tried when the text is not
  // a public key.
  if (!key) key = ReadPem(pem, true);
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) return std::nullopt;
  BIGNUM* n = nullptr;
  BIGNUM* e = nullptr;
  if (EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_RSA_N, &n) != 1 ||
      EVP_PKEY_get_bn_param(key.get(), OSSL_PKEY_PARAM_RSA_E, &e) != 1) {
    // The first call may have allocated n before the second failed; both pointers start as null,
    // so freeing them is valid either way.
    BN_free(n);
    BN_free(e);
    return std::nullopt;
  }
  // EVP_PKEY_get_bn_param allocated both numbers for the caller, and these owners free them after
  // BnBytes has copied the values out.
  Bn nOwner(n), eOwner(e);
  return RsaPublicParts{BnBytes(n), BnBytes(e)};
}

}  // namespace plat::Crypto
