// The world the devserver puts characters into: map and library file names, the start cell
// and the birthplaces offered on the selection screen. Read from "world.ini" in the data
// folder when present ([World] Map, Objects, Tiles, Roofs, X, Y, Birthplaces=a,b,...).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools::devserver {

struct TDevWorld {
  std::string mapFile = "South.map";
  std::string objectFile = "Southobj.obj";
  std::string tileFile = "Southtil.til";
  std::string roofFile = "Southrof.Obj";
  std::uint16_t startX = 20, startY = 20;
  std::vector<std::string> birthplaces;

  static TDevWorld Defaults();
  // Defaults for whatever the folder's world.ini does not set.
  static TDevWorld FromFolder(const std::string& dataDir);
};

}  // namespace tools::devserver
