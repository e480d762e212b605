/*
 * Reads, searches and builds an encrypted pack of bitmap files. A pack is a 36-byte header
 * followed by AES-256-GCM ciphertext; the plaintext holds an entry count, then two lengths, a name
 * and data for each entry. Lookups by prefixed name go through one shared object, which decodes
 * the whole file on first need and keeps the plaintext, with entries stored as offsets into it.
 * Reading and decoding failures raise EStreamError, and a failed load is not remembered.
 */
#include "client/image/LoginBitmapPack.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "client/image/BmpUtil.h"
#include "eon/Deploy.h"
#include "platform/ByteIo.h"
#include "platform/CodePage.h"
#include "platform/Crypto.h"
#include "platform/Fs.h"

namespace client {

namespace {

constexpr char kMagic[8] = {'E', 'B', 'M', 'P', '0', '0', '0', '1'};
constexpr std::string_view kPrefix = "bmps:";

[[noreturn]] void Fail(const char* aMessage) { throw EStreamError(aMessage); }

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// Covers the lead bytes of both code page 950 and 936. The cast matters where char is signed,
// since 0x81 would otherwise compare as negative.
bool IsDbcsLead(char c) {
  const auto b = static_cast<std::uint8_t>(c);
  return b >= 0x81 && b <= 0xFE;
}

std::vector<std::uint8_t> ReadPackFile(const std::string& aFileName) {
  // The folder may spell the name in any case.
  const std::string path = plat::Fs::GamePathOnDisk(".", aFileName);
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw EStreamError("Cannot open file \"" + aFileName + "\"");
  // Refused before reading so that a huge file costs nothing.
  if (size <= PackHeaderSize || size > PackMaxFileSize) Fail("Invalid bmps.dat size");
  std::ifstream f(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // A file that shrank after its size was taken fails here, because fewer bytes arrive than were
  // asked for.
  if (!f || !f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    throw EStreamError("Cannot read file \"" + aFileName + "\"");
  }
  return bytes;
}

}  // namespace

bool SamePackName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // A lead byte at the very end has no partner and is compared as a single byte. After a lead
    // byte, trail bytes 0x41 and 0x61 differ, although alone they would match as A and a.
    if (IsDbcsLead(a[i]) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      // Steps over the trail byte, which could otherwise be taken for a lead byte itself.
      ++i;
    } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
  }
  return true;
}

std::vector<TPackImage> ParsePackContents(std::span<const std::uint8_t> aPlain) {
  plat::ByteReader r(aPlain);
  std::int32_t count = 0;
  // Checked before the reserve below, so a damaged count cannot ask for a huge allocation.
  if (!r.I32(count) || count < 1 || count > PackMaxEntries) Fail("Invalid bitmap count");
  std::vector<TPackImage> entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t nameLen = 0, dataLen = 0;
    // Both lengths are known to be positive before the casts, and the 64-bit sum cannot overflow.
    // Since the sum fits in what remains, the reads of name and data below need no checks of their
    // own.
    if (!r.I32(nameLen) || !r.I32(dataLen) || nameLen < 1 || nameLen > PackMaxNameLength || dataLen < 1 ||
        static_cast<std::uint64_t>(nameLen) + static_cast<std::uint64_t>(dataLen) > r.Remaining()) {
      Fail("Invalid bitmap entry");
    }
    TPackImage e;
    e.Name.resize(static_cast<std::size_t>(nameLen));
    r.Bytes(e.Name.data(), e.Name.size());
    // Uses the same comparison as Lookup, which returns the first match, so a second entry of that
    // name could not be reached.
    for (const auto& earlier : entries) {
      if (SamePackName(earlier.Name, e.Name)) Fail("Duplicate bitmap entry");
    }
    // Counted from the start of aPlain: a first entry with a 5-byte name has its data at 4 + 8 + 5
    // = 17.
    e.Offset = static_cast<std::int32_t>(r.Position());
    e.Size = dataLen;
    r.Skip(static_cast<std::size_t>(dataLen));
    entries.push_back(std::move(e));
  }
  if (!r.AtEnd()) Fail("Unexpected bmps.dat data");
  return entries;
}

TDecodedPack DecodePackFile(std::span<const std::uint8_t> aFile, std::span<const std::uint8_t> aKey) {
  if (aFile.size() <= PackHeaderSize || aFile.size() > PackMaxFileSize) Fail("Invalid bmps.dat size");
  if (!std::equal(kMagic, kMagic + 8, aFile.begin())) Fail("Invalid bmps.dat header");
  // The magic takes bytes 0 to 7, the nonce 8 to 19 and the tag 20 to 35.
  const auto nonce = aFile.subspan(8, 12);
  const auto tag = aFile.subspan(20, 16);
  const auto cipher = aFile.subspan(PackHeaderSize);
  // GCM checks the tag over the whole ciphertext, so a wrong key or a changed byte gives no
  // plaintext at all.
  auto plain = plat::Crypto::Aes256GcmDecrypt(aKey, nonce, cipher, tag);
  if (!plain) Fail("Cannot decrypt bmps.dat");
  if (plain->size() != cipher.size()) Fail("Invalid bmps.dat payload");
  TDecodedPack pack;
  // Parsing must come before the move, which empties the buffer. The offsets stay valid because
  // the same bytes end up in Data.
  pack.Entries = ParsePackContents(*plain);
  pack.Data = std::move(*plain);
  return pack;
}

// Writes the layout that DecodePackFile reads. The nonce must be exactly 12 bytes, or the tag
// would not start at byte 20, and GCM needs a different nonce for each file sealed with the same
// key. Entry limits and duplicate names are checked on reading, so callers keep to them here.
std::vector<std::uint8_t> EncodePackFile(std::span<const TPackSource> aEntries,
                                         std::span<const std::uint8_t> aKey,
                                         std::span<const std::uint8_t> aNonce12) {
  std::vector<std::uint8_t> plain;
  plat::ByteWriter w(plain);
  w.I32(static_cast<std::int32_t>(aEntries.size()));
  for (const auto& e : aEntries) {
    w.I32(static_cast<std::int32_t>(e.Name.size()));
    w.I32(static_cast<std::int32_t>(e.Data.size()));
    w.Bytes(e.Name.data(), e.Name.size());
    w.Bytes(e.Data.data(), e.Data.size());
  }
  const auto sealed = plat::Crypto::Aes256GcmEncrypt(aKey, aNonce12, plain);
  std::vector<std::uint8_t> file;
  plat::ByteWriter f(file);
  f.Bytes(kMagic, 8);
  f.Bytes(aNonce12.data(), aNonce12.size());
  f.Bytes(sealed.tag.data(), sealed.tag.size());
  f.Bytes(sealed.ciphertext.data(), sealed.ciphertext.size());
  return file;
}

TLoginBitmapPack::TLoginBitmapPack(std::string aFileName, std::span<const std::uint8_t> aKey)
    : fileName_(std::move(aFileName)), key_(aKey.begin(), aKey.end()) {}

void TLoginBitmapPack::Load() {
  // Once loaded, later changes to the file on disk go unnoticed until Unload.
  if (loaded_) return;
  // Kept only when every step succeeded.
  pack_ = DecodePackFile(ReadPackFile(fileName_), key_);
  loaded_ = true;
}

// Pointers returned by FindEntry lead into pack_ and are invalid after this.
void TLoginBitmapPack::Unload() {
  pack_ = {};
  loaded_ = false;
}

const TPackImage* TLoginBitmapPack::Lookup(std::string_view aEntryName) const {
  for (const auto& e : pack_.Entries) {
    if (SamePackName(e.Name, aEntryName)) return &e;
  }
  return nullptr;
}

const TPackImage* TLoginBitmapPack::FindEntry(std::string_view aEntryName) {
  Load();
  if (const TPackImage* e = Lookup(aEntryName)) return e;
  const auto wide = plat::CodePage::DecodeStrict(aEntryName, plat::CodePage::kBig5);
  if (!wide) return nullptr;
  const auto simplified = plat::CodePage::EncodeStrict(*wide, plat::CodePage::kGbk);
  // An ASCII name comes out of the conversion unchanged, so a second search with the same bytes is
  // skipped.
  if (!simplified || simplified->empty() || *simplified == aEntryName) return nullptr;
  return Lookup(*simplified);
}

std::vector<std::uint8_t> TLoginBitmapPack::OpenEntry(std::string_view aEntryName,
                                                      std::string_view aFullName) {
  const TPackImage* e = FindEntry(aEntryName);
  if (!e) throw EStreamError("Bitmap missing from bmps.dat: " + std::string(aFullName));
  // ParsePackContents has checked that this range lies inside Data.
  const auto first = pack_.Data.begin() + e->Offset;
  return {first, first + e->Size};
}

TLoginBitmapPack& LoginBitmapPack() {
  static TLoginBitmapPack pack("bmps.dat", deploy::PackKey);
  return pack;
}

// The bare prefix also counts as a pack name; its empty entry name matches nothing, since the
// parser refuses empty names.
bool IsPackName(std::string_view aName) {
  return aName.size() >= kPrefix.size() && SamePackName(aName.substr(0, kPrefix.size()), kPrefix);
}

bool PackFileExists(const std::string& aName) {
  if (IsPackName(aName)) return LoginBitmapPack().FindEntry(std::string_view(aName).substr(kPrefix.size()));
  return DataFileExists(aName);
}

std::vector<std::uint8_t> OpenPackEntry(const std::string& aName) {
  std::string_view entry = aName;
  // A name without the prefix is used whole as the entry name.
  if (IsPackName(aName)) entry.remove_prefix(kPrefix.size());
  return LoginBitmapPack().OpenEntry(entry, aName);
}

}  // namespace client
