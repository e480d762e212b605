// Where the running program lives, and the process's current folder.
#pragma once
#include <string>

namespace plat {

// The folder of the running executable (no trailing separator); empty when unknown.
std::string ProgramFolder();
bool SetCurrentFolder(const std::string& folder);
std::string CurrentFolder();

}  // namespace plat
