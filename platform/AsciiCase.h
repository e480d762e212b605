// Letter case of ASCII letters only: names in settings files and parameters are ASCII, and
// code-page bytes above 0x7F must compare as they are.
#pragma once
#include <string_view>

namespace plat {

constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Equal ignoring the case of ASCII letters.
bool SameText(std::string_view a, std::string_view b);

}  // namespace plat
