/*
 * Composes whole scenes from libraries and maps written to a temporary folder and checks the order
 * of the drawing steps, single pixels and one complete picture. A test may replace the fixture's
 * tile, object and roof vectors, then calls Load to write and open them, Enter to open the map and
 * place the view, and ComposeScene to draw. Load must come before Enter, because it only writes
 * the map file. Clock and random numbers belong to the fixture, so a scene comes out the same on
 * each run.
 */
#include "client/world/Scene.h"

#include <gtest/gtest.h>

#include "client/world/BackScrn.h"
#include "client/world/ObjCls.h"
#include "client/world/TileCls.h"
#include "client/world/clmap.h"
#include "tests/client/world/WorldFixtures.h"
#include "tests/support/Golden.h"

namespace {

using namespace world_test;
using client::TMapCell;

// Reproducible on every library: a small linear congruential generator.
struct Lcg {
  std::uint32_t state = 12345;
  int operator()(int n) {
    // Without this the remainder below would divide by zero; the state does not advance either.
    if (n <= 0) return 0;
    state = state * 1103515245u + 12345u;
    // The low bits of such a generator repeat quickly, so they are dropped. The first call with n
    // = 10 has state 3554416254, shifted 13884438, and returns 8.
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
  }
};

class SceneTest : public ::testing::Test {
 protected:
  // The generator goes in by reference, so the screen draws from this one state rather than from a
  // copy. The lambda reads now_ at each call, which lets a test move the time.
  SceneTest()
      : screen_([this] { return now_; }, std::ref(random_), &rain_),
        tiles_(dir_.Root()),
        objects_(dir_.Root()),
        roofs_(dir_.Root()),
        map_(dir_.Root()) {}

  void Load(int aWidth, int aHeight, const CellAt& aCells, const std::string& aMapName = "m.map") {
    dir_.Write("t.til", TileLibrary(tiles));
    dir_.Write("o.obj", ObjectLibrary(objects));
    dir_.Write("r.obj", ObjectLibrary(roofs));
    dir_.Write(aMapName, MapFile(aWidth, aHeight, aCells));
    tiles_.LoadFromFile("t.til");
    objects_.LoadFromFile("o.obj");
    roofs_.LoadFromFile("r.obj");
  }
  // As a map entry puts the player on the cell.
  void Enter(const std::string& aMapName, int x, int y) {
    // The map is opened anew on each entry, so a file rewritten by Load takes effect here.
    map_.LoadMap(aMapName, x, y);
    screen_.SetView(x * 32, y * 24);
    map_.SetCenter(x, y);
    screen_.Surface.Clear(0);
  }
  client::TSceneParts Parts(client::TSceneActors& aActors, client::TPlaceSigns* aSigns = nullptr) {
    return {screen_, map_, tiles_, objects_, roofs_, aActors, aSigns};
  }
  std::uint16_t At(int x, int y) const { return screen_.Surface.Pixel(x, y); }

  // Sources for Load; changing them later has no effect until Load runs again.
  std::vector<Tile> tiles{FlatTile(1, 10)};
  std::vector<Object> objects{FlatObject(1, 4, 4, 500)};
  std::vector<Object> roofs{FlatObject(1, 4, 4, 600)};
  // Has to stay above the lists and the map: members are built in this order, and those take its
  // root.
  Folder dir_;
  std::int32_t now_ = 0;
  Lcg random_;
  client::TA2ImageLib rain_;
  client::TBackScreen screen_;
  client::TTileDataList tiles_;
  client::TObjectDataList objects_;
  client::TObjectDataList roofs_;
  client::TMap map_;
  client::TNoSceneActors none_;
};

struct Recorder : client::TSceneActors {
  std::vector<std::string> calls;
  void DrawFlatItems(client::TBackScreen&, std::int32_t) override { calls.push_back("flat"); }
  void DrawFlyingSpells(client::TBackScreen&, std::int32_t) override { calls.push_back("spells"); }
  void PrepareRows() override { calls.push_back("prepare"); }
  void DrawRowDynamicObjects(client::TBackScreen&, std::int32_t r, std::int32_t) override {
    calls.push_back("dyn" + std::to_string(r));
  }
  void DrawRowCharacters(client::TBackScreen&, std::int32_t r, std::int32_t) override {
    calls.push_back("chars" + std::to_string(r));
  }
  void DrawRowStandingItems(client::TBackScreen&, std::int32_t r, std::int32_t) override {
    calls.push_back("items" + std::to_string(r));
  }
  void UpdateEffects(std::int32_t) override { calls.push_back("effects"); }
  void DrawOverlays(client::TBackScreen&, std::int32_t) override { calls.push_back("overlays"); }
};

TEST_F(SceneTest, ActorStepsRunInTheirPlacesRowByRow) {
  Load(40, 40, [](int, int) { return TMapCell{1}; });
  Enter("m.map", 20, 20);
  Recorder actors;
  client::ComposeScene(Parts(actors), 0);
  std::vector<std::string> want = {"flat", "spells", "prepare"};
  // From 12 rows above the centre row 20 to 21 below it, and within a row objects come before
  // characters and characters before standing items.
  for (int row = 8; row <= 41; ++row)
    for (const char* step : {"dyn", "chars", "items"}) want.push_back(step + std::to_string(row));
  want.insert(want.end(), {"effects", "overlays"});
  EXPECT_EQ(actors.calls, want);
}

TEST_F(SceneTest, ObjectsFollowTheClockAndRoofsVanishUnderARoof) {
  // Object 1 is animated with 3 frames of 10 ticks; object 2 has two frames and a delay as well,
  // but its animation byte is 0.
  objects = {FlatObject(1, 4, 4, 500, 3, 1, 10), FlatObject(2, 4, 4, 700, 2, 0, 10)};
  Load(40, 40, [](int x, int y) {
    TMapCell c{1};
    if (y == 20 && x == 21) c.Object = 1;
    if (y == 20 && x == 22) c.Object = 2;
    if (y == 22 && x == 1) c.Object = 2;  // column 20 - 19: the scene's left edge
    if (y == 22 && x == 0) c.Object = 2;  // one further left: not drawn
    if (y == 18 && x == 18) c.Roof = 1;
    if (x == 10 && y == 10) c.Flags = 4;
    return c;
  });
  struct Case {
    // The frame is tick / 10 % 3: tick 25 gives 2, and tick 30 gives 3 % 3 = 0, the start again.
    int tick, frame;
  } cases[] = {{0, 0}, {9, 0}, {10, 1}, {25, 2}, {30, 0}};
  for (const Case& c : cases) {
    Enter("m.map", 20, 20);
    client::ComposeScene(Parts(none_), c.tick);
    EXPECT_EQ(At(224 + 32, 181), 500 + c.frame) << c.tick;
    EXPECT_EQ(At(224 + 64, 181), 700) << c.tick;  // still objects stay on frame 0
  }
  EXPECT_EQ(At(224 - 19 * 32, 181 + 48), 0);   // off the screen's left, clipped
  EXPECT_EQ(At(224 - 2 * 32, 181 - 48), 600);  // the roof
  // On the roofed cell the roofs are not drawn.
  Load(40, 40, [](int x, int y) {
    TMapCell c{1};
    if (y == 9 && x == 9) c.Roof = 1;
    if (x == 10 && y == 10) c.Flags = 4;
    return c;
  });
  // The player's own cell decides for all roofs: the roof at (9, 9) is hidden from (10, 10), where
  // the ground's 10 shows, and appears from (11, 10), one cell further left on the screen.
  Enter("m.map", 10, 10);
  client::ComposeScene(Parts(none_), 0);
  EXPECT_EQ(At(224 - 32, 181 - 24), 10);
  Enter("m.map", 11, 10);
  client::ComposeScene(Parts(none_), 0);
  EXPECT_EQ(At(224 - 64, 181 - 24), 600);
}

TEST(PlaceSigns, TextsComeFromTheirPlacesInTheRecord) {
  std::vector<std::uint8_t> record(300, 0);
  const std::string texts[] = {"zero", "one", "two", "", "four", "five", "six", "seven", "eight"};
  // Byte 0 is not text. Text k starts at 1 + 19 * k, so text 8 starts at 153, and a zero byte ends
  // it.
  for (int k = 0; k < 9; ++k) std::copy(texts[k].begin(), texts[k].end(), record.begin() + 1 + 19 * k);
  for (int i = 172; i < 300; ++i) record[static_cast<std::size_t>(i)] = 'n';  // text 9 runs to the end
  client::TPlaceSigns signs;
  signs.SetTexts(record);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(signs.Text(k), texts[k]) << k;
  // Text 9 starts at 1 + 19 * 9 = 172 and stops with byte 200, which makes 29 letters although the
  // record goes on to 300.
  EXPECT_EQ(signs.Text(9), std::string(29, 'n'));
  signs.SetTexts(std::vector<std::uint8_t>{108, 'a', 'b'});  // short: the rest reads as zeros
  EXPECT_EQ(signs.Text(0), "ab");
  EXPECT_EQ(signs.Text(9), "");
}

TEST_F(SceneTest, SignsShowOnlyOnTheSouthMap) {
  const auto cells = [](int, int) { return TMapCell{1}; };
  std::vector<std::uint8_t> record(201, 0);
  record[1 + 19 * 5] = 'A', record[2 + 19 * 5] = 'B';  // text 5 stands at cell (255, 221)
  client::TPlaceSigns signs;
  signs.SetTexts(record);
  // Counts the pixels in the signs' colour over the whole screen, so the check does not depend on
  // the exact shape or place of the letters.
  const auto cyan = [&] {
    int n = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) n += At(x, y) == client::MakeRGB555(0, 31, 31);
    return n;
  };
  for (const char* name : {"north.map", "South.map"}) {
    // Both maps have the same cells, size and sign texts; only the name differs.
    Load(280, 240, cells, name);
    Enter(name, 255, 221);
    client::ComposeScene(Parts(none_, &signs), 0);
    if (std::string(name) == "South.map") {
      EXPECT_GT(cyan(), 10) << name;
    } else {
      EXPECT_EQ(cyan(), 0) << name;
    }
  }
}

// Ground with an overlay and animated water, trees, a flag, a house whose roof shows from
// outside, and rain.
TEST_F(SceneTest, ScriptedSceneMatchesItsPicture) {
  Tile grass;
  grass.id = 1;
  // Three greens in 4 by 3 pixel patches, with green running from 14 to 16.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) grass.pixels.push_back(client::MakeRGB555(4, 14 + ((x / 4 + y / 3) % 3), 4));
  Tile water;
  water.id = 2;
  water.a = 3;
  // Each frame moves the light streaks up by 3 rows: at x = 0 they lie on rows 0, 8 and 16, then
  // on 5, 13 and 21.
  for (int f = 0; f < 3; ++f)
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x)
        water.pixels.push_back((y + f * 3 + x / 8) % 8 == 0 ? client::MakeRGB555(20, 24, 31)
                                                            : client::MakeRGB555(3, 8, 22));
  Tile path;
  // Colour 0 is transparent in an overlay, so grass shows through the diagonal gaps.
  path.id = 3;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) path.pixels.push_back((x + y) % 5 == 0 ? 0 : client::MakeRGB555(20, 15, 8));
  tiles = {grass, water, path};
  Object tree{1, 0, 1, 20, 30, -2, -20, 0, {}};
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 20; ++x) {
      const int dx = x - 10, dy = y - 10;
      std::uint16_t c = 0;
      // The crown is tested first and wins where it meets the trunk: on row 18 it still covers the
      // middle, so the trunk is seen from row 19 on.
      if (dx * dx + dy * dy < 81)
        c = client::MakeRGB555(2, 12 + (x + y) % 4, 3);
      else if (y >= 18 && x >= 8 && x < 12)
        c = client::MakeRGB555(12, 7, 2);
      else if (y >= 26 && x >= 2 && x < 18)
        c = client::ShadowKeyColor;
      tree.pixels.push_back(c);
    }
  Object flag{2, 1, 3, 8, 12, 12, -12, 10, {}};
  for (int f = 0; f < 3; ++f)
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 8; ++x)
        flag.pixels.push_back(x == 0                      ? client::MakeRGB555(25, 25, 25)
                              : (y < 6 && x <= 2 + f * 2) ? client::MakeRGB555(31, 4, 4)
                                                          : std::uint16_t{0});
  Object wall{3, 0, 1, 32, 24, 0, 0, 0, {}};
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) wall.pixels.push_back(client::MakeRGB555(18, 16, 12) - (y % 6 == 0 ? 3 : 0));
  objects = {tree, flag, wall};
  Object roof{1, 0, 1, 96, 60, 0, -24, 0, {}};
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 96; ++x) {
      // The gable widens by one pixel a side per row: 15 pixels on row 0, all 96 from row 41.
      const bool inside = std::abs(x - 48) < y + 8;
      roof.pixels.push_back(inside ? ((y % 8 == 0) ? client::ShadowKeyColor : client::MakeRGB555(24, 6, 4))
                                   : std::uint16_t{0});
    }
  roofs = {roof};
  Load(80, 80, [](int x, int y) {
    TMapCell c{1};
    if (x >= 12 && x <= 15 && y >= 16 && y <= 22)
      c.Tile = 2, c.TileFrame = static_cast<std::uint8_t>((x + y) % 3), c.Flags = 1;
    if (y == 20 && x >= 16) c.Overlay = 3;
    if ((x == 18 && y == 15) || (x == 19 && y == 24) || (x == 23 && y == 22)) c.Object = 1;
    if (x == 21 && y == 19) c.Object = 2;
    if (y == 18 && x >= 24 && x <= 26) c.Object = 3, c.Flags = 1;
    if (x >= 24 && x <= 26 && y >= 16 && y <= 17) c.Flags = 4;
    // The roof is 96 pixels wide, three cells, and its offset of -24 lifts it one row, so it
    // starts over the rooms at row 16 and hangs over the wall at row 18.
    if (x == 24 && y == 17) c.Roof = 1;
    return c;
  });
  for (int i = 0; i < 3; ++i) {
    // The screen was given the address of rain_ in the constructor, so filling it now is early
    // enough.
    auto drop = std::make_unique<client::TA2Image>(4, 6);
    for (int y = 0; y < 6; ++y) drop->SetPixel(i == 0 ? 1 : (y % 2) * 2, y, client::MakeRGB555(26, 28, 31));
    rain_.AddImage(std::move(drop));
  }
  Enter("m.map", 20, 20);
  screen_.SetWeather(true, 15, 0, 10000, 30, 200);
  // The loop counts with the fixture's own clock, so the weather sees time pass. The rain builds
  // up over 12 pictures, and only the last, at tick 33, is compared.
  for (now_ = 0; now_ < 12; ++now_) {
    client::ComposeScene(Parts(none_), now_ * 3);
    // Rain comes after the scene so that it lies over it.
    screen_.DrawWeather(&map_);
  }
  EXPECT_TRUE(eontest::MatchesGolden(eontest::PictureOf(screen_.Surface),
                                     "tests/golden/client/world/scripted_scene.png"));
}

}  // namespace
