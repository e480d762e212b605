/*
 * Finds the running executable's folder through /proc/self/exe, and reads or changes the
 * process-wide current folder; failures come back as an empty string or false.
 */
#include "platform/ProgramPath.h"

#include <limits.h>
#include <unistd.h>

namespace plat {

std::string ProgramFolder() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // A program directly under the root has "/" as its folder, not an empty string.
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool SetCurrentFolder(const std::string& folder) { return !folder.empty() && ::chdir(folder.c_str()) == 0; }

std::string CurrentFolder() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

}  // namespace plat
