// Reading the client's data files by their game names ("ect\Cdata.sdb"): separators `\` or
// `/`, letter case as the folder has it, relative to the current folder.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace client {

// The whole file, or nullopt when it does not exist or cannot be read. A name that is not a
// game path (absolute, say) is opened as given.
std::optional<std::vector<std::uint8_t>> ReadGameFile(const std::string& name);
// The path on disk of a game path under the current folder that names a regular file; nullopt
// when nothing (or something else) is there.
std::optional<std::string> ExistingGameFile(const std::string& gamePath);

}  // namespace client
