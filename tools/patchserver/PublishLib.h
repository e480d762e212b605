// Writes what the updater reads: manifests (E1MNF003), signed envelopes (E1SIG003) and the
// server folder the patch server serves.
//
// Server folder layout:
//   <root>/<channel>.eup        the signed envelope of each published channel
//   <root>/files/<sha256 hex>   every file's content, named by its lower-case digest
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct TPublishEntry {
  std::string path;    // UTF-8, '/' separators
  std::string digest;  // 64 lower-case hex digits
  std::int64_t size = 0;
  std::uint8_t flags = 0;  // 0 ordinary, 1 mutable; other values only for hostile tests
};

struct TManifestFields {
  std::string applicationId;
  std::string channel;
  std::int64_t version = 1;
  std::int64_t validFrom = 0;
  std::int64_t validUntil = 0;
  std::string gameExecutable = "Client.exe";
  std::string launchArguments;
  std::array<std::string, 5> notices;
  std::vector<TPublishEntry> entries;
  std::uint32_t schema = 3;  // anything but 3 only for hostile tests
};

// The manifest body exactly as given: no rule is checked, so tests can build broken ones.
std::vector<std::uint8_t> EncodeManifest(const TManifestFields& fields);
// Envelope around a body and a signature (no check of either).
std::vector<std::uint8_t> EncodeEnvelope(std::span<const std::uint8_t> body,
                                         std::span<const std::uint8_t> signature);
// RSA PKCS#1 v1.5 SHA-256 signature of the body with a PEM private key.
std::vector<std::uint8_t> SignBody(std::span<const std::uint8_t> body, std::string_view privateKeyPem);
// Encodes, signs and wraps.
std::vector<std::uint8_t> SignedEnvelope(const TManifestFields& fields, std::string_view privateKeyPem);

// PEM text of a private key file; throws std::runtime_error when unreadable.
std::string ReadKeyFile(const std::string& path);

// Every regular file under folder (sorted by path, links refused), hashed; paths whose
// name is in `mutablePaths` (exact) get flag 1. Internal ".patch*" entries are skipped.
std::vector<TPublishEntry> ScanClientFolder(const std::string& folder,
                                            const std::vector<std::string>& mutablePaths);

// Writes <root>/<channel>.eup and copies each entry's content from the client folder to
// <root>/files/<digest> (kept when already present).
void LayoutServerFolder(const std::string& root, const std::string& channel,
                        std::span<const std::uint8_t> envelope, const std::string& clientFolder,
                        const std::vector<TPublishEntry>& entries);

}  // namespace tools
