/*
 * Maps a file path to a layer by its prefix and judges an include by comparing the layers of the
 * two ends. CheckTree gathers and sorts the source files, CheckFile extracts the include lines of
 * one file, and CheckInclude returns either nothing for an allowed include or the reason for a
 * refusal. Rules are tried in a fixed order there: the includer's layer, system headers, the same
 * group, the generated headers, then the rules for the includer's kind. The verdict itself never
 * touches the disk; just the tree walk and the resolving of quoted names do.
 */
#include "tests/layering/Layering.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>
#include <set>
#include <string_view>

namespace layering {
namespace {

namespace fs = std::filesystem;

enum class Kind { Client, Emlaunch, Portal, Tool, Generated, Unknown };

// What a path belongs to: a kind, a rank for the client's libraries (platform/ is rank 1) and a
// group (the folder that may always include itself).
struct Unit {
  Kind kind = Kind::Unknown;
  // Stays 0 outside the client's layers, so a rank means something only once the kind is known to
  // be Client.
  int rank = 0;
  // Equal groups may include each other whatever their rank. It stays empty for an Unknown unit.
  std::string group;
};

// The lowest rank closed to the tools: CheckInclude lets them use client layers strictly below it.
constexpr int kShellRank = 11;

struct ClientLayer {
  std::string_view prefix;
  int rank;
};
// Lowest first; login and windows share a rank and so may not include each other, and the
// program's main.cpp and its demo harness sit on top as one group.
constexpr std::array<ClientLayer, 14> kClientLayers{{
    {"platform/", 1},
    {"client/text/", 2},
    {"client/image/", 3},
    {"client/ui/", 4},
    {"client/net/", 5},
    {"client/sound/", 6},
    {"client/base/", 7},
    {"client/world/", 8},
    {"client/actors/", 9},
    {"client/login/", 10},
    {"client/windows/", 10},
    {"client/shell/", kShellRank},
    {"client/main.cpp", 12},
    {"client/harness/", 12},
}};

// substr clamps the count to the length of s, so a path shorter than the prefix compares unequal
// instead of throwing.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// main.cpp and harness get one shared name because they must pass the same-group test; with equal
// ranks and different groups they would be refused as peers. Other prefixes just lose their slash,
// so "client/ui/" becomes "client/ui".
std::string GroupOf(std::string_view prefix) {
  if (prefix == "client/main.cpp" || prefix == "client/harness/") return "the program";
  return std::string(prefix.substr(0, prefix.size() - 1));
}

// A prefix ending in a slash matches whatever lies below it, while client/main.cpp must match
// exactly. A client folder absent from the table, such as client/effects/, matches nothing and
// comes out as Unknown.
Unit Classify(const std::string& path) {
  for (const auto& layer : kClientLayers)
    if (path == layer.prefix || (layer.prefix.back() == '/' && StartsWith(path, layer.prefix)))
      return {Kind::Client, layer.rank, GroupOf(layer.prefix)};
  if (StartsWith(path, "emlaunch/")) return {Kind::Emlaunch, 0, "emlaunch"};
  if (StartsWith(path, "portalauth/")) return {Kind::Portal, 0, "portalauth"};
  if (StartsWith(path, "tools/")) {
    // The search starts just past "tools/", so "tools/assets/A.cpp" yields the group
    // "tools/assets" and each tool is a group of its own. A file directly in tools/ has no second
    // slash and ends up Unknown.
    const auto slash = path.find('/', 6);
    if (slash != std::string::npos) return {Kind::Tool, 0, path.substr(0, slash)};
  }
  if (StartsWith(path, "eon/")) return {Kind::Generated, 0, "eon"};
  return {};
}

bool IsLibrary(const Unit& u) {
  return u.kind == Kind::Client || u.kind == Kind::Emlaunch || u.kind == Kind::Portal;
}

const std::set<std::string, std::less<>>& StandardHeaders() {
  static const std::set<std::string, std::less<>> names = {
      // C++
      "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "cassert", "cctype", "cerrno",
      "cfenv", "cfloat", "charconv", "chrono", "cinttypes", "climits", "clocale", "cmath", "codecvt",
      "compare", "complex", "concepts", "condition_variable", "coroutine", "csetjmp", "csignal", "cstdarg",
      "cstddef", "cstdint", "cstdio", "cstdlib", "cstring", "ctime", "cuchar", "cwchar", "cwctype", "deque",
      "exception", "execution", "expected", "filesystem", "format", "forward_list", "fstream", "functional",
      "future", "initializer_list", "iomanip", "ios", "iosfwd", "iostream", "istream", "iterator", "latch",
      "limits", "list", "locale", "map", "memory", "memory_resource", "mutex", "new", "numbers", "numeric",
      "optional", "ostream", "queue", "random", "ranges", "ratio", "regex", "scoped_allocator", "semaphore",
      "set", "shared_mutex", "source_location", "span", "spanstream", "sstream", "stack", "stacktrace",
      "stdexcept", "stop_token", "streambuf", "string", "string_view", "syncstream", "system_error", "thread",
      "tuple", "type_traits", "typeindex", "typeinfo", "unordered_map", "unordered_set", "utility",
      "valarray", "variant", "vector", "version",
      // C (signal.h is left out on purpose: it is the POSIX signal interface here)
      "assert.h", "complex.h", "ctype.h", "errno.h", "fenv.h", "float.h", "inttypes.h", "iso646.h",
      "limits.h", "locale.h", "math.h", "setjmp.h", "stdalign.h", "stdarg.h", "stdatomic.h", "stdbool.h",
      "stddef.h", "stdint.h", "stdio.h", "stdlib.h", "stdnoreturn.h", "string.h", "tgmath.h", "time.h",
      "uchar.h", "wchar.h", "wctype.h"};
  return names;
}

// The target is compared as written, so a macro name such as FT_FREETYPE_H is treated as a
// non-standard header and passes only from a platform .cpp file.
std::optional<std::string> CheckSystem(const std::string& file, const std::string& target) {
  if (StandardHeaders().count(target)) return std::nullopt;
  const bool platformSource = StartsWith(file, "platform/") && fs::path(file).extension() == ".cpp";
  if (platformSource) return std::nullopt;
  if (StartsWith(file, "platform/"))
    return "system library headers belong in platform/*.cpp, not in a platform header";
  return "system library headers are for platform/*.cpp only; go through plat:: instead";
}

std::optional<std::string> CheckClient(const Unit& from, const Unit& to, const std::string& target) {
  if (to.kind != Kind::Client) return from.group + " may not include " + target + " (outside its layers)";
  if (to.rank > from.rank) return from.group + " may not include " + to.group + ", a higher layer";
  // The caller has already let the same group through, so an equal rank here means two different
  // folders, such as client/login and client/windows at rank 10.
  if (to.rank == from.rank) return from.group + " may not include its peer " + to.group;
  return std::nullopt;
}

}  // namespace

std::string ToString(const Violation& v) {
  return v.file + ":" + std::to_string(v.line) + ": #include " + v.include + ": " + v.reason;
}

std::optional<std::string> CheckInclude(const std::string& file, const std::string& target, bool quoted) {
  const Unit from = Classify(file);
  // Checked before anything else, so a file in an unlisted folder is refused even when it includes
  // a standard header.
  if (from.kind == Kind::Unknown || from.kind == Kind::Generated)
    return file + " is in no known layer (add its folder to the layer order first)";
  if (!quoted) return CheckSystem(file, target);
  const Unit to = Classify(target);
  // Must follow the check of the includer: two Unknown units both have an empty group and would
  // otherwise pass as the same one.
  if (to.group == from.group) return std::nullopt;
  if (to.kind == Kind::Generated) {
    if (target == "eon/Deploy.h" && !StartsWith(file, "platform/")) return std::nullopt;
    if (target == "eon/DeployTools.h" && from.kind == Kind::Tool) return std::nullopt;
    return "the deployment header " + target + " is not for " + from.group;
  }
  if (to.kind == Kind::Unknown) return target + " is outside the allowed set";
  switch (from.kind) {
    case Kind::Client:
      return CheckClient(from, to, target);
    case Kind::Emlaunch:
    case Kind::Portal:
      if (to.kind == Kind::Client && to.rank <= 2) return std::nullopt;
      return from.group + " may use only platform/ and client/text/, not " + target;
    case Kind::Tool:
      // Another tool is no library, so tools cannot include each other. The rank test applies to
      // client layers alone, since emlaunch and portalauth carry rank 0.
      if (IsLibrary(to) && (to.kind != Kind::Client || to.rank < kShellRank)) return std::nullopt;
      return from.group + " may use its own folder and the libraries, not " + target;
    default:
      return std::nullopt;
  }
}

namespace {

bool IsSource(const fs::path& p) {
  static const std::set<std::string> exts = {".h", ".hpp", ".inc", ".cpp", ".cc"};
  return exts.count(p.extension().string()) > 0;
}

// A quoted include names a file beside the includer or a path from the source root.
std::string Resolve(const fs::path& root, const std::string& file, const std::string& name) {
  // Normalising removes "..", so "../ui/A.h" written in client/net/ is judged as client/ui/A.h. If
  // nothing exists there, the name is taken from the source root without asking whether it exists.
  const fs::path beside = (fs::path(file).parent_path() / name).lexically_normal();
  if (fs::exists(root / beside)) return beside.generic_string();
  return fs::path(name).lexically_normal().generic_string();
}

void CheckFile(const fs::path& root, const std::string& file, std::vector<Violation>& out) {
  // Group 1 is the opening delimiter, group 2 the name between the delimiters, and group 3 a macro
  // name used in their place. Blanks around the # are accepted.
  static const std::regex include(R"(^\s*#\s*include\s*(?:([<"])([^>"]+)[>"]|([A-Za-z_]\w*)))");
  std::ifstream in(root / file);
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    std::smatch m;
    if (!std::regex_search(text, m, include)) continue;
    // With a macro name group 1 is unmatched and compares as empty, so the include goes down the
    // system header path.
    const bool quoted = m[1] == "\"";
    const std::string written = m[3].matched ? m[3].str() : m[1].str() + m[2].str() + (quoted ? "\"" : ">");
    const std::string target = m[3].matched ? m[3].str() : quoted ? Resolve(root, file, m[2]) : m[2].str();
    if (auto reason = CheckInclude(file, target, quoted)) out.push_back({file, line, written, *reason});
  }
}

}  // namespace

std::vector<Violation> CheckTree(const fs::path& root) {
  std::vector<std::string> files;
  for (const char* top : {"client", "emlaunch", "portalauth", "tools", "platform"}) {
    // A missing top folder is skipped, which lets a small tree with a few folders be checked.
    if (!fs::is_directory(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top))
      if (entry.is_regular_file() && IsSource(entry.path()))
        files.push_back(fs::relative(entry.path(), root).generic_string());
  }
  // Directory iteration has no fixed order; sorting makes the report the same from run to run.
  std::sort(files.begin(), files.end());
  std::vector<Violation> out;
  for (const auto& f : files) CheckFile(root, f, out);
  return out;
}

}  // namespace layering
