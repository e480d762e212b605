/*
 * Passes a name through a chain of checks, characters first, then the extension and the device
 * names, and returns it without its leading ".\" or refuses it at the first failure.
 */
#include "client/world/SafeFileName.h"

namespace client {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsDeviceName(std::string_view aBase) {
  // Windows also ignores trailing blanks and dots of a device name.
  while (!aBase.empty() && (aBase.back() == ' ' || aBase.back() == '.')) aBase.remove_suffix(1);
  for (const char* d : {"con", "nul", "prn", "aux", "conin$", "conout$"})
    if (SameText(aBase, d)) return true;
  if (aBase.size() == 4 && (SameText(aBase.substr(0, 3), "com") || SameText(aBase.substr(0, 3), "lpt")))
    return aBase[3] >= '1' && aBase[3] <= '9';
  return false;
}

}  // namespace

std::optional<std::string> SafeDataFileName(std::string_view aName, std::string_view aExtension) {
  if (aName.starts_with(".\\")) aName.remove_prefix(2);
  if (aName.empty() || aName == "." || aName == "..") return std::nullopt;
  for (const char c : aName) {
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
    // fail the control test.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return std::nullopt;
    if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) return std::nullopt;
  }
  if (aName.find("..") != std::string_view::npos) return std::nullopt;
  // The name must be longer than the extension, so ".map" alone is refused for ".map".
  if (!aExtension.empty() && (aName.size() <= aExtension.size() ||
                              !SameText(aName.substr(aName.size() - aExtension.size()), aExtension)))
    return std::nullopt;
  // The part before the first dot decides, so "nul.map" is refused; with no dot, find gives npos
  // and the whole name is tested.
  if (IsDeviceName(aName.substr(0, aName.find('.')))) return std::nullopt;
  return std::string(aName);
}

}  // namespace client
