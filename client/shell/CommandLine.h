// The client's command-line switches: "-name" or "/name", any letter case.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace client {

struct TCommandLine {
  bool windowed = false;        // start in a window instead of full screen
  bool nativeChat = false;      // the system's own edit control for chat input
  bool birthplaceBig5 = false;  // birthplace names of character creation read as code page 950

  // Arguments after the program name; anything that is not a known switch is ignored.
  static TCommandLine Parse(std::span<const std::string> args);
};

// True when `arg` is `name` with "-" or "/" in front, ignoring ASCII case.
bool IsSwitch(std::string_view arg, std::string_view name);

}  // namespace client
