/*
 * Queues a file's dirty pages through a short-lived read-only descriptor; the zero length means up
 * to the file's end.
 */
#include "platform/Writeback.h"

#include <fcntl.h>
#include <unistd.h>

namespace plat {

bool StartWriteback(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool started = ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0;
  ::close(fd);
  return started;
}

}  // namespace plat
