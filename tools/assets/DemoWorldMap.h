// The demo's world: a map of 280 x 280 cells with grass, paths, animated water, trees, rocks
// and houses whose roofs vanish when the player walks in, written where the devserver names
// it (".\South.map", ".\Southobj.obj", ".\Southrof.Obj", ".\Southtil.til", with index
// companions), and the rain and snow pictures ".\ect\rain.nvz" and ".\ect\snow.nvz".
#pragma once
#include <string>
#include <vector>

#include "tools/assets/WorldFormats.h"

namespace tools::assets {

// Tile ids of the demo's ground.
enum TDemoTile : std::uint16_t {
  kGrass = 1,
  kMeadow = 2,
  kPath = 3,
  kWater = 4,
  kSand = 5,
  kFloor = 6,
  kFlowers = 7
};
// Object ids (objects library) and the roof id.
enum TDemoObject : std::uint16_t {
  kOak = 1,
  kPine = 2,
  kRock = 3,
  kWall = 4,
  kBush = 5,
  kFire = 6,
  kLamp = 7,
  kGlint = 8  // light moving on water
};
inline constexpr std::uint16_t kHouseRoof = 1;
// The houses are this many cells wide and high (walls included).
inline constexpr int kHouseWidth = 5, kHouseHeight = 4;

std::vector<TTileSource> DemoTiles();
std::vector<TObjectSource> DemoObjects();
std::vector<TObjectSource> DemoRoofs();
// NVZ1 libraries of the rain (a streak and its splash) and the snow (flakes), equal in count.
std::vector<std::uint8_t> DemoRainLibrary();
std::vector<std::uint8_t> DemoSnowLibrary();

TMapSource DemoMap();
void WriteDemoWorldMap(const std::string& dir);

}  // namespace tools::assets
