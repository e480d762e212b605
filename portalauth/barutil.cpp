/*
 * Cuts blank-separated parameters into a list with slots from 1, which ParamAt reads at any index
 * without failing, and loads text files as lines.
 */
#include "portalauth/barutil.h"

#include <fstream>
#include <iterator>

namespace portalauth {

ParamList EmptyParams() { return ParamList(kMaxParams + 1); }

ParamList SplitParams(std::string_view text) {
  ParamList params = EmptyParams();
  for (int i = 1; i <= kMaxParams && !text.empty(); ++i) {
    const auto blank = text.find(' ');
    if (blank == std::string_view::npos) {
      params[i] = std::string(text);
      break;
    }
    params[i] = std::string(text.substr(0, blank));
    // "a  b" fills slots 1 to 3 with "a", "" and "b"; a trailing blank adds no slot.
    text.remove_prefix(blank + 1);
  }
  return params;
}

// The result refers into the list, so it must not outlive it.
const std::string& ParamAt(const ParamList& params, long long index) {
  static const std::string kEmpty;
  if (index < 1 || index > kMaxParams || static_cast<std::size_t>(index) >= params.size()) return kEmpty;
  return params[static_cast<std::size_t>(index)];
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

std::optional<std::vector<std::string>> ReadTextLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return SplitLines(text);
}

}  // namespace portalauth
