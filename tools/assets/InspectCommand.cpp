// eon-assets inspect FILE: prints what a data file holds, with the first view that knows it.
#include <ostream>

#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

int RunInspect(std::span<const std::string> args, std::ostream& out) {
  if (args.size() != 1) throw ToolError("usage: inspect FILE");
  const auto bytes = ReadFileBytes(args[0]);
  for (const auto* view : InspectViews()) {
    if (!view->sniff(bytes, args[0])) continue;
    out << args[0] << ": " << view->name << "\n";
    view->print(bytes, out);
    return 0;
  }
  throw ToolError(args[0] + ": not a format eon-assets knows");
}

const CommandRegistrar kInspect{"inspect", "inspect FILE            print what a data file holds",
                                RunInspect};

}  // namespace
}  // namespace tools::assets
