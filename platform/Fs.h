// File-system operations on Linux for the updater and the client. Paths are native byte
// strings (UTF-8 on our systems). Nothing here follows a symbolic link unless it says so:
// status is read with lstat, files are opened with O_NOFOLLOW, directories are listed
// through a descriptor opened with O_NOFOLLOW | O_DIRECTORY.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FsBackend.h"

namespace plat {

// Owns one open file of a backend (the real disk unless a test says otherwise).
class FileHandle {
 public:
  FileHandle() = default;
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // Every open accepts regular files only (a directory gives EISDIR, a fifo or device
  // EINVAL, without waiting) and never follows a link as the last component (ELOOP).
  // An existing file for reading.
  static FileHandle OpenRead(const std::string& path, FsBackend& fs = PosixFs());
  // For writing. createNew: fails when anything exists at the path (O_EXCL); otherwise an
  // existing file is truncated. Never follows a link as the last component.
  static FileHandle Create(const std::string& path, bool createNew, FsBackend& fs = PosixFs());
  // For writing without truncating; created (mode 0644) when missing.
  static FileHandle OpenWrite(const std::string& path, FsBackend& fs = PosixFs());

  bool IsOpen() const { return file_ != nullptr; }
  // Reads up to size bytes; 0 at the end. Retries interrupted calls.
  std::size_t Read(void* data, std::size_t size);
  // Writes every byte or throws.
  void WriteAll(const void* data, std::size_t size);
  // whence: 0 from the start, 1 from the position, 2 from the end; returns the new position.
  std::int64_t Seek(std::int64_t offset, int whence);
  std::int64_t Size() const;
  // Flushes the content to the device (fsync).
  void Sync();
  void Close();

 private:
  explicit FileHandle(std::unique_ptr<FsFile> file) : file_(std::move(file)) {}
  std::unique_ptr<FsFile> file_;
};

// An exclusive advisory lock (flock) on a lock file held open; released when destroyed.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Opens (creating when missing, never through a link) and locks without waiting.
  // nullopt when another open description holds the lock; other failures throw.
  static std::optional<FileLock> TryAcquire(const std::string& path);
  bool Held() const { return fd_ >= 0; }
  void Release();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

namespace Fs {

// Status of the path itself (lstat); kind None when it does not exist. Other failures throw.
FileInfo Status(const std::string& path, FsBackend& fs = PosixFs());
bool IsLink(const std::string& path, FsBackend& fs = PosixFs());
// The first component of an absolute path that is a symbolic link, checked from the root
// down (the last component included); empty when there is none.
std::string FirstLinkOnWay(const std::string& absolutePath, FsBackend& fs = PosixFs());

// Absolute form without touching the disk: relative paths are taken from the working
// folder, "." and ".." are folded, repeated and trailing '/' removed ("/" stays "/").
std::string Absolute(const std::string& path);
std::string WorkingDirectory();
// The path with every link followed and every ".." folded, as realpath(3); nullopt when a
// component is missing or cannot be read.
std::optional<std::string> RealPath(const std::string& path);

// Creates one directory (0755) and makes the entry durable; false when something already
// exists at the path. Other failures throw.
bool MakeDir(const std::string& path, FsBackend& fs = PosixFs());
// Removes a file or link (never what it points to) and makes that durable.
void RemoveFile(const std::string& path, FsBackend& fs = PosixFs());
// Removes an empty directory.
void RemoveDir(const std::string& path, FsBackend& fs = PosixFs());
// fsync of a directory, so that entries created, renamed or removed in it survive a crash.
void SyncDir(const std::string& path, FsBackend& fs = PosixFs());
void SyncParentDir(const std::string& path, FsBackend& fs = PosixFs());

// rename(2) replacing the destination, then both directories synced.
void Rename(const std::string& from, const std::string& to, FsBackend& fs = PosixFs());
// Fails with EEXIST when the destination exists (renameat2 RENAME_NOREPLACE).
void RenameNoReplace(const std::string& from, const std::string& to, FsBackend& fs = PosixFs());
// Swaps two existing names atomically (renameat2 RENAME_EXCHANGE), then syncs.
void Exchange(const std::string& a, const std::string& b, FsBackend& fs = PosixFs());
// Puts `replacement` in place of `target` and keeps the previous target content as `backup`:
// an atomic exchange, then the old content renamed to the backup name. `between` runs after
// the exchange (a crash there leaves the old content under the replacement's name).
void ReplaceWithBackup(const std::string& target, const std::string& replacement, const std::string& backup,
                       const std::function<void()>& between = {}, FsBackend& fs = PosixFs());

// Replaces the whole content of `path` so that a reader, or the disk after a power cut, sees
// the old or the new bytes: a new temporary file beside it (exclusive create, never through a
// link), the bytes, fsync, rename over the path, fsync of the folder. The temporary file is
// removed again on failure. `afterStep` runs once the temporary file and once the rename is
// durable.
void WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes,
                        FsBackend& fs = PosixFs(), const std::function<void(const char*)>& afterStep = {});
// The temporary name WriteFileReplacing uses: "<path>.<32 upper-case hex digits>.tmp".
std::string TemporaryNameFor(const std::string& path);

// Entries of a directory except "." and ".."; each kind is that of the entry itself.
// A link as the directory fails (ENOTDIR).
std::vector<DirEntry> List(const std::string& dir, FsBackend& fs = PosixFs());

// Game paths for the client: `\` or `/` separated, relative to root, each component matched
// case-insensitively (ASCII) against what is on disk; an exact match wins over others.
// nullopt when a component is missing or the path tries to leave the root ("..", absolute).
std::optional<std::string> ResolveGamePath(const std::string& root, std::string_view gamePath,
                                           FsBackend& fs = PosixFs());
// The same for a file about to be written: components found on disk take their spelling
// there, the first missing one and all after it stay as given. nullopt only for a path
// that tries to leave the root.
std::optional<std::string> LocateGamePath(const std::string& root, std::string_view gamePath,
                                          FsBackend& fs = PosixFs());
// Where a file named by a relative game path lives or would be created, as LocateGamePath
// finds it; absolute paths and paths that leave the root are returned unchanged.
std::string GamePathOnDisk(const std::string& root, const std::string& gamePath);

// Simple one-to-one case mapping of each UTF-16 code unit, independent of any locale, as
// file names compare on case-insensitive systems (surrogates are left as they are).
std::u16string UpperOrdinal(std::u16string_view text);
std::u16string LowerOrdinal(std::u16string_view text);

}  // namespace Fs
}  // namespace plat
