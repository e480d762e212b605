// The demo executable's own switch: "--game-folder <folder>" plays that folder as if the
// program stood in it (Client.exe always plays its own folder).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace client {

struct TDemoArgs {
  std::string gameFolder;         // absolute; the program's folder when not given
  std::vector<std::string> args;  // the rest, for the client's own switches
};

// Nullopt when "--game-folder" has no folder after it.
std::optional<TDemoArgs> ParseDemoArgs(const std::vector<std::string>& args,
                                       const std::string& programFolder);

}  // namespace client
