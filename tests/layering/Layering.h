// Who may include whom: the library order of the client, the updater and the portal library
// on top of platform/, the tools above them all, and system headers only inside platform/*.cpp.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace layering {

struct Violation {
  std::string file;     // relative to the source root, '/' separators
  int line = 0;         // 1-based
  std::string include;  // as written, with its brackets or quotes
  std::string reason;
};

// "client/sound/x.cpp:12: #include "client/shell/y.h": <reason>"
std::string ToString(const Violation& v);

// The fault, if any, of `file` including `target`. `quoted` for "..." includes, whose target
// is already resolved to a path relative to the source root; otherwise `target` is what stood
// between the angle brackets (or a macro name).
std::optional<std::string> CheckInclude(const std::string& file, const std::string& target, bool quoted);

// Every #include of every source file under client/, emlaunch/, portalauth/, tools/ and
// platform/ of `root`, in file and line order.
std::vector<Violation> CheckTree(const std::filesystem::path& root);

}  // namespace layering
