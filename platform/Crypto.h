// Hashes, random bytes, signatures, AES-GCM and base64 on OpenSSL 3 (EVP only).
// Verification calls answer yes or no and never throw for bad input: a malformed key,
// a wrong length or a mismatch all give false. Calls that must produce something
// (hashing, random bytes, signing, encrypting) throw CryptoError when the library fails.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plat::Crypto {

// A failure of the cryptographic library itself (or unusable arguments to a producing call).
class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using Sha256Digest = std::array<std::uint8_t, 32>;
using Md5Digest = std::array<std::uint8_t, 16>;
using Bytes = std::span<const std::uint8_t>;

// Views a byte string (code-page text, PEM, ...) as bytes.
inline Bytes AsBytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

Sha256Digest Sha256(Bytes data);
Md5Digest Md5(Bytes data);

// Streaming hash for large files. Finish returns the digest and starts the context afresh.
class Sha256Context {
 public:
  Sha256Context();
  ~Sha256Context();
  Sha256Context(const Sha256Context&) = delete;
  Sha256Context& operator=(const Sha256Context&) = delete;
  void Update(Bytes data);
  void Update(const void* data, std::size_t size);
  Sha256Digest Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class Md5Context {
 public:
  Md5Context();
  ~Md5Context();
  Md5Context(const Md5Context&) = delete;
  Md5Context& operator=(const Md5Context&) = delete;
  void Update(Bytes data);
  void Update(const void* data, std::size_t size);
  Md5Digest Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Digest of a whole file read in chunks; nullopt when the file cannot be opened or read.
std::optional<Sha256Digest> Sha256OfFile(const std::string& path);
std::optional<Md5Digest> Md5OfFile(const std::string& path);

// Lower-case hexadecimal, two digits per byte.
std::string HexLower(Bytes data);
// Even number of hex digits (either case) to bytes; nullopt on anything else.
std::optional<std::vector<std::uint8_t>> HexDecode(std::string_view hex);

// Fills the buffer from the system's secure generator; throws CryptoError on failure.
void RandomBytes(std::span<std::uint8_t> out);
std::vector<std::uint8_t> RandomBytes(std::size_t count);

// True when a and b have the same length and content; time depends only on the length.
bool ConstantTimeEqual(Bytes a, Bytes b);

// ECDSA P-256 over a 32-byte digest (no further hashing). The signature is raw r||s,
// 32 bytes each, big-endian. A key that is not a P-256 public key gives false.
bool EcdsaP256VerifyDigest(std::string_view publicKeyPem, Bytes digest32, Bytes signature64);
// Same with a raw key: the 65-byte uncompressed point (04 || X || Y), the bare 64-byte X || Y,
// or the 72-byte blob "ECS1", length 32 (little-endian), X, Y.
bool EcdsaP256VerifyDigestRaw(Bytes publicKey, Bytes digest32, Bytes signature64);
// The uncompressed 65-byte point of a PEM P-256 public key; nullopt when it is not one.
std::optional<std::vector<std::uint8_t>> EcP256PublicPointFromPem(std::string_view publicKeyPem);
// Signs a 32-byte digest with a PEM P-256 private key (PKCS#8 or SEC1); raw r||s.
// Throws CryptoError for a bad key or digest. For tools only: nothing shipped holds a private key.
std::array<std::uint8_t, 64> EcdsaP256SignDigest(std::string_view privateKeyPem, Bytes digest32);

// AES-256-GCM with a 12-byte nonce and a 16-byte tag. Decrypt gives nullopt when the key,
// nonce or tag has the wrong size or the tag does not authenticate the data.
std::optional<std::vector<std::uint8_t>> Aes256GcmDecrypt(Bytes key32, Bytes nonce12, Bytes ciphertext,
                                                          Bytes tag16, Bytes aad = {});
struct GcmSealed {
  std::vector<std::uint8_t> ciphertext;
  std::array<std::uint8_t, 16> tag{};
};
// Throws CryptoError for wrong key or nonce sizes.
GcmSealed Aes256GcmEncrypt(Bytes key32, Bytes nonce12, Bytes plaintext, Bytes aad = {});

// RSASSA-PKCS1-v1_5 with SHA-256. The key is given as big-endian modulus and exponent
// (leading zero bytes allowed); the signature is big-endian and must be as long as the modulus.
// Any malformed key or signature gives false.
bool RsaPkcs1Sha256Verify(Bytes modulus, Bytes exponent, Bytes message, Bytes signature);
// Same over a SHA-256 digest the caller already computed.
bool RsaPkcs1Sha256VerifyDigest(Bytes modulus, Bytes exponent, Bytes digest32, Bytes signature);
// Signs the message with a PEM RSA private key; big-endian signature of the modulus' length.
// Throws CryptoError for a bad key. For tools only.
std::vector<std::uint8_t> RsaPkcs1Sha256Sign(std::string_view privateKeyPem, Bytes message);
// Big-endian modulus and exponent of a PEM RSA key (public or private); nullopt when not RSA.
struct RsaPublicParts {
  std::vector<std::uint8_t> modulus;
  std::vector<std::uint8_t> exponent;
};
std::optional<RsaPublicParts> RsaPublicPartsFromPem(std::string_view pem);

// Standard base64 (RFC 4648 alphabet, '=' padding required to a multiple of 4).
// Strict: any other character, misplaced or missing padding, or non-zero bits left over
// in the last symbol fail. With allowWhitespace, space, tab, CR and LF are skipped anywhere.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text, bool allowWhitespace = false);
std::string Base64Encode(Bytes data);

}  // namespace plat::Crypto
