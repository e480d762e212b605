/*
 * Builds the world settings from defaults and lays the values of world.ini over them, each key
 * falling back on its default.
 */
#include "tools/devserver/DevWorld.h"

#include <filesystem>

#include "platform/IniFile.h"
#include "tools/devserver/DevTexts.h"

namespace tools::devserver {

TDevWorld TDevWorld::Defaults() {
  TDevWorld w;
  w.birthplaces = {text::kBirthSouth, text::kBirthNorth};
  return w;
}

TDevWorld TDevWorld::FromFolder(const std::string& dataDir) {
  TDevWorld w = Defaults();
  const std::string path = (std::filesystem::path(dataDir) / "world.ini").string();
  // With the error code, a failed lookup counts as no file instead of throwing.
  std::error_code ec;
  if (dataDir.empty() || !std::filesystem::exists(path, ec)) return w;
  const plat::IniFile ini(path);
  w.mapFile = ini.ReadString("World", "Map", w.mapFile);
  w.objectFile = ini.ReadString("World", "Objects", w.objectFile);
  w.tileFile = ini.ReadString("World", "Tiles", w.tileFile);
  w.roofFile = ini.ReadString("World", "Roofs", w.roofFile);
  auto cell = [&](const char* key, std::uint16_t def) {
    const int v = ini.ReadInteger("World", key, def);
    // A number outside the range keeps the default; the cast alone would turn 65537 into 1.
    return static_cast<std::uint16_t>(v < 0 || v > 65535 ? def : v);
  };
  w.startX = cell("X", w.startX);
  w.startY = cell("Y", w.startY);
  const std::string list = ini.ReadString("World", "Birthplaces", "");
  if (!list.empty()) {
    w.birthplaces.clear();
    std::size_t start = 0;
    while (start <= list.size()) {
      const std::size_t cut = list.find(',', start);
      const std::string name = list.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
      // Empty parts are skipped, so "a,,b" gives two names, but spaces stay part of a name. A list
      // of nothing but commas leaves no birthplaces.
      if (!name.empty()) w.birthplaces.push_back(name);
      if (cut == std::string::npos) break;
      start = cut + 1;
    }
  }
  return w;
}

}  // namespace tools::devserver
