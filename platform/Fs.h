// File-system operations on Linux for the updater and the client. Paths are native byte
// strings (UTF-8 on our systems). Nothing here follows a symbolic link unless it says so:
// status is read with lstat, files are opened with O_NOFOLLOW, directories are listed
// through a descriptor opened with O_NOFOLLOW | O_DIRECTORY.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A failed system call: carries errno and the system's own message for it.
class FsError : public std::runtime_error {
 public:
  FsError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

// Throws FsError for errno `code` with the system's message.
[[noreturn]] void ThrowFsError(int code);

enum class FileKind { None, File, Directory, Link, Other };

struct FileInfo {
  FileKind kind = FileKind::None;
  std::uint64_t size = 0;
  std::int64_t modifiedUnix = 0;  // seconds since 1970-01-01 UTC
};

struct DirEntry {
  std::string name;
  FileKind kind = FileKind::None;
};

// Owns one file descriptor.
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
  static FileHandle OpenRead(const std::string& path);
  // For writing. createNew: fails when anything exists at the path (O_EXCL); otherwise an
  // existing file is truncated. Never follows a link as the last component.
  static FileHandle Create(const std::string& path, bool createNew);
  // For writing without truncating; created (mode 0644) when missing.
  static FileHandle OpenWrite(const std::string& path);

  bool IsOpen() const { return fd_ >= 0; }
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
  static FileHandle OpenRegular(const std::string& path, int flags, unsigned mode);
  explicit FileHandle(int fd) : fd_(fd) {}
  int fd_ = -1;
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
FileInfo Status(const std::string& path);
bool IsLink(const std::string& path);
// The first component of an absolute path that is a symbolic link, checked from the root
// down (the last component included); empty when there is none.
std::string FirstLinkOnWay(const std::string& absolutePath);

// Absolute form without touching the disk: relative paths are taken from the working
// folder, "." and ".." are folded, repeated and trailing '/' removed ("/" stays "/").
std::string Absolute(const std::string& path);
std::string WorkingDirectory();

// Creates one directory (0755) and makes the entry durable; false when something already
// exists at the path. Other failures throw.
bool MakeDir(const std::string& path);
// Removes a file or link (never what it points to) and makes that durable.
void RemoveFile(const std::string& path);
// Removes an empty directory.
void RemoveDir(const std::string& path);
// fsync of a directory, so that entries created, renamed or removed in it survive a crash.
void SyncDir(const std::string& path);
void SyncParentDir(const std::string& path);

// rename(2) replacing the destination, then both directories synced.
void Rename(const std::string& from, const std::string& to);
// Fails with EEXIST when the destination exists (renameat2 RENAME_NOREPLACE).
void RenameNoReplace(const std::string& from, const std::string& to);
// Swaps two existing names atomically (renameat2 RENAME_EXCHANGE), then syncs.
void Exchange(const std::string& a, const std::string& b);
// Puts `replacement` in place of `target` and keeps the previous target content as `backup`:
// an atomic exchange, then the old content renamed to the backup name. `between` runs after
// the exchange (a crash there leaves the old content under the replacement's name).
void ReplaceWithBackup(const std::string& target, const std::string& replacement, const std::string& backup,
                       const std::function<void()>& between = {});

// Entries of a directory except "." and ".."; each kind is that of the entry itself.
// A link as the directory fails (ENOTDIR).
std::vector<DirEntry> List(const std::string& dir);

// Game paths for the client: `\` or `/` separated, relative to root, each component matched
// case-insensitively (ASCII) against what is on disk; an exact match wins over others.
// nullopt when a component is missing or the path tries to leave the root ("..", absolute).
std::optional<std::string> ResolveGamePath(const std::string& root, std::string_view gamePath);
// Where a file named by a relative game path lives or would be created: the existing file
// found as above, else its resolved folder plus the last name as written, else the path under
// root with `/` separators. Absolute paths and paths with ".." are returned unchanged.
std::string GamePathOnDisk(const std::string& root, const std::string& gamePath);

// Simple one-to-one case mapping of each UTF-16 code unit, independent of any locale, as
// file names compare on case-insensitive systems (surrogates are left as they are).
std::u16string UpperOrdinal(std::u16string_view text);
std::u16string LowerOrdinal(std::u16string_view text);

}  // namespace Fs
}  // namespace plat
