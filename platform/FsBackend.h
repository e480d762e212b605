// The primitive file-system calls beneath plat::Fs. Every composite operation (a durable
// directory creation, a rename with its folder syncs, the safe whole-file write) is built
// from these, so a test can put a recording or failing disk beneath the updater and see each
// write, sync and rename on its own. PosixFs() is the real disk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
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
  std::uint64_t inode = 0;        // identity on its device; reused once the file is gone
};

struct DirEntry {
  std::string name;
  FileKind kind = FileKind::None;
};

// Regular files only (a directory gives EISDIR, a fifo or device EINVAL, without waiting);
// a link as the last component is never followed (ELOOP).
enum class OpenMode {
  Read,            // an existing file
  CreateNew,       // fails with EEXIST when anything is at the path
  CreateTruncate,  // created or emptied
  OpenOrCreate,    // for writing, content kept
};

enum class RenameMode {
  Replace,    // rename(2)
  NoReplace,  // EEXIST when the destination exists
  Exchange,   // both names must exist; swapped atomically
};

class FsFile {
 public:
  virtual ~FsFile() = default;
  // Up to size bytes; 0 at the end.
  virtual std::size_t Read(void* data, std::size_t size) = 0;
  // Some bytes (at least one) or throws.
  virtual std::size_t Write(const void* data, std::size_t size) = 0;
  // whence: 0 from the start, 1 from the position, 2 from the end; returns the new position.
  virtual std::int64_t Seek(std::int64_t offset, int whence) = 0;
  virtual std::int64_t Size() const = 0;
  // The content to the device (fsync); the name in its folder is not covered.
  virtual void Sync() = 0;
  virtual void Close() = 0;
};

class FsBackend {
 public:
  virtual ~FsBackend() = default;
  virtual std::unique_ptr<FsFile> Open(const std::string& path, OpenMode mode) = 0;
  // Of the path itself (lstat); kind None when it does not exist.
  virtual FileInfo Status(const std::string& path) = 0;
  // Entries except "." and ".."; a link as the directory fails (ENOTDIR).
  virtual std::vector<DirEntry> List(const std::string& dir) = 0;
  // False when something already exists at the path. Nothing is synced.
  virtual bool MakeDir(const std::string& path) = 0;
  virtual void Unlink(const std::string& path) = 0;
  virtual void RemoveDir(const std::string& path) = 0;
  virtual void Rename(const std::string& from, const std::string& to, RenameMode mode) = 0;
  // fsync of a directory: entries created, renamed or removed in it survive a power cut.
  virtual void SyncDir(const std::string& path) = 0;
};

FsBackend& PosixFs();

}  // namespace plat
