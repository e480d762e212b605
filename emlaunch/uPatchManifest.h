// The signed envelope E1SIG003 around the manifest E1MNF003, the byte encoders shared with
// the install journal, and the test whether an installed file matches its entry.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "emlaunch/uPatchFiles.h"

namespace emlaunch {

inline constexpr std::uint32_t MaxTextBytes = 4096;
inline constexpr std::uint32_t MaxManifestBytes = 8388608;
inline constexpr std::uint32_t MaxEnvelopeBytes = 8390656;
inline constexpr std::uint32_t MinSignatureBytes = 384;
inline constexpr std::uint32_t MaxSignatureBytes = 512;
inline constexpr std::uint32_t MaxEntries = 50000;
inline constexpr std::int64_t MaxFileBytes = 17179869184LL;
inline constexpr std::int64_t MaxTotalBytes = 1099511627776LL;
inline constexpr std::int64_t MaxLifetimeSeconds = 31708800;
inline constexpr std::int64_t ClockAllowanceSeconds = 600;
inline constexpr std::size_t MaxLaunchArgumentBytes = 2048;
inline constexpr std::size_t MaxNoticeBytes = 1024;
inline constexpr std::string_view EnvelopeMagic = "E1SIG003";
inline constexpr std::string_view ManifestMagic = "E1MNF003";
inline constexpr std::uint32_t ManifestSchema = 3;

// Little-endian writer into memory.
class TWriter {
 public:
  void WriteU32(std::uint32_t value);
  void WriteU8(std::uint8_t value);
  void WriteI64(std::int64_t value);
  void WriteBytes(std::span<const std::uint8_t> bytes);
  void WriteBytes(std::string_view bytes);
  void WriteText(std::string_view utf8);  // "Text too long", "Invalid UTF8"
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reader over bytes the caller keeps alive. Every read past the end: "Incomplete packet".
class TReader {
 public:
  explicit TReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::span<const std::uint8_t> ReadBytes(std::size_t count);
  std::uint32_t ReadU32();
  std::int64_t ReadI64();
  std::uint8_t ReadU8();
  std::string ReadText();  // "Invalid text size", "Invalid UTF8"
  void ExpectEnd() const;  // "Unexpected packet suffix"

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

bool IsValidUtf8(std::string_view bytes);

struct TEntry {
  std::string Path;    // UTF-8, '/' separators, relative to the client folder
  std::string Digest;  // 64 lower-case hex digits
  std::int64_t Size = 0;
  bool Mutable = false;  // installed when missing, content never compared
};

struct TManifest {
  std::string ApplicationId;
  std::string Channel;
  std::int64_t Version = 0;
  std::int64_t ValidFrom = 0;
  std::int64_t ValidUntil = 0;
  std::string GameExecutable;
  std::string LaunchArguments;
  std::array<std::string, 5> Notices;
  std::vector<TEntry> Entries;
  std::vector<std::uint8_t> Body;      // the signed manifest bytes
  std::vector<std::uint8_t> Envelope;  // the whole envelope as received

  const TEntry* FindEntry(std::string_view path) const;
};

void ValidateChannel(std::string_view channel);  // "CHANNEL must be traditional or simplified"
// Verifies the signature before anything of the body is read, then parses and validates.
std::unique_ptr<TManifest> LoadManifest(std::span<const std::uint8_t> envelope, std::string_view channel,
                                        bool checkTime);
// The body fields only (no signature, no rules beyond the table's); for tools and tests.
std::unique_ptr<TManifest> ParseManifestBody(std::span<const std::uint8_t> body);
void ValidateManifest(const TManifest& manifest, std::string_view channel, bool checkTime);

bool IsInstalled(const TPath& folder, const TEntry& entry);
void VerifyInstalled(const TPath& folder, const TManifest& manifest);

}  // namespace emlaunch
