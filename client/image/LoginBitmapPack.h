// "bmps.dat": the encrypted pack of login, intro and selection pictures, and the "bmps:" names
// that refer to its entries wherever a bitmap file name is accepted.
#pragma once
#include "client/text/EStreamError.h"
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace client {

struct TPackImage {
  std::string Name;  // code page 950 bytes
  std::int32_t Offset = 0;
  std::int32_t Size = 0;
};

inline constexpr std::size_t PackHeaderSize = 36;         // magic, nonce, tag
inline constexpr std::size_t PackMaxFileSize = 33554432;  // 32 MiB
inline constexpr std::int32_t PackMaxEntries = 1024;
inline constexpr std::int32_t PackMaxNameLength = 512;

// The decrypted pack and its validated directory.
struct TDecodedPack {
  std::vector<std::uint8_t> Data;
  std::vector<TPackImage> Entries;
};

// Checks size and magic, decrypts and parses a whole "bmps.dat"; raises EStreamError with the
// pack's messages.
TDecodedPack DecodePackFile(std::span<const std::uint8_t> aFile, std::span<const std::uint8_t> aKey);
// Validates decrypted contents and lists their entries; raises EStreamError.
std::vector<TPackImage> ParsePackContents(std::span<const std::uint8_t> aPlain);

// For the tools: builds a pack file from named bitmap files (names are code page 950 bytes).
struct TPackSource {
  std::string Name;
  std::vector<std::uint8_t> Data;
};
std::vector<std::uint8_t> EncodePackFile(std::span<const TPackSource> aEntries,
                                         std::span<const std::uint8_t> aKey,
                                         std::span<const std::uint8_t> aNonce12);

// Case-insensitive for single-byte letters only; both bytes of a double-byte character must
// match exactly (their trail bytes may look like ASCII letters).
bool SamePackName(std::string_view a, std::string_view b);

// The pack file, loaded once on first lookup; a failed load leaves it unloaded so the next
// lookup tries again.
class TLoginBitmapPack {
 public:
  TLoginBitmapPack(std::string aFileName, std::span<const std::uint8_t> aKey);

  bool Loaded() const { return loaded_; }
  void Load();  // raises EStreamError
  // The entry for a name without the prefix; falls back to the name's code page 936 spelling.
  // Null when none matches. Loads the pack when needed.
  const TPackImage* FindEntry(std::string_view aEntryName);
  // A copy of the entry's bytes; raises "Bitmap missing from bmps.dat: <aFullName>" when absent.
  std::vector<std::uint8_t> OpenEntry(std::string_view aEntryName, std::string_view aFullName);
  void Unload();

 private:
  const TPackImage* Lookup(std::string_view aEntryName) const;

  std::string fileName_;
  std::vector<std::uint8_t> key_;
  bool loaded_ = false;
  TDecodedPack pack_;
};

// The client's pack: "bmps.dat" in the current folder with the build's pack key.
TLoginBitmapPack& LoginBitmapPack();

// True when aName begins with "bmps:" in any case.
bool IsPackName(std::string_view aName);
// For a pack name, whether the pack holds the entry (loading it; pack errors propagate);
// otherwise whether the file exists.
bool PackFileExists(const std::string& aName);
// A copy of the entry's bytes for a pack name; raises EStreamError.
std::vector<std::uint8_t> OpenPackEntry(const std::string& aName);

}  // namespace client
