// Program files arrive through the updater as plain data (the signed set carries no modes):
// before one is started it gets the execute bits its reader bits allow.
#pragma once
#include <string>

namespace plat {

// Adds execute permission wherever read permission is set, on the file itself (never through
// a link). False when the file cannot be opened or its mode cannot be changed.
bool MarkExecutable(const std::string& path);
bool IsExecutable(const std::string& path);

}  // namespace plat
