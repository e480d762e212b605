// The demo map's layout: a village around the start cell (20, 20) with a lake, paths and
// houses, woods and rocks further out, and the files the client reads for it.
#include "tools/assets/DemoWorldMap.h"

#include <filesystem>

#include "tools/assets/Registry.h"

namespace tools::assets {

namespace {

namespace fs = std::filesystem;

constexpr int kSize = 280;
constexpr std::uint8_t kBlocked = 1, kRoofed = 4;

// The map under construction and its random source. The seed is fixed, so the same order of calls
// gives the same map, and one extra Random call changes what is drawn from there on.
struct TLayout {
  TMapSource map{kSize, kSize, std::vector<client::TMapCell>(static_cast<std::size_t>(kSize) * kSize)};
  std::uint32_t seed = 20261225;

  int Random(int n) {
    // The shift drops the low bits, which repeat with short periods in this kind of generator. The
    // result lies in 0 to n - 1, so n must be positive.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  }
  client::TMapCell& At(int x, int y) { return map.At(x, y); }
  bool Free(int x, int y) {
    // Flowered cells do not count as free, so Scatter leaves them alone just as it does path,
    // sand, water and floor.
    const auto& c = At(x, y);
    return (c.Tile == kGrass || c.Tile == kMeadow) && c.Object == 0 && c.Flags == 0 && c.Overlay == 0;
  }
};

void Ground(TLayout& l) {
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      auto& c = l.At(x, y);
      // Patches of 7 by 5 cells form diagonal bands: cell (14, 10) gives 2 + 2 = 4 and is meadow,
      // cell (7, 0) gives 1 and is grass.
      c.Tile = ((x / 7 + y / 5) % 4 == 0) ? kMeadow : kGrass;
      if (l.Random(23) == 0) c.Overlay = kFlowers;
    }
}

// A lake: water in the ellipse (impassable), sand around it, the frames varied for motion.
void Lake(TLayout& l, int cx, int cy, int rx, int ry) {
  for (int y = cy - ry - 1; y <= cy + ry + 1; ++y)
    for (int x = cx - rx - 1; x <= cx + rx + 1; ++x) {
      const double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
      // The shore lies at d = 1. The loops reach one cell past the radii, which also limits the
      // sand: with rx 4, five cells out gives 1.25 squared = 1.56, still sand.
      const double d = dx * dx + dy * dy;
      auto& c = l.At(x, y);
      if (d <= 1.0) {
        c = {};
        c.Tile = kWater, c.TileFrame = static_cast<std::uint8_t>((x + 2 * y) % 4), c.Flags = kBlocked;
        if ((x * 3 + y * 5) % 4 == 0) c.Object = kGlint;
      } else if (d <= 1.6) {
        c = {};
        c.Tile = kSand;
      }
    }
}

void Path(TLayout& l, int x0, int y0, int x1, int y1) {
  for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
      auto& c = l.At(x, y);
      // Lakes are laid before roads, and a road leaves their water as it is.
      if (c.Tile == kWater) continue;
      c = {};
      c.Tile = kPath;
    }
}

// Walls all round with a door in the middle of the front; floor, roofed, inside.
void House(TLayout& l, int x0, int y0) {
  for (int y = y0; y < y0 + kHouseHeight; ++y)
    for (int x = x0; x < x0 + kHouseWidth; ++x) {
      auto& c = l.At(x, y);
      c = {};
      c.Tile = kFloor;
      c.Flags = kRoofed;
      const bool edge = x == x0 || x == x0 + kHouseWidth - 1 || y == y0 || y == y0 + kHouseHeight - 1;
      // For the house at (22, 15) the door falls on (24, 18). It keeps the roof flag but gets
      // neither wall nor block.
      const bool door = y == y0 + kHouseHeight - 1 && x == x0 + kHouseWidth / 2;
      if (edge && !door) c.Object = kWall, c.Flags |= kBlocked;
    }
  // One roof id on the top-left cell serves the whole house, because the roof picture is drawn
  // from that cell.
  l.At(x0, y0).Roof = kHouseRoof;
  Path(l, x0 + kHouseWidth / 2, y0 + kHouseHeight, x0 + kHouseWidth / 2, y0 + kHouseHeight);
}

void Put(TLayout& l, int x, int y, std::uint16_t object, bool blocks) {
  auto& c = l.At(x, y);
  c.Object = object;
  c.Overlay = 0;
  // The flag is added and not cleared otherwise, so a bush put on a blocked cell would leave it
  // blocked.
  if (blocks) c.Flags |= kBlocked;
}

void Scatter(TLayout& l, int x0, int y0, int x1, int y1, int count) {
  // Repeats set the odds, 3 in 7 for pine and 2 in 7 for oak. The 7 drawn below must match the
  // length of this list.
  static const std::uint16_t kinds[] = {kOak, kOak, kPine, kPine, kPine, kRock, kBush};
  // The count is a number of tries, not of objects, since cells that are taken or in the village
  // are passed over.
  for (int i = 0; i < count; ++i) {
    const int x = x0 + l.Random(x1 - x0), y = y0 + l.Random(y1 - y0);
    const bool village = x >= 14 && x < 46 && y >= 11 && y < 32;  // kept open around the start
    if (village || !l.Free(x, y)) continue;
    const std::uint16_t kind = kinds[l.Random(7)];
    Put(l, x, y, kind, kind != kBush);
  }
}

// The order matters: roads need the lakes in place to skip their water, and houses and hand-placed
// objects come before Scatter so that Free rejects their cells.
void Village(TLayout& l) {
  Lake(l, 12, 21, 4, 6);  // west of the start
  Lake(l, 150, 90, 14, 9);
  Lake(l, 60, 200, 9, 12);
  Path(l, 17, 24, 200, 24);  // the main road under the start
  Path(l, 30, 2, 30, 270);
  Path(l, 30, 120, 150, 121);
  House(l, 22, 15);  // the door at (24, 18), right above the start
  House(l, 33, 14);
  House(l, 33, 27);
  House(l, 40, 18);
  for (int i = 0; i < 6; ++i) House(l, 60 + i * 9, 110);
  Put(l, 27, 21, kFire, true);
  Put(l, 21, 23, kLamp, true);
  Put(l, 29, 23, kLamp, true);
  Put(l, 18, 16, kOak, true);
  Put(l, 19, 27, kOak, true);
  Put(l, 26, 28, kPine, true);
  Put(l, 17, 19, kRock, true);
  Put(l, 23, 21, kBush, false);
  Scatter(l, 2, 2, 278, 278, 9000);
  Scatter(l, 45, 30, 120, 100, 1500);  // a wood
  // The map's edge is a wall of trees.
  for (int i = 0; i < kSize; ++i)
    for (const auto& [x, y] :
         {std::pair{i, 0}, std::pair{i, kSize - 1}, std::pair{0, i}, std::pair{kSize - 1, i}}) {
      // Pines stand on every second border cell, but the flag below goes on each one, so the gaps
      // between the trees cannot be walked through.
      if (i % 2 == 0) Put(l, x, y, kPine, true);
      l.At(x, y).Flags |= kBlocked;
    }
}

}  // namespace

TMapSource DemoMap() {
  TLayout l;
  Ground(l);
  Village(l);
  // The explicit move is needed because map is a member of a local, which a plain return would
  // copy.
  return std::move(l.map);
}

void WriteDemoWorldMap(const std::string& dir) {
  const fs::path root(dir);
  const auto tiles = DemoTiles();
  const auto objects = DemoObjects();
  const auto roofs = DemoRoofs();
  WriteFileBytes((root / "Southtil.til").string(), EncodeTileLibrary(tiles));
  WriteFileBytes((root / "Southtil.hdf").string(), EncodeTileCompanion(tiles));
  WriteFileBytes((root / "Southobj.obj").string(), EncodeObjectLibrary(objects));
  WriteFileBytes((root / "Southobj.hdf").string(), EncodeObjectCompanion(objects));
  WriteFileBytes((root / "Southrof.Obj").string(), EncodeObjectLibrary(roofs));
  WriteFileBytes((root / "South.map").string(), EncodeMap(DemoMap()));
  fs::create_directories(root / "ect");
  WriteFileBytes((root / "ect" / "rain.nvz").string(), DemoRainLibrary());
  WriteFileBytes((root / "ect" / "snow.nvz").string(), DemoSnowLibrary());
}

}  // namespace tools::assets
