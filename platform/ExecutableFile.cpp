/*
 * Adds execute permission to regular files and tests for the owner's execute bit, refusing a
 * symbolic link as the final path component.
 */
#include "platform/ExecutableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

bool MarkExecutable(const std::string& path) {
  // Checking and changing through one descriptor keeps both on the same file.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    const mode_t mode = st.st_mode & 07777;
    // Execute follows read for each class: 0640 becomes 0750.
    const mode_t exec = ((mode & S_IRUSR) ? S_IXUSR : 0) | ((mode & S_IRGRP) ? S_IXGRP : 0) |
                        ((mode & S_IROTH) ? S_IXOTH : 0);
    ok = (mode & exec) == exec || fchmod(fd, mode | exec) == 0;
  }
  close(fd);
  return ok;
}

bool IsExecutable(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

}  // namespace plat
