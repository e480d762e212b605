// eon-assets: writes and inspects the game's data files (see Registry.h).
#include <iostream>
#include <string>
#include <vector>

#include "tools/assets/Registry.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return tools::assets::RunTool(args, std::cout, std::cerr);
}
