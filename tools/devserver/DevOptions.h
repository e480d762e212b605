// The devserver's command line.
#pragma once
#include <string>
#include <vector>

#include "tools/devserver/DevServer.h"

namespace tools::devserver {

struct TDevCommand {
  TDevOptions options;
  std::string dbPath;
  std::string dataDir;
  std::string gateKeyFile;  // empty: the development key of the build
  bool createAccount = false;
  std::string account, password;  // password "-" is read from standard input
  // More servers in the same process, sharing the store (one account service): name and port.
  std::vector<std::pair<std::string, std::uint16_t>> also;
  bool help = false;
  std::string error;  // set when the command line is not usable
};

TDevCommand ParseDevCommandLine(const std::vector<std::string>& args);
const char* DevUsage();

}  // namespace tools::devserver
