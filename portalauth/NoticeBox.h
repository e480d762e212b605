// The notice of the parameter file, shown to the player in a system message box with an OK button
// when the host has a display.
#pragma once
#include <string>

namespace portalauth {

// Caption and text are code page 949.
void ShowNotice(const std::string& caption, const std::string& text);

}  // namespace portalauth
