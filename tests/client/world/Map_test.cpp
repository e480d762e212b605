/*
 * Writes small map files into a fresh folder, loads them through TMap and checks the cells, the
 * walkable and roofed answers and the pixels painted from them. TMap holds a window of 3 by 3
 * blocks of 40 cells around the block of the centre cell, so the first tests probe its edges and
 * the moment it is read again. The drawing tests share a fixture whose Load writes and opens the
 * files and sets the view before a map is drawn.
 */
#include <gtest/gtest.h>

#include "client/world/BackScrn.h"
#include "client/world/ObjCls.h"
#include "client/world/TileCls.h"
#include "client/world/clmap.h"
#include "tests/client/world/WorldFixtures.h"

namespace {

using namespace world_test;
using client::TMap;
using client::TMapCell;

// Each cell names its own position, so a read from the wrong place shows.
TMapCell Numbered(int x, int y) {
  TMapCell c;
  c.Tile = static_cast<std::uint16_t>(x);
  c.Object = static_cast<std::uint16_t>(y);
  // Block column plus ten times block row: cell (159, 79) lies in column 3 of row 1 and gets 13.
  c.TileFrame = static_cast<std::uint8_t>(x / 40 + 10 * (y / 40));
  return c;
}

TEST(Map, WindowAtTheTopEdgeHasZeroBlocksAboveTheMap) {
  Folder dir;
  dir.Write("big.map", MapFile(200, 120, Numbered));
  TMap map(dir.Root());
  // Column 85 is in block 2 and row 3 in block 0; the window starts one block earlier, at (2 - 1)
  // * 40 = 40 and (0 - 1) * 40 = -40, and so covers columns 40 to 159 and rows -40 to 79.
  map.LoadMap("big.map", 85, 3);
  EXPECT_EQ(map.MapWidth, 200);
  EXPECT_EQ(map.MapHeight, 120);
  EXPECT_EQ(map.WindowX, 40);
  EXPECT_EQ(map.WindowY, -40);
  EXPECT_EQ(map.GetCell(85, -1), TMapCell{});
  EXPECT_EQ(map.GetCell(85, 3), Numbered(85, 3));
  EXPECT_EQ(map.GetCell(159, 79), Numbered(159, 79));
  EXPECT_EQ(map.GetCell(39, 5), TMapCell{});   // left of the window
  EXPECT_EQ(map.GetCell(160, 5), TMapCell{});  // right of the window
  EXPECT_EQ(map.GetCell(85, 80), TMapCell{});  // below the window
  EXPECT_FALSE(map.CanMove(85, -1));
  EXPECT_FALSE(map.CanMove(200, 3));
  EXPECT_TRUE(map.CanMove(85, 3));
}

TEST(Map, CrossingIntoAnotherBlockReloadsTheWindow) {
  Folder dir;
  dir.Write("big.map", MapFile(200, 120, Numbered));
  TMap map(dir.Root());
  map.LoadMap("big.map", 79, 50);
  map.SetCenter(79, 50);
  EXPECT_EQ(map.WindowX, 0);
  EXPECT_EQ(map.GetCell(120, 50), TMapCell{});
  // The file changes before each step; its flags show only after a reload.
  struct Step {
    int x, windowX, flags;
  } steps[] = {{80, 40, 1}, {81, 40, 1}, {119, 40, 1}, {120, 80, 4}, {119, 40, 5}};
  // Step n finds flags n in the file. Columns 81 and 119 still read 1 because block 2 is already
  // the centre, 120 enters block 3 and reads 4, and going back to 119 reads 5, so the earlier
  // window was not kept.
  int flags = 1;
  for (const Step& s : steps) {
    dir.Write("big.map", MapFile(200, 120, [flags](int x, int y) {
                TMapCell c = Numbered(x, y);
                c.Flags = static_cast<std::uint8_t>(flags);
                return c;
              }));
    map.SetCenter(s.x, 50);
    EXPECT_EQ(map.CenterX, s.x);
    EXPECT_EQ(map.WindowX, s.windowX) << s.x;
    EXPECT_EQ(map.GetCell(s.x, 50).Flags, s.flags) << s.x;
    EXPECT_EQ(map.GetCell(s.x, 50).Tile, s.x);
    flags += 1;
  }
}

TEST(Map, FlagsPassabilityAndRoofs) {
  Folder dir;
  dir.Write("f.map", MapFile(40, 40, [](int x, int) {
              TMapCell c;
              c.Flags = static_cast<std::uint8_t>(x);
              return c;
            }));
  TMap map(dir.Root());
  map.LoadMap("F.MAP", 10, 10);
  // Bits 1 and 2 each block the way and bit 4 is the roof, independently: 5 is 4 + 1, roofed and
  // blocked, while 8 does neither.
  struct Case {
    int flags;
    bool canMove, roofed;
  } cases[] = {{0, true, false}, {1, false, false}, {2, false, false}, {3, false, false},
               {4, true, true},  {5, false, true},  {8, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(map.CanMove(c.flags, 0), c.canMove) << c.flags;
    EXPECT_EQ(map.IsRoofed(c.flags, 0), c.roofed) << c.flags;
  }
  EXPECT_EQ(map.GetMapName(), "f.map");
}

TEST(Map, BadFilesAndMissingBlocks) {
  Folder dir;
  dir.Write("good.map", MapFile(80, 40, Numbered));
  dir.Write("wrong.map", MapFile(40, 40, Numbered, "NVZMAP1"));
  dir.Write("tiny.map", {'N', 'V', 'Z', 'M', 'A', 'P', '2', 0, 1});
  // The second block is cut off: it reads as zero cells.
  auto cut = MapFile(80, 40, Numbered);
  // A block takes 20 + 1600 * 12 = 19220 bytes. Cell (45, 5) is still in the file, but a block
  // that cannot be read whole is dropped whole.
  cut.resize(cut.size() - 100);
  dir.Write("cut.map", cut);
  TMap map(dir.Root());
  map.LoadMap("good.map", 5, 5);
  // A missing file leaves the loaded map in place, while the bad files below throw and leave the
  // name empty, which is why good.map is loaded again before each.
  map.LoadMap("missing.map", 5, 5);
  EXPECT_EQ(map.FileName, "good.map");
  for (const char* bad : {"wrong.map", "tiny.map"}) {
    map.LoadMap("good.map", 5, 5);
    try {
      map.LoadMap(bad, 5, 5);
      ADD_FAILURE() << bad;
    } catch (const client::EWorldFileError& e) {
      EXPECT_STREQ(e.what(), "Map ERROR");
    }
    EXPECT_EQ(map.FileName, "");
  }
  map.LoadMap("cut.map", 5, 5);
  EXPECT_EQ(map.GetCell(5, 5), Numbered(5, 5));
  EXPECT_EQ(map.GetCell(45, 5), TMapCell{});
  EXPECT_TRUE(map.CanMove(45, 5));
  // A map file gone while walking: the window stays as it was.
  map.LoadMap("good.map", 5, 5);
  dir.Remove("good.map");
  // Column 45 is in block 1 and would move the window to 0; without the file only the centre
  // moves.
  map.SetCenter(45, 5);
  EXPECT_EQ(map.FileName, "good.map");
  EXPECT_EQ(map.WindowX, -40);
  EXPECT_EQ(map.CenterX, 45);
  EXPECT_EQ(map.GetCell(5, 5), Numbered(5, 5));
}

class GroundTest : public ::testing::Test {
 protected:
  GroundTest()
      : screen_([] { return 0; }, client::MakeRandomInt(1)), tiles_(dir_.Root()), roofs_(dir_.Root()) {}
  void Load(const CellAt& aCells) {
    Tile overlay;
    overlay.id = 3;
    overlay.pixels.assign(32 * 24, 0);
    overlay.pixels[0] = 77;  // only the top-left pixel shows
    dir_.Write("t.til", TileLibrary({FlatTile(1, 10), FlatTile(2, 20, 2), overlay}));
    dir_.Write("r.obj", ObjectLibrary({FlatObject(4, 4, 4, client::ShadowKeyColor, 1, 0, 0, 2, -3)}));
    dir_.Write("m.map", MapFile(40, 40, aCells));
    tiles_.LoadFromFile("t.til");
    roofs_.LoadFromFile("r.obj");
    map_.LoadMap("m.map", 10, 10);
    map_.SetCenter(10, 10);
    screen_.SetView(10 * 32, 10 * 24);  // cell (10, 10) at screen (224, 181)
    // No tile here has colour 999, so a pixel still holding it was not painted.
    screen_.Surface.Clear(999);
  }
  Folder dir_;
  client::TBackScreen screen_;
  client::TTileDataList tiles_;
  client::TObjectDataList roofs_;
  TMap map_{dir_.Root()};
};

TEST_F(GroundTest, GroundOverlaysAndSkippedCells) {
  Load([](int x, int y) {
    TMapCell c;
    c.Tile = 1;
    if (x == 10 && y == 10) c.Tile = 2, c.TileFrame = 1, c.Overlay = 3;
    if (x == 11 && y == 10) c.Tile = 6000, c.Overlay = 3;
    if (x == 9 && y == 10) c.Tile = 0;
    return c;
  });
  map_.DrawGround(screen_, tiles_, 0);
  const auto& s = screen_.Surface;
  EXPECT_EQ(s.Pixel(224, 181), 77);  // overlay's one pixel over frame 1 of tile 2
  EXPECT_EQ(s.Pixel(225, 181), 21);
  EXPECT_EQ(s.Pixel(224 + 32, 181), 999);  // ground id above 5120: neither ground nor overlay
  EXPECT_EQ(s.Pixel(224 - 32, 181), 0);    // id 0 with no tile 0: the blank tile
  EXPECT_EQ(s.Pixel(0, 0), 10);
  EXPECT_EQ(s.Pixel(447, 362), 10);
  // 11 columns right of the centre reach x = 224 + 12 * 32 = 608; nothing further.
  EXPECT_EQ(s.Pixel(607, 181), 10);
  EXPECT_EQ(s.Pixel(608, 181), 999);
}

TEST_F(GroundTest, NoMapClearsTheScreen) {
  TMap none;
  screen_.Surface.Clear(5);
  none.DrawGround(screen_, tiles_, 0);
  EXPECT_EQ(screen_.Surface.Pixel(300, 300), 0);
}

TEST_F(GroundTest, RoofsAreShadowedAtTheirOffsets) {
  Load([](int x, int y) {
    TMapCell c;
    c.Tile = 1;
    if (x == 10 && y == 10) c.Roof = 4;
    if (x == 10 && y == 33) c.Roof = 4;  // below the 23 rows drawn under the centre
    return c;
  });
  map_.DrawGround(screen_, tiles_, 0);
  // The ground has to be drawn first, since shadow key pixels darken what is already under them.
  map_.DrawRoofs(screen_, roofs_, 0);
  const std::uint16_t shaded = client::ShadowTable()[10];
  // The offset (2, -3) from (224, 181) puts the roof at x 226 to 229 and y 178 to 181.
  EXPECT_EQ(screen_.Surface.Pixel(226, 178), shaded);
  EXPECT_EQ(screen_.Surface.Pixel(229, 181), shaded);
  EXPECT_EQ(screen_.Surface.Pixel(230, 181), 10);
  EXPECT_EQ(screen_.Surface.Pixel(225, 181), 10);
}

}  // namespace
