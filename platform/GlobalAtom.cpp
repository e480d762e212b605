/*
 * Keeps the table as one small file per string atom, named by the atom's decimal number and
 * holding its text. Adding walks the numbers from 0xC000 to 0xFFFF, returning an equal name it
 * meets or claiming a number without a file, while a lookup goes straight to one file. Integer
 * atoms are named without touching the disk.
 */
#include "platform/GlobalAtom.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace plat {
namespace {

constexpr std::uint32_t kFirstStringAtom = 0xC000;
constexpr std::size_t kMaxName = 255;

std::optional<std::string> TableFolder() {
  const char* base = std::getenv("XDG_RUNTIME_DIR");
  if (!base || base[0] != '/') return std::nullopt;
  return std::string(base) + "/global-atoms";
}

std::optional<std::string> ReadName(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // One byte more than the limit, so a 256-byte read exposes an overlong file instead of cutting
  // it short.
  char buf[kMaxName + 1];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  if (n <= 0 || static_cast<std::size_t>(n) > kMaxName) return std::nullopt;
  return std::string(buf, static_cast<std::size_t>(n));
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The casts matter because tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> GlobalGetAtomName(std::uint32_t atom) {
  if (atom == 0 || atom > 0xFFFF) return std::nullopt;
  if (atom < kFirstStringAtom) return "#" + std::to_string(atom);
  const auto folder = TableFolder();
  if (!folder) return std::nullopt;
  return ReadName(*folder + "/" + std::to_string(atom));
}

std::uint16_t GlobalAddAtom(std::string_view name) {
  const auto folder = TableFolder();
  if (!folder || name.empty() || name.size() > kMaxName) return 0;
  if (::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) return 0;
  for (std::uint32_t atom = kFirstStringAtom; atom <= 0xFFFF; ++atom) {
    const std::string file = *folder + "/" + std::to_string(atom);
    if (const auto existing = ReadName(file)) {
      // The spelling registered first stays in the file.
      if (SameText(*existing, name)) return static_cast<std::uint16_t>(atom);
      continue;
    }
    // O_EXCL lets just one process create a given number's file.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) continue;
    // A short write counts as failure, and the file is removed so that no partial name stays
    // registered.
    const bool ok = ::write(fd, name.data(), name.size()) == static_cast<ssize_t>(name.size());
    ::close(fd);
    if (ok) return static_cast<std::uint16_t>(atom);
    ::unlink(file.c_str());
    return 0;
  }
  return 0;
}

}  // namespace plat
