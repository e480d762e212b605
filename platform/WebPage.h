// Opens a web page in the user's browser. The address goes to the system as one argument,
// never through a shell.
#pragma once
#include <string>

namespace plat {

// False for anything but an http or https address, or when the system could not open it.
bool OpenWebPage(const std::string& url);
bool IsWebAddress(const std::string& url);

}  // namespace plat
