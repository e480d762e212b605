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
  bool help = false;
  std::string error;  // set when the command line is not usable
};

TDevCommand ParseDevCommandLine(const std::vector<std::string>& args);
const char* DevUsage();

}  // namespace tools::devserver
