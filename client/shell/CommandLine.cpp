/*
 * Tests every argument against each known switch and ORs the results, so order and repeats do not
 * matter.
 */
#include "client/shell/CommandLine.h"

namespace client {

bool IsSwitch(std::string_view arg, std::string_view name) {
  // The length test comes first, so an empty argument never reaches arg[0].
  if (arg.size() != name.size() + 1 || (arg[0] != '-' && arg[0] != '/')) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = arg[i + 1];
    // Only the argument is lowered; name must already be lower case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != name[i]) return false;
  }
  return true;
}

TCommandLine TCommandLine::Parse(std::span<const std::string> args) {
  TCommandLine cl;
  for (const auto& a : args) {
    cl.windowed |= IsSwitch(a, "windowed");
    cl.nativeChat |= IsSwitch(a, "nativechat");
    cl.birthplaceBig5 |= IsSwitch(a, "birthplace-big5");
  }
  return cl;
}

}  // namespace client
