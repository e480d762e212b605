// The real disk beneath plat::Fs, and the calls that only make sense on it (locks, realpath).
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/Fs.h"

namespace plat {

void ThrowFsError(int code) {
  char buf[256];
  // GNU strerror_r returns the message pointer (possibly not buf).
  const char* msg = strerror_r(code, buf, sizeof buf);
  // FsError keeps its own copy of the text, so msg may point into buf even though buf ends with
  // this call.
  throw FsError(code, msg);
}

namespace {

// Call it directly after the failed call, since a library call in between may overwrite errno.
[[noreturn]] void ThrowErrno() { ThrowFsError(errno); }

// Expects the mode of the entry itself (lstat or AT_SYMLINK_NOFOLLOW); a following stat would
// never show a link. It never gives None, which callers keep for "no status".
FileKind KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return FileKind::Link;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISREG(mode)) return FileKind::File;
  return FileKind::Other;
}

// Restarts an open that a signal interrupted and otherwise returns -1 with errno intact for the
// caller. O_CLOEXEC keeps the descriptor from leaking into programs started by exec.
int OpenRetry(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Sole owner of the descriptor, with -1 meaning closed. Copying is deleted because two owners
// would close the same number twice.
class PosixFile final : public FsFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  // A destructor must not throw, so a close error is lost here; a caller who needs it calls Close
  // first.
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  std::size_t Read(void* data, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::read(fd_, data, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) ThrowErrno();
    }
  }
  std::size_t Write(const void* data, std::size_t size) override {
    for (;;) {
      const ssize_t n = ::write(fd_, data, size);
      if (n > 0) return static_cast<std::size_t>(n);
      if (n < 0 && errno == EINTR) continue;
      // A zero return sets no errno, so it becomes EIO to keep the promise of at least one byte. A
      // call with size 0 therefore throws as well.
      ThrowFsError(n < 0 ? errno : EIO);
    }
  }
  std::int64_t Seek(std::int64_t offset, int whence) override {
    // Any whence other than 0 or 1 counts from the end.
    const int w = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
    const off_t r = ::lseek(fd_, static_cast<off_t>(offset), w);
    if (r < 0) ThrowErrno();
    return r;
  }
  std::int64_t Size() const override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) ThrowErrno();
    return st.st_size;
  }
  void Sync() override {
    if (::fsync(fd_) != 0) ThrowErrno();
  }
  void Close() override {
    if (fd_ < 0) return;
    const int fd = fd_;
    // Cleared before the close, so that neither a second Close nor the destructor after a throw
    // closes a number that may already belong to another file.
    fd_ = -1;
    // Linux has released the descriptor even when close reports EINTR, so that is not a failure
    // and must not be retried.
    if (::close(fd) != 0 && errno != EINTR) ThrowErrno();
  }

 private:
  int fd_;
};

int FlagsOf(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read:
      return O_RDONLY;
    case OpenMode::CreateNew:
      // O_EXCL makes the existence check and the creation one step, and a dangling link counts as
      // existing.
      return O_WRONLY | O_CREAT | O_EXCL;
    case OpenMode::CreateTruncate:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenMode::OpenOrCreate:
      return O_WRONLY | O_CREAT;
  }
  // Reached only by a value outside the enum; read-only neither creates nor empties a file.
  return O_RDONLY;
}

class Posix final : public FsBackend {
 public:
  // Opens without blocking (a fifo would otherwise wait for a peer forever), accepts only a
  // regular file, then switches to ordinary blocking I/O.
  std::unique_ptr<FsFile> Open(const std::string& path, OpenMode mode) override {
    const int fd = OpenRetry(path, FlagsOf(mode) | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) ThrowErrno();
    // Takes ownership before the checks below, so each throw also closes the descriptor.
    auto file = std::make_unique<PosixFile>(fd);
    struct stat st;
    if (::fstat(fd, &st) != 0) ThrowErrno();
    // Opening a directory read-only succeeds, so the kind has to be checked on the open
    // descriptor.
    if (S_ISDIR(st.st_mode)) ThrowFsError(EISDIR);
    if (!S_ISREG(st.st_mode)) ThrowFsError(EINVAL);
    const int fl = ::fcntl(fd, F_GETFL);
    if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) ThrowErrno();
    return file;
  }

  FileInfo Status(const std::string& path) override {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      // ENOTDIR means a parent in the path is not a directory, so nothing can exist there. Other
      // errors, such as EACCES, leave the answer unknown and throw.
      if (errno == ENOENT || errno == ENOTDIR) return {};
      ThrowErrno();
    }
    FileInfo info;
    info.kind = KindOf(st.st_mode);
    info.size = static_cast<std::uint64_t>(st.st_size);
    info.modifiedUnix = st.st_mtim.tv_sec;
    info.inode = static_cast<std::uint64_t>(st.st_ino);
    return info;
  }

  std::vector<DirEntry> List(const std::string& dir) override {
    const int fd = OpenRetry(dir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0) ThrowErrno();
    DIR* d = ::fdopendir(fd);
    if (!d) {
      // A failed fdopendir leaves fd with us, and closing it may overwrite errno.
      const int err = errno;
      ::close(fd);
      ThrowFsError(err);
    }
    // From here the DIR owns fd, and closedir closes it; fd is only borrowed below.
    std::unique_ptr<DIR, int (*)(DIR*)> guard(d, ::closedir);
    std::vector<DirEntry> out;
    for (;;) {
      // readdir returns null both at the end and on an error, and only errno tells them apart. It
      // is reset on each pass because fstatat may have set it.
      errno = 0;
      const dirent* e = ::readdir(d);
      if (!e) {
        if (errno != 0) ThrowErrno();
        break;
      }
      const std::string_view name(e->d_name);
      if (name == "." || name == "..") continue;
      struct stat st;
      DirEntry entry{std::string(name), FileKind::None};
      // An entry that vanishes between the two calls stays in the list with kind None.
      if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) entry.kind = KindOf(st.st_mode);
      out.push_back(std::move(entry));
    }
    return out;
  }

  bool MakeDir(const std::string& path) override {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    // The existing entry may be a file or a link, so false does not prove that a directory is
    // there.
    if (errno == EEXIST) return false;
    ThrowErrno();
  }

  void Unlink(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) ThrowErrno();
  }

  void RemoveDir(const std::string& path) override {
    if (::rmdir(path.c_str()) != 0) ThrowErrno();
  }

  void Rename(const std::string& from, const std::string& to, RenameMode mode) override {
    int rc;
    if (mode == RenameMode::Replace) {
      rc = ::rename(from.c_str(), to.c_str());
    } else {
      // The kernel applies these flags atomically; a separate existence check before rename would
      // leave a gap for another process.
      const unsigned flags = mode == RenameMode::NoReplace ? RENAME_NOREPLACE : RENAME_EXCHANGE;
      rc = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags);
    }
    if (rc != 0) ThrowErrno();
  }

  void SyncDir(const std::string& path) override {
    const int fd = OpenRetry(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0) ThrowErrno();
    const int rc = ::fsync(fd);
    // Saved before close can change it; it has meaning only when rc is not 0.
    const int err = errno;
    ::close(fd);
    // Some file systems cannot sync a directory; the change is then as durable as it gets.
    if (rc != 0 && err != EINVAL && err != EROFS) ThrowFsError(err);
  }
};

}  // namespace

// The object holds no state, so all callers can share it; it is built on the first call.
FsBackend& PosixFs() {
  static Posix disk;
  return disk;
}

// ---- FileLock ----

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  // Without this check a self-assignment would release the lock it is meant to keep.
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

std::optional<FileLock> FileLock::TryAcquire(const std::string& path) {
  const int fd = OpenRetry(path, O_RDWR | O_CREAT | O_NOFOLLOW, 0644);
  if (fd < 0) ThrowErrno();
  // Owns fd at once, so the nullopt return and the throw below both close it.
  FileLock lock(fd);
  // The lock belongs to this open of the file, so a second TryAcquire in the same process is
  // refused too, and closing the descriptor releases it. The file itself stays on disk.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return std::nullopt;
    ThrowErrno();
  }
  return lock;
}

void FileLock::Release() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

namespace Fs {

std::optional<std::string> RealPath(const std::string& path) {
  // With a null buffer realpath allocates the result with malloc, hence free as the deleter.
  std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), ::free);
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

std::string WorkingDirectory() {
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) return buf.data();
    // The buffer doubles from 4096 bytes; at 1 MiB it still grows once, and ERANGE at 2 MiB
    // throws.
    if (errno != ERANGE || buf.size() > (1u << 20)) ThrowErrno();
    buf.resize(buf.size() * 2);
  }
}

}  // namespace Fs
}  // namespace plat
