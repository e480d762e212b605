/*
 * Turns a client folder into the content of a server folder. ScanClientFolder hashes the files
 * into entries, EncodeManifest writes these and the other fields as one body, and SignBody and
 * EncodeEnvelope wrap that body with its signature. LayoutServerFolder then copies the file
 * contents and writes the envelope last. The digest links the steps: it is recorded in the
 * manifest, names the stored file and is checked again during the copy, so the client folder has
 * to stay unchanged from scan to layout.
 */
#include "tools/patchserver/PublishLib.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "emlaunch/uPatchCrypto.h"
#include "emlaunch/uPatchManifest.h"
#include "platform/Crypto.h"
#include "platform/Fs.h"

namespace tools {

namespace {

// Turns the text form of a digest into raw bytes, so 64 hex digits become 32 bytes. Text that
// cannot be decoded throws, which also ends EncodeManifest.
std::vector<std::uint8_t> HexToBytes(const std::string& hex) {
  auto bytes = plat::Crypto::HexDecode(hex);
  if (!bytes) throw std::runtime_error("bad digest: " + hex);
  return std::move(*bytes);
}

// Compares only the first six characters, ignoring case: ".Patch-old" matches, while ".pat" is too
// short and "patch" lacks the dot.
bool IsInternalName(std::string_view name) {
  if (name.size() >= 6) {
    std::string head(name.substr(0, 6));
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    if (head == ".patch") return true;
  }
  return false;
}

// Stores the content under its digest name only when it still has that digest: a file
// edited since the scan would otherwise be served under a name it does not match.
void CopyFile(const std::string& from, const std::string& to, const std::string& digest) {
  plat::FileHandle in = plat::FileHandle::OpenRead(from);
  // The copy grows under a temporary name, so an interrupted one is not taken for finished content
  // by LayoutServerFolder, which looks for the final name only.
  const std::string temp = to + ".publishing";
  plat::FileHandle out = plat::FileHandle::Create(temp, false);
  plat::Crypto::Sha256Context hash;
  std::vector<std::uint8_t> chunk(65536);
  for (std::size_t n; (n = in.Read(chunk.data(), chunk.size())) > 0;) {
    // The hash runs over the very bytes being written, so the check below covers this copy and not
    // an earlier or later reading of the source.
    hash.Update(chunk.data(), n);
    out.WriteAll(chunk.data(), n);
  }
  // The data is synced before the rename, so that a crash does not leave the digest name on a file
  // whose content never reached the disk.
  out.Sync();
  out.Close();
  if (plat::Crypto::HexLower(hash.Finish()) != digest) {
    plat::Fs::RemoveFile(temp);
    throw std::runtime_error("file changed while publishing: " + from);
  }
  plat::Fs::Rename(temp, to);
}

// Writes the bytes under a temporary name beside the target and renames at the end, so a server
// reading path does not meet a half-written envelope.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::string temp = path + ".publishing";
  plat::FileHandle out = plat::FileHandle::Create(temp, false);
  out.WriteAll(bytes.data(), bytes.size());
  out.Sync();
  out.Close();
  plat::Fs::Rename(temp, path);
}

}  // namespace

// The order of the writes is the format: a reader has to take the fields in this same sequence, so
// moving or adding one changes the format for every reader.
std::vector<std::uint8_t> EncodeManifest(const TManifestFields& f) {
  emlaunch::TWriter w;
  w.WriteBytes(emlaunch::ManifestMagic);
  w.WriteU32(f.schema);
  w.WriteText(f.applicationId);
  w.WriteText(f.channel);
  w.WriteI64(f.version);
  w.WriteI64(f.validFrom);
  w.WriteI64(f.validUntil);
  w.WriteText(f.gameExecutable);
  w.WriteText(f.launchArguments);
  // All five notices are written, empty ones included, and no count goes with them. The entries
  // below vary in number and so are preceded by theirs.
  for (const auto& n : f.notices) w.WriteText(n);
  w.WriteU32(static_cast<std::uint32_t>(f.entries.size()));
  for (const auto& e : f.entries) {
    w.WriteText(e.path);
    w.WriteBytes(HexToBytes(e.digest));
    w.WriteI64(e.size);
    w.WriteU8(e.flags);
  }
  return w.Take();
}

std::vector<std::uint8_t> EncodeEnvelope(std::span<const std::uint8_t> body,
                                         std::span<const std::uint8_t> signature) {
  emlaunch::TWriter w;
  w.WriteBytes(emlaunch::EnvelopeMagic);
  // Both lengths come before either block, so a reader knows where the body ends and the signature
  // starts.
  w.WriteU32(static_cast<std::uint32_t>(body.size()));
  w.WriteU32(static_cast<std::uint32_t>(signature.size()));
  w.WriteBytes(body);
  w.WriteBytes(signature);
  return w.Take();
}

std::vector<std::uint8_t> SignBody(std::span<const std::uint8_t> body, std::string_view privateKeyPem) {
  return plat::Crypto::RsaPkcs1Sha256Sign(privateKeyPem, body);
}

// The signature covers the body alone, and the same buffer is signed and wrapped; the magic and
// the lengths of the envelope are not part of it.
std::vector<std::uint8_t> SignedEnvelope(const TManifestFields& fields, std::string_view privateKeyPem) {
  const auto body = EncodeManifest(fields);
  return EncodeEnvelope(body, SignBody(body, privateKeyPem));
}

std::string ReadKeyFile(const std::string& path) {
  try {
    plat::FileHandle f = plat::FileHandle::OpenRead(path);
    std::string pem;
    char buf[4096];
    for (std::size_t n; (n = f.Read(buf, sizeof buf)) > 0;) pem.append(buf, n);
    return pem;
  } catch (const plat::FsError& e) {
    throw std::runtime_error("cannot read key " + path + ": " + e.what());
  }
}

std::vector<TPublishEntry> ScanClientFolder(const std::string& folder,
                                            const std::vector<std::string>& mutablePaths) {
  std::vector<TPublishEntry> out;
  // A std::function, because the lambda has to call itself. dir is the place on disk, while rel is
  // the same place seen from the scanned folder and becomes the published path.
  std::function<void(const std::string&, const std::string&)> walk = [&](const std::string& dir,
                                                                         const std::string& rel) {
    for (const auto& e : plat::Fs::List(dir)) {
      // The updater's own state and the per-folder channel setting are never published.
      if (rel.empty() && (IsInternalName(e.name) || e.name == "CPatch.ini")) continue;
      const std::string path = rel.empty() ? e.name : rel + "/" + e.name;
      const std::string full = dir + "/" + e.name;
      if (e.kind == plat::FileKind::Directory) {
        walk(full, path);
      } else if (e.kind == plat::FileKind::File) {
        TPublishEntry entry;
        entry.path = path;
        const auto digest = plat::Crypto::Sha256OfFile(full);
        if (!digest) throw std::runtime_error("cannot read " + full);
        entry.digest = plat::Crypto::HexLower(*digest);
        entry.size = static_cast<std::int64_t>(plat::Fs::Status(full).size);
        // The comparison is exact, including case, against the path with '/' separators:
        // "cfg/user.ini" does not mark "Cfg/user.ini" as mutable.
        entry.flags = std::find(mutablePaths.begin(), mutablePaths.end(), path) != mutablePaths.end() ? 1 : 0;
        out.push_back(std::move(entry));
      } else {
        // One such entry ends the whole scan, so the manifest cannot silently lack something that
        // lies in the folder.
        throw std::runtime_error("not a plain file or folder: " + full);
      }
    }
  };
  walk(folder, "");
  // Sorting makes the result independent of the order in which the folder is listed. The order is
  // by byte value, so "B.txt" comes before "a.txt", and "data.bin" before "data/x" because '.' is
  // lower than '/'.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  return out;
}

void LayoutServerFolder(const std::string& root, const std::string& channel,
                        std::span<const std::uint8_t> envelope, const std::string& clientFolder,
                        const std::vector<TPublishEntry>& entries) {
  emlaunch::ValidateChannel(channel);  // it names a file of the server folder
  // Only what an update may carry leaves the client folder: nothing outside it, and never
  // the signing key or another reserved file lying beside the client.
  for (const auto& e : entries) {
    // The whole list is checked before the first folder is made, so a refused entry leaves the
    // server folder as it was.
    emlaunch::ValidateRelativePath(e.path);
    emlaunch::Check(emlaunch::IsSha256Hex(e.digest), "Invalid file metadata");
  }
  plat::Fs::MakeDir(root);
  plat::Fs::MakeDir(root + "/files");
  for (const auto& e : entries) {
    const std::string stored = root + "/files/" + e.digest;
    // Two paths with equal content share one digest and so one stored file; the second is skipped
    // here. The same test lets a new version copy only content that is not stored yet.
    if (plat::Fs::Status(stored).kind == plat::FileKind::File) continue;
    CopyFile(clientFolder + "/" + e.path, stored, e.digest);
  }
  // The envelope last: a server never announces content it does not hold yet.
  WriteFileAtomically(root + "/" + channel + ".eup", envelope);
}

}  // namespace tools
