// Starting the device write of a file's cached pages without waiting for it, so that a later
// flush of many files finds their data already on its way and the device takes them together.
#pragma once
#include <string>

namespace plat {

// True when the write was started; a file that cannot be opened or a system without the call
// answers false and leaves everything to the flush.
bool StartWriteback(const std::string& path);

}  // namespace plat
