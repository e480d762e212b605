/*
 * Writes and reads the updater's length-prefixed binary records and turns a signed envelope into a
 * manifest that can be acted on. LoadManifest drives it: it splits the envelope, checks the
 * signature over the body, parses the body field by field and then applies the rules on identity,
 * lifetime, paths and sizes. A failed check raises at once, so a caller gets a complete manifest
 * or none. The last two functions compare a manifest's entries with the files in the client
 * folder.
 */
#include "emlaunch/uPatchManifest.h"

#include <unordered_set>

#include "emlaunch/uPatchCrypto.h"
#include "platform/ByteIo.h"
#include "platform/CodePage.h"

namespace emlaunch {

namespace {

// The cast matters where char is signed: bytes of 128 and up in UTF-8 text would be negative there
// and fail the test. Tabs and line breaks are refused, and empty text passes.
bool AllPrintable(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 32) return false;
  }
  return true;
}

bool HasExeExtension(std::string_view path) {
  const std::u16string wide = Utf8ToUtf16(path);
  // The length test must come first, since size() - 4 would wrap around for a shorter path.
  return wide.size() >= 4 && SameNameOrdinal(std::u16string_view(wide).substr(wide.size() - 4), u".exe");
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  return bytes.empty() || plat::CodePage::Utf8ToUtf16(bytes).has_value();
}

// ---- TWriter ----

void TWriter::WriteU32(std::uint32_t value) { plat::ByteWriter(bytes_).U32(value); }
void TWriter::WriteU8(std::uint8_t value) { bytes_.push_back(value); }
void TWriter::WriteI64(std::int64_t value) { plat::ByteWriter(bytes_).I64(value); }
void TWriter::WriteBytes(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}
void TWriter::WriteBytes(std::string_view bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

// Both checks run before the first write, so a refused text leaves the buffer as it was. The limit
// and the prefix count bytes, not characters: "abc" becomes 3, 0, 0, 0 and then the three letters.
void TWriter::WriteText(std::string_view utf8) {
  Check(utf8.size() <= MaxTextBytes, "Text too long");
  Check(IsValidUtf8(utf8), "Invalid UTF8");
  WriteU32(static_cast<std::uint32_t>(utf8.size()));
  WriteBytes(utf8);
}

// ---- TReader ----

std::span<const std::uint8_t> TReader::ReadBytes(std::size_t count) {
  // Compared with what is left, not as pos_ + count, which could wrap for a huge count. pos_ never
  // passes the end, so the subtraction cannot wrap. The result is a view into the caller's bytes.
  Check(count <= bytes_.size() - pos_, "Incomplete packet");
  const auto out = bytes_.subspan(pos_, count);
  pos_ += count;
  return out;
}

std::uint32_t TReader::ReadU32() {
  plat::ByteReader r(ReadBytes(4));
  std::uint32_t v = 0;
  r.U32(v);
  return v;
}

std::int64_t TReader::ReadI64() {
  plat::ByteReader r(ReadBytes(8));
  std::int64_t v = 0;
  r.I64(v);
  return v;
}

std::uint8_t TReader::ReadU8() { return ReadBytes(1)[0]; }

std::string TReader::ReadText() {
  const std::uint32_t size = ReadU32();
  Check(size <= MaxTextBytes, "Invalid text size");
  const auto bytes = ReadBytes(size);
  std::string text(bytes.begin(), bytes.end());
  Check(IsValidUtf8(text), "Invalid UTF8");
  return text;
}

void TReader::ExpectEnd() const { Check(pos_ == bytes_.size(), "Unexpected packet suffix"); }

// ---- manifest ----

const TEntry* TManifest::FindEntry(std::string_view path) const {
  // The scan ignores case and converts each path it passes, so its cost grows with the list. The
  // pointer leads into Entries and is lost once that vector changes; null means no match.
  const std::u16string wanted = Utf8ToUtf16(path);
  for (const auto& e : Entries) {
    if (SameNameOrdinal(Utf8ToUtf16(e.Path), wanted)) return &e;
  }
  return nullptr;
}

void ValidateChannel(std::string_view channel) {
  Check(channel == "traditional" || channel == "simplified", "CHANNEL must be traditional or simplified");
}

std::unique_ptr<TManifest> ParseManifestBody(std::span<const std::uint8_t> body) {
  auto m = std::make_unique<TManifest>();
  TReader r(body);
  const auto magic = r.ReadBytes(8);
  const std::uint32_t schema = r.ReadU32();
  Check(std::string_view(reinterpret_cast<const char*>(magic.data()), magic.size()) == ManifestMagic &&
            schema == ManifestSchema,
        "Invalid manifest schema");
  m->ApplicationId = r.ReadText();
  m->Channel = r.ReadText();
  m->Version = r.ReadI64();
  m->ValidFrom = r.ReadI64();
  m->ValidUntil = r.ReadI64();
  m->GameExecutable = r.ReadText();
  m->LaunchArguments = r.ReadText();
  for (auto& notice : m->Notices) notice = r.ReadText();
  const std::uint32_t count = r.ReadU32();
  // Checked before the reserve, so that a damaged count cannot ask for memory for billions of
  // entries.
  Check(count >= 1 && count <= MaxEntries, "Invalid file count");
  m->Entries.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    TEntry e;
    e.Path = r.ReadText();
    const auto hash = r.ReadBytes(32);
    static constexpr char Hex[] = "0123456789abcdef";
    for (const auto b : hash) {
      // High half first, so the byte 0xA7 gives "a7". The digits must stay lower case because
      // IsInstalled compares digests as plain text.
      e.Digest += Hex[b >> 4];
      e.Digest += Hex[b & 15];
    }
    e.Size = r.ReadI64();
    const std::uint8_t flags = r.ReadU8();
    Check(flags <= 1, "Invalid file flags");
    e.Mutable = flags == 1;
    m->Entries.push_back(std::move(e));
  }
  r.ExpectEnd();
  return m;
}

void ValidateManifest(const TManifest& m, std::string_view channel, bool checkTime) {
  const bool idOk = m.ApplicationId == ApplicationId();
  ValidateChannel(channel);
  Check(idOk && m.Channel == channel && m.Version > 0, "Wrong application, channel or version");
  // The first test makes the gap positive, and unsigned subtraction then gives it exactly even
  // where the signed one would overflow. The limit of 31708800 seconds is 367 days.
  Check(m.ValidUntil > m.ValidFrom &&
            static_cast<std::uint64_t>(m.ValidUntil) - static_cast<std::uint64_t>(m.ValidFrom) <=
                static_cast<std::uint64_t>(MaxLifetimeSeconds),
        "Invalid manifest lifetime");
  if (checkTime) {
    const std::int64_t now = UnixNow();
    // The allowance applies to the start only. With ValidFrom at 1000, a clock showing 400 passes
    // and 399 does not, while the second of ValidUntil itself is already too late.
    Check(now + ClockAllowanceSeconds >= m.ValidFrom && now < m.ValidUntil,
          "Update manifest expired or not yet valid");
  }
  Check(!m.Entries.empty() && m.Entries.size() <= MaxEntries, "Invalid file count");
  std::unordered_set<std::string> keys;
  std::int64_t total = 0;
  for (const auto& e : m.Entries) {
    ValidateRelativePath(e.Path);
    Check(IsSha256Hex(e.Digest) && e.Size >= 0 && e.Size <= MaxFileBytes, "Invalid file metadata");
    Check(!e.Mutable || SameNameOrdinal(Utf8ToUtf16(e.Path), u"ClientIni.ini"), "Invalid mutable file");
    // Paths that differ only in case share a key, so "Data/A.txt" and "data/a.TXT" are refused as
    // one file named twice.
    const std::string key = Utf16ToUtf8(LowerOrdinal(Utf8ToUtf16(e.Path)));
    Check(keys.insert(key).second, "Duplicate Windows filename: " + e.Path + " key=" + key);
    total += e.Size;  // each size is at most 16 GiB and there are at most 50000: no overflow
    Check(total <= MaxTotalBytes, "Update too large");
  }
  ValidateRelativePath(m.GameExecutable);
  const TEntry* game = m.FindEntry(m.GameExecutable);
  Check(game && !game->Mutable && HasExeExtension(m.GameExecutable) &&
            !SameNameOrdinal(Utf8ToUtf16(m.GameExecutable), u"emlaunch.exe"),
        "Invalid signed game executable");
  Check(m.FindEntry("emlaunch.exe") != nullptr, "Signed launcher is required");
  Check(m.FindEntry("line.nvz") != nullptr, "Signed official line.nvz is required");
  Check(m.LaunchArguments.size() <= MaxLaunchArgumentBytes, "Launch arguments too long");
  Check(AllPrintable(m.LaunchArguments), "Invalid launch argument");
  for (const auto& notice : m.Notices) {
    Check(notice.size() <= MaxNoticeBytes, "Notice too long");
    Check(AllPrintable(notice), "Invalid notice");
  }
}

std::unique_ptr<TManifest> LoadManifest(std::span<const std::uint8_t> envelope, std::string_view channel,
                                        bool checkTime) {
  Check(envelope.size() <= MaxEnvelopeBytes, "Envelope too large");
  TReader r(envelope);
  const auto magic = r.ReadBytes(8);
  Check(std::string_view(reinterpret_cast<const char*>(magic.data()), magic.size()) == EnvelopeMagic,
        "Not a signed D7 update");
  const std::uint32_t m = r.ReadU32();
  const std::uint32_t s = r.ReadU32();
  Check(m >= 1 && m <= MaxManifestBytes && s >= MinSignatureBytes && s <= MaxSignatureBytes,
        "Invalid signed envelope");
  const auto body = r.ReadBytes(m);
  const auto signature = r.ReadBytes(s);
  r.ExpectEnd();
  // Nothing of the body is looked at before the signature holds.
  Check(VerifySignature(body, signature), "Update signature mismatch; unofficial update rejected");
  auto manifest = ParseManifestBody(body);
  ValidateManifest(*manifest, channel, checkTime);
  // Both spans view the caller's memory, so the manifest takes copies that outlive it.
  manifest->Body.assign(body.begin(), body.end());
  manifest->Envelope.assign(envelope.begin(), envelope.end());
  return manifest;
}

bool IsInstalled(const TPath& folder, const TEntry& entry) {
  const TPath target = ResolveClientPath(folder, entry.Path);
  const plat::FileInfo info = plat::Fs::Status(NativePath(target), Disk());
  if (info.kind != plat::FileKind::File) return false;
  // This comes before the size and digest tests, so a mutable file whose content has changed still
  // counts as installed.
  if (entry.Mutable) return true;
  // The size is compared first, which spares hashing a file that cannot match.
  return info.size == static_cast<std::uint64_t>(entry.Size) && Sha256FileHex(target) == entry.Digest;
}

void VerifyInstalled(const TPath& folder, const TManifest& manifest) {
  for (const auto& e : manifest.Entries) {
    Check(IsInstalled(folder, e), "Installed file verification failed: " + e.Path);
  }
}

}  // namespace emlaunch
