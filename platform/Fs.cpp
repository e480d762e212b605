/*
 * Implements file and directory operations on top of an FsBackend, and maps game paths to names on
 * disk. Operations that change directory entries go to the backend first and then sync the folders
 * concerned, so the change is durable when they return. Whole-file replacement builds on this: a
 * temporary file is written and synced before being renamed over the target. Game paths are walked
 * one component at a time from a root folder, matching ASCII case-insensitively.
 */
#include "platform/Fs.h"

#include <unicode/uchar.h>

#include <array>

#include "platform/Crypto.h"

namespace plat {

namespace {

// Works on the text alone: "a" gives ".", "/a" gives "/" and "/a/b" gives "/a". Paths are expected
// without a trailing slash, as "/a/b/" would give "/a/b".
std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto la = static_cast<unsigned char>(a[i]), lb = static_cast<unsigned char>(b[i]);
    if (la >= 'A' && la <= 'Z') la += 32;
    if (lb >= 'A' && lb <= 'Z') lb += 32;
    if (la != lb) return false;
  }
  return true;
}

// The spelling on disk of `part` inside `dir`: the exact name when it exists, otherwise the
// first case-insensitive match in name order.
std::optional<std::string> FindEntry(const std::string& dir, std::string_view part, FsBackend& fs) {
  if (fs.Status(dir + "/" + std::string(part)).kind != FileKind::None) return std::string(part);
  std::vector<DirEntry> entries;
  try {
    entries = fs.List(dir);
  } catch (const FsError&) {
    // A folder that cannot be listed counts as not containing the name. Errors from the Status
    // call above are not caught and reach the caller.
    return std::nullopt;
  }
  const DirEntry* found = nullptr;
  for (const auto& e : entries) {
    // Keeping the smallest name makes the result independent of listing order: for "DATA" with
    // "data" and "Data" on disk, "Data" wins because capitals sort first.
    if (IEquals(e.name, part) && (!found || e.name < found->name)) found = &e;
  }
  if (!found) return std::nullopt;
  return found->name;
}

// Walks the components from root, replacing each with its spelling on disk. If one is missing, the
// result is nullopt, or with missingTailAsGiven the rest is appended as written: "data\new\A.txt"
// with only "Data" present gives root/Data/new/A.txt.
std::optional<std::string> WalkGamePath(const std::string& root, std::string_view gamePath, FsBackend& fs,
                                        bool missingTailAsGiven) {
  if (gamePath.empty() || gamePath[0] == '\\' || gamePath[0] == '/') return std::nullopt;
  std::string current = root;
  std::string_view rest = gamePath;
  bool onDisk = true;
  while (!rest.empty()) {
    const auto sep = rest.find_first_of("\\/");
    const std::string_view part = rest.substr(0, sep);
    rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
    if (part.empty() || part == ".") continue;
    // Checked for every component, including those after a missing one, so an unfinished path
    // cannot step out of root either. The colon rules out drive prefixes such as "C:".
    if (part == ".." || part.find(':') != std::string_view::npos) return std::nullopt;
    std::optional<std::string> name;
    if (onDisk) name = FindEntry(current, part, fs);
    if (!name) {
      if (!missingTailAsGiven) return std::nullopt;
      // Nothing can exist below a missing component, so the disk is not asked again for the rest.
      onDisk = false;
      name = std::string(part);
    }
    if (current.empty() || current.back() != '/') current += '/';
    current += *name;
  }
  return current;
}

}  // namespace

// ---- FileHandle ----

FileHandle::~FileHandle() = default;
FileHandle::FileHandle(FileHandle&& other) noexcept = default;
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept = default;

FileHandle FileHandle::OpenRead(const std::string& path, FsBackend& fs) {
  return FileHandle(fs.Open(path, OpenMode::Read));
}

FileHandle FileHandle::Create(const std::string& path, bool createNew, FsBackend& fs) {
  return FileHandle(fs.Open(path, createNew ? OpenMode::CreateNew : OpenMode::CreateTruncate));
}

FileHandle FileHandle::OpenWrite(const std::string& path, FsBackend& fs) {
  return FileHandle(fs.Open(path, OpenMode::OpenOrCreate));
}

// Needs an open handle, as do the other calls that reach through file_; Close alone accepts an
// empty one.
std::size_t FileHandle::Read(void* data, std::size_t size) { return file_->Read(data, size); }

void FileHandle::WriteAll(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  // One Write may take fewer bytes than offered, so the rest is offered again. This relies on
  // Write accepting at least one byte or throwing.
  while (size > 0) {
    const std::size_t n = file_->Write(p, size);
    p += n;
    size -= n;
  }
}

std::int64_t FileHandle::Seek(std::int64_t offset, int whence) { return file_->Seek(offset, whence); }

std::int64_t FileHandle::Size() const { return file_->Size(); }

void FileHandle::Sync() { file_->Sync(); }

void FileHandle::Close() {
  if (!file_) return;
  // The member is emptied before closing, so the handle counts as closed even if the backend's
  // Close throws, and a second Close does nothing.
  const std::unique_ptr<FsFile> file = std::move(file_);
  file->Close();
}

// ---- Fs ----

namespace Fs {

FileInfo Status(const std::string& path, FsBackend& fs) { return fs.Status(path); }

bool IsLink(const std::string& path, FsBackend& fs) { return Status(path, fs).kind == FileKind::Link; }

std::string FirstLinkOnWay(const std::string& absolutePath, FsBackend& fs) {
  // Starts after the leading slash, so the path must be absolute. "/a/b" is checked as "/a" and
  // then "/a/b"; an empty component from a doubled slash is skipped.
  std::size_t pos = 1;
  while (pos <= absolutePath.size()) {
    std::size_t next = absolutePath.find('/', pos);
    if (next == std::string::npos) next = absolutePath.size();
    if (next > pos) {
      const std::string prefix = absolutePath.substr(0, next);
      const FileInfo info = Status(prefix, fs);
      if (info.kind == FileKind::Link) return prefix;
      // Below a missing component there can be no link, so the search ends.
      if (info.kind == FileKind::None) return {};
    }
    pos = next + 1;
  }
  return {};
}

std::string Absolute(const std::string& path) {
  const std::string full = (!path.empty() && path[0] == '/') ? path : WorkingDirectory() + "/" + path;
  std::vector<std::string_view> parts;
  std::string_view rest(full);
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Folding is purely textual, and ".." at the root stays there: "/a/../../b" becomes "/b". If
      // "a" were a link, its target would play no part.
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return "/";
  std::string out;
  for (const auto& p : parts) {
    out += '/';
    out += p;
  }
  return out;
}

bool MakeDir(const std::string& path, FsBackend& fs) {
  // Nothing was created, so there is no entry to sync.
  if (!fs.MakeDir(path)) return false;
  SyncParentDir(path, fs);
  return true;
}

void RemoveFile(const std::string& path, FsBackend& fs) {
  fs.Unlink(path);
  SyncParentDir(path, fs);
}

void RemoveDir(const std::string& path, FsBackend& fs) {
  fs.RemoveDir(path);
  SyncParentDir(path, fs);
}

void SyncDir(const std::string& path, FsBackend& fs) { fs.SyncDir(path); }

void SyncParentDir(const std::string& path, FsBackend& fs) { fs.SyncDir(ParentOf(path)); }

namespace {
void RenameSynced(const std::string& from, const std::string& to, RenameMode mode, FsBackend& fs) {
  fs.Rename(from, to, mode);
  SyncParentDir(to, fs);
  // A move between folders changes two directories. The destination is synced first, so the new
  // name is made durable before the old one's removal; within one folder a single sync covers
  // both.
  if (ParentOf(from) != ParentOf(to)) SyncParentDir(from, fs);
}
}  // namespace

void Rename(const std::string& from, const std::string& to, FsBackend& fs) {
  RenameSynced(from, to, RenameMode::Replace, fs);
}

void RenameNoReplace(const std::string& from, const std::string& to, FsBackend& fs) {
  RenameSynced(from, to, RenameMode::NoReplace, fs);
}

void Exchange(const std::string& a, const std::string& b, FsBackend& fs) {
  RenameSynced(a, b, RenameMode::Exchange, fs);
}

void ReplaceWithBackup(const std::string& target, const std::string& replacement, const std::string& backup,
                       const std::function<void()>& between, FsBackend& fs) {
  // After the exchange the old content sits under the replacement's name, and target exists at
  // every moment. If `between` throws, things stay that way and no backup is made.
  Exchange(replacement, target, fs);
  if (between) between();
  Rename(replacement, backup, fs);
}

// The name stays in the same folder as the path, so the later rename does not cross file systems.
// Each of the 16 random bytes gives two digits, high half first: 0x3F becomes "3F".
std::string TemporaryNameFor(const std::string& path) {
  std::array<std::uint8_t, 16> token{};
  Crypto::RandomBytes(token);
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out = path + ".";
  for (const auto b : token) {
    out += Hex[b >> 4];
    out += Hex[b & 15];
  }
  return out + ".tmp";
}

void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes, FsBackend& fs,
                        const std::function<void(const char*)>& afterStep) {
  const std::string temp = TemporaryNameFor(path);
  bool created = false;
  try {
    FileHandle file = FileHandle::Create(temp, true, fs);
    // Set only after the exclusive create succeeded. If the name was already taken, the file there
    // is someone else's and the cleanup must leave it alone.
    created = true;
    file.WriteAll(bytes.data(), bytes.size());
    // Must come before the rename; otherwise a power cut could leave the final name pointing at
    // content that never reached the disk.
    file.Sync();
    file.Close();
    SyncParentDir(temp, fs);
    if (afterStep) afterStep("write new file");
    Rename(temp, path, fs);
    // The temporary name is gone now. An exception from the last afterStep still reaches the
    // caller, but the new content stays in place.
    created = false;
    if (afterStep) afterStep("atomic write");
  } catch (...) {
    try {
      // The status is checked again because Rename can fail in its sync after the file has already
      // moved, and then there is nothing left to remove.
      if (created && fs.Status(temp).kind == FileKind::File) RemoveFile(temp, fs);
    } catch (...) {
      // The original failure is the one worth reporting.
    }
    throw;
  }
}

std::vector<DirEntry> List(const std::string& dir, FsBackend& fs) { return fs.List(dir); }

std::optional<std::string> ResolveGamePath(const std::string& root, std::string_view gamePath,
                                           FsBackend& fs) {
  return WalkGamePath(root, gamePath, fs, false);
}

std::optional<std::string> LocateGamePath(const std::string& root, std::string_view gamePath, FsBackend& fs) {
  return WalkGamePath(root, gamePath, fs, true);
}

std::string GamePathOnDisk(const std::string& root, const std::string& gamePath) {
  if (gamePath.empty() || gamePath[0] == '/' || gamePath[0] == '\\') return gamePath;
  try {
    // Paths that leave the root give nullopt and fall through to the unchanged text, as do names
    // for which the backend throws.
    if (auto located = LocateGamePath(root, gamePath)) return *located;
  } catch (const FsError&) {
    // a name the system refuses is opened as written and fails there
  }
  return gamePath;
}

std::u16string UpperOrdinal(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) {
    if (c < 0xD800 || c > 0xDFFF) {
      // Maps one unit to one unit, so the length never changes: ß has no single-unit capital here
      // and stays as it is.
      const UChar32 m = u_toupper(c);
      if (m <= 0xFFFF) c = static_cast<char16_t>(m);
    }
  }
  return out;
}

std::u16string LowerOrdinal(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) {
    if (c < 0xD800 || c > 0xDFFF) {
      // Not the inverse of UpperOrdinal: dotless ı goes up to I, which comes down as i. Both sides
      // of a comparison should therefore use the same one of the two.
      const UChar32 m = u_tolower(c);
      if (m <= 0xFFFF) c = static_cast<char16_t>(m);
    }
  }
  return out;
}

}  // namespace Fs
}  // namespace plat
