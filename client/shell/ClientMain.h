// The client's start-up sequence, from unit initialisation to shut-down.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace client {

struct TStartup {
  std::vector<std::string> args;  // after the program name
  std::string programFolder;      // becomes the current folder when the main form is created
  // The data-file integrity check; none installed means there is nothing to check yet.
  std::function<bool()> checkDataFiles;
  // Extra forms and the world set these up before the forms are created.
  std::function<void(class TClientForms&)> setUpForms;
};

// Returns the process exit code.
int RunClient(const TStartup& startup);

}  // namespace client
