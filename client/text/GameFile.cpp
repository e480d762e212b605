#include "client/text/GameFile.h"

#include <fstream>
#include <iterator>

#include "platform/Fs.h"

namespace client {

std::optional<std::vector<std::uint8_t>> ReadGameFile(const std::string& name) {
  const std::string path = plat::Fs::ResolveGamePath(".", name).value_or(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace client
