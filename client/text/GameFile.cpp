#include "client/text/GameFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Fs.h"

namespace client {

std::optional<std::vector<std::uint8_t>> ReadGameFile(const std::string& name) {
  const std::string path = plat::Fs::ResolveGamePath(".", name).value_or(name);
  // A folder opens like a file here but is none, and a failed read throws from the buffer.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  try {
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
  } catch (const std::ios_base::failure&) {
    return std::nullopt;
  }
}

std::optional<std::string> ExistingGameFile(const std::string& gamePath) {
  try {
    auto path = plat::Fs::ResolveGamePath(".", gamePath);
    if (path && plat::Fs::Status(*path).kind == plat::FileKind::File) return path;
  } catch (const plat::FsError&) {
  }
  return std::nullopt;
}

}  // namespace client
