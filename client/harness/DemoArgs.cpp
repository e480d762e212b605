#include "client/harness/DemoArgs.h"

#include <filesystem>

namespace client {

std::optional<TDemoArgs> ParseDemoArgs(const std::vector<std::string>& args,
                                       const std::string& programFolder) {
  TDemoArgs out;
  out.gameFolder = programFolder;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--game-folder") {
      out.args.push_back(args[i]);
      continue;
    }
    if (i + 1 >= args.size() || args[i + 1].empty()) return std::nullopt;
    // Absolute, as the program's own folder is: the client changes the current folder.
    out.gameFolder = std::filesystem::absolute(args[++i]).lexically_normal().string();
  }
  return out;
}

}  // namespace client
