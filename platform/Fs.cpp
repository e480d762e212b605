#include "platform/Fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unicode/uchar.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace plat {

void ThrowFsError(int code) {
  char buf[256];
  // GNU strerror_r returns the message pointer (possibly not buf).
  const char* msg = strerror_r(code, buf, sizeof buf);
  throw FsError(code, msg);
}

namespace {

[[noreturn]] void ThrowErrno() { ThrowFsError(errno); }

FileKind KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return FileKind::Link;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISREG(mode)) return FileKind::File;
  return FileKind::Other;
}

int OpenRetry(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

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

}  // namespace

// ---- FileHandle ----

FileHandle::~FileHandle() {
  if (fd_ >= 0) ::close(fd_);
}

FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

// Opens without blocking (a fifo would otherwise wait for a peer forever), accepts only a
// regular file, then switches to ordinary blocking I/O.
FileHandle FileHandle::OpenRegular(const std::string& path, int flags, unsigned mode) {
  const int fd = OpenRetry(path, flags | O_NOFOLLOW | O_NONBLOCK, mode);
  if (fd < 0) ThrowErrno();
  FileHandle h(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) ThrowErrno();
  if (S_ISDIR(st.st_mode)) ThrowFsError(EISDIR);
  if (!S_ISREG(st.st_mode)) ThrowFsError(EINVAL);
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl < 0 || ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) ThrowErrno();
  return h;
}

FileHandle FileHandle::OpenRead(const std::string& path) { return OpenRegular(path, O_RDONLY, 0); }

FileHandle FileHandle::Create(const std::string& path, bool createNew) {
  return OpenRegular(path, O_WRONLY | O_CREAT | (createNew ? O_EXCL : O_TRUNC), 0644);
}

FileHandle FileHandle::OpenWrite(const std::string& path) {
  return OpenRegular(path, O_WRONLY | O_CREAT, 0644);
}

std::size_t FileHandle::Read(void* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, data, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) ThrowErrno();
  }
}

void FileHandle::WriteAll(const void* data, std::size_t size) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno();
    }
    if (n == 0) ThrowFsError(EIO);
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

std::int64_t FileHandle::Seek(std::int64_t offset, int whence) {
  const int w = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END;
  const off_t r = ::lseek(fd_, static_cast<off_t>(offset), w);
  if (r < 0) ThrowErrno();
  return r;
}

std::int64_t FileHandle::Size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) ThrowErrno();
  return st.st_size;
}

void FileHandle::Sync() {
  if (::fsync(fd_) != 0) ThrowErrno();
}

void FileHandle::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) ThrowErrno();
}

// ---- FileLock ----

FileLock::~FileLock() { Release(); }

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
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
  FileLock lock(fd);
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

// ---- Fs ----

namespace Fs {

FileInfo Status(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    ThrowErrno();
  }
  FileInfo info;
  info.kind = KindOf(st.st_mode);
  info.size = static_cast<std::uint64_t>(st.st_size);
  info.modifiedUnix = st.st_mtim.tv_sec;
  return info;
}

bool IsLink(const std::string& path) { return Status(path).kind == FileKind::Link; }

std::string FirstLinkOnWay(const std::string& absolutePath) {
  std::size_t pos = 1;
  while (pos <= absolutePath.size()) {
    std::size_t next = absolutePath.find('/', pos);
    if (next == std::string::npos) next = absolutePath.size();
    if (next > pos) {
      const std::string prefix = absolutePath.substr(0, next);
      const FileInfo info = Status(prefix);
      if (info.kind == FileKind::Link) return prefix;
      if (info.kind == FileKind::None) return {};
    }
    pos = next + 1;
  }
  return {};
}

std::string WorkingDirectory() {
  std::vector<char> buf(4096);
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) return buf.data();
    if (errno != ERANGE || buf.size() > (1u << 20)) ThrowErrno();
    buf.resize(buf.size() * 2);
  }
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

bool MakeDir(const std::string& path) {
  if (::mkdir(path.c_str(), 0755) != 0) {
    if (errno == EEXIST) return false;
    ThrowErrno();
  }
  SyncParentDir(path);
  return true;
}

void RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) ThrowErrno();
  SyncParentDir(path);
}

void RemoveDir(const std::string& path) {
  if (::rmdir(path.c_str()) != 0) ThrowErrno();
  SyncParentDir(path);
}

void SyncDir(const std::string& path) {
  const int fd = OpenRetry(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (fd < 0) ThrowErrno();
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  // Some file systems cannot sync a directory; the rename itself is then as durable as it gets.
  if (rc != 0 && err != EINVAL && err != EROFS) ThrowFsError(err);
}

void SyncParentDir(const std::string& path) { SyncDir(ParentOf(path)); }

void Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) ThrowErrno();
  SyncParentDir(to);
  if (ParentOf(from) != ParentOf(to)) SyncParentDir(from);
}

void RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) ThrowErrno();
  SyncParentDir(to);
  if (ParentOf(from) != ParentOf(to)) SyncParentDir(from);
}

void Exchange(const std::string& a, const std::string& b) {
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) ThrowErrno();
  SyncParentDir(a);
  if (ParentOf(a) != ParentOf(b)) SyncParentDir(b);
}

void ReplaceWithBackup(const std::string& target, const std::string& replacement, const std::string& backup,
                       const std::function<void()>& between) {
  Exchange(replacement, target);
  if (between) between();
  Rename(replacement, backup);
}

std::vector<DirEntry> List(const std::string& dir) {
  const int fd = OpenRetry(dir, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (fd < 0) ThrowErrno();
  DIR* d = ::fdopendir(fd);
  if (!d) {
    const int err = errno;
    ::close(fd);
    ThrowFsError(err);
  }
  std::unique_ptr<DIR, int (*)(DIR*)> guard(d, ::closedir);
  std::vector<DirEntry> out;
  for (;;) {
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
    if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) entry.kind = KindOf(st.st_mode);
    out.push_back(std::move(entry));
  }
  return out;
}

std::optional<std::string> ResolveGamePath(const std::string& root, std::string_view gamePath) {
  if (gamePath.empty() || gamePath[0] == '\\' || gamePath[0] == '/') return std::nullopt;
  std::string current = root;
  std::string_view rest = gamePath;
  while (!rest.empty()) {
    const auto sep = rest.find_first_of("\\/");
    const std::string_view part = rest.substr(0, sep);
    rest = sep == std::string_view::npos ? std::string_view() : rest.substr(sep + 1);
    if (part.empty() || part == ".") continue;
    if (part == ".." || part.find(':') != std::string_view::npos) return std::nullopt;
    const std::string exact = current + "/" + std::string(part);
    if (Status(exact).kind != FileKind::None) {
      current = exact;
      continue;
    }
    std::vector<DirEntry> entries;
    try {
      entries = List(current);
    } catch (const FsError&) {
      return std::nullopt;
    }
    const DirEntry* found = nullptr;
    for (const auto& e : entries) {
      if (IEquals(e.name, part) && (!found || e.name < found->name)) found = &e;
    }
    if (!found) return std::nullopt;
    current += "/" + found->name;
  }
  return current;
}

std::string GamePathOnDisk(const std::string& root, const std::string& gamePath) {
  if (gamePath.empty() || gamePath[0] == '/' || gamePath[0] == '\\') return gamePath;
  std::string slashed = gamePath;
  for (char& c : slashed) c = c == '\\' ? '/' : c;
  if (("/" + slashed + "/").find("/../") != std::string::npos) return gamePath;
  try {
    if (auto found = ResolveGamePath(root, gamePath)) return *found;
    const auto cut = slashed.find_last_of('/');
    if (cut == std::string::npos) return root + "/" + slashed;
    if (auto dir = ResolveGamePath(root, slashed.substr(0, cut))) return *dir + slashed.substr(cut);
  } catch (const FsError&) {
    // a name the system refuses is opened as written and fails there
  }
  return root + "/" + slashed;
}

std::u16string UpperOrdinal(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) {
    if (c < 0xD800 || c > 0xDFFF) {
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
      const UChar32 m = u_tolower(c);
      if (m <= 0xFFFF) c = static_cast<char16_t>(m);
    }
  }
  return out;
}

}  // namespace Fs
}  // namespace plat
