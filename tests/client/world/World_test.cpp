/*
 * Runs the client's world against small map and library files written to a folder owned by the
 * fixture. The world is built on first use, so a test can put its files in place before anything
 * reads them. NewMap then checks the names, loads the three libraries and the map and centres the
 * view, and the tests judge it by log lines, the thrown error, record counts and drawn pixels.
 * Time is a plain number, either now_ or an argument, so timeouts are checked without waiting.
 */
#include "client/world/World.h"

#include <gtest/gtest.h>

#include "client/world/SafeFileName.h"
#include "tests/client/world/WorldFixtures.h"

namespace {

using namespace world_test;

// A leading ".\" is stripped and the extension compared without regard to case, while the returned
// name keeps its own case. Device names count by the part before the first dot, so "LPT9.x.map" is
// refused while "com0.map" and "console.map" pass. An empty ext accepts a name of another kind,
// but not a device name or a path.
TEST(SafeDataFileName, OnlyPlainNamesOfTheKindPass) {
  struct Case {
    std::string name, ext;
    std::optional<std::string> want;
  } cases[] = {
      {"South.map", ".map", "South.map"},
      {".\\South.map", ".map", "South.map"},
      {"Southrof.Obj", ".obj", "Southrof.Obj"},
      {"a.b.til", ".til", "a.b.til"},
      {"\xab\xee.map", ".map", "\xab\xee.map"},
      {"music.mp3", "", "music.mp3"},
      {"../x.map", ".map", std::nullopt},
      {"..\\x.map", ".map", std::nullopt},
      {"x..map", ".map", std::nullopt},
      {"/etc/passwd", "", std::nullopt},
      {"ect/x.map", ".map", std::nullopt},
      {"ect\\x.map", ".map", std::nullopt},
      {".\\..\\x.map", ".map", std::nullopt},
      {"C:\\x.map", ".map", std::nullopt},
      {"C:x.map", ".map", std::nullopt},
      {"con.map", ".map", std::nullopt},
      {"CON", "", std::nullopt},
      {"nul.til", ".til", std::nullopt},
      {"Aux.Obj", ".obj", std::nullopt},
      {"com1.map", ".map", std::nullopt},
      {"LPT9.x.map", ".map", std::nullopt},
      {"com0.map", ".map", "com0.map"},
      {"console.map", ".map", "console.map"},
      {"a\x01.map", ".map", std::nullopt},
      {"a\x7f.map", ".map", std::nullopt},
      {"a?.map", ".map", std::nullopt},
      {"South.til", ".map", std::nullopt},
      {".map", ".map", std::nullopt},
      {"", ".map", std::nullopt},
      {".\\", "", std::nullopt},
  };
  // The name is printed on failure, as the line number is the same for all rows.
  for (const Case& c : cases) EXPECT_EQ(client::SafeDataFileName(c.name, c.ext), c.want) << c.name;
}

class WorldTest : public ::testing::Test {
 protected:
  // The files are written before the world exists. The cells hold tile 1, the one tile in the
  // library, and the cell at 21, 20 also carries object 1.
  WorldTest() {
    dir_.Write("Southtil.til", TileLibrary({FlatTile(1, 10)}));
    dir_.Write("Southobj.obj", ObjectLibrary({FlatObject(1, 4, 4, 500)}));
    dir_.Write("Southrof.Obj", ObjectLibrary({FlatObject(1, 4, 4, 600)}));
    dir_.Write("South.map", MapFile(80, 80, [](int x, int y) {
                 client::TMapCell c{1};
                 if (x == 21 && y == 20) c.Object = 1;
                 return c;
               }));
  }
  // Built on the first call and then kept. A test that adds files the world reads at construction
  // must reset world_ first, and the clock callback reads now_ afresh on each call.
  client::TWorld& World() {
    if (!world_)
      world_ = std::make_unique<client::TWorld>(
          client::TWorldOptions{dir_.Root(), [this] { return now_; }, client::MakeRandomInt(2),
                                [this](const std::string& l) { log_.push_back(l); }});
    return *world_;
  }
  Folder dir_;
  std::int32_t now_ = 100;
  std::vector<std::string> log_;
  // Declared last so that it is destroyed first, while the folder, clock value and log its
  // callbacks use still exist.
  std::unique_ptr<client::TWorld> world_;
};

TEST_F(WorldTest, NewMapLoadsEverythingAndCentresOnTheCell) {
  // A non-zero fill, so that the pixel found at 0 below proves that NewMap wiped the surface.
  World().BackScreen().Surface.Clear(77);
  // The names differ in case from the files on disk, and must still find them.
  World().NewMap({".\\South.map", "southobj.OBJ", "SOUTHTIL.til", "Southrof.Obj", 20, 30});
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(World().Map().GetMapName(), "south.map");
  EXPECT_EQ(World().Map().CenterX, 20);
  EXPECT_EQ(World().Map().CenterY, 30);
  // A cell is 32 by 24 pixels: 20 * 32 = 640 and 30 * 24 = 720.
  EXPECT_EQ(World().BackScreen().ViewX, 640);
  EXPECT_EQ(World().BackScreen().ViewY, 720);
  EXPECT_EQ(World().BackScreen().Surface.Pixel(5, 5), 0);
  EXPECT_EQ(World().Tiles().Records.size(), 1u);
  EXPECT_EQ(World().Objects().Records.size(), 1u);
  EXPECT_EQ(World().Roofs().Records.size(), 1u);
  World().DrawWorld(0);
  // 10 is the colour given to the flat tile in the fixture.
  EXPECT_EQ(World().BackScreen().Surface.Pixel(0, 0), 10);
  // The actors given take part in the scene.
  struct Counting : client::TSceneActors {
    int rows = 0, overlays = 0;
    void DrawFlatItems(client::TBackScreen&, std::int32_t) override {}
    void DrawFlyingSpells(client::TBackScreen&, std::int32_t) override {}
    void PrepareRows() override {}
    void DrawRowDynamicObjects(client::TBackScreen&, std::int32_t, std::int32_t) override {}
    void DrawRowCharacters(client::TBackScreen&, std::int32_t, std::int32_t) override { ++rows; }
    void DrawRowStandingItems(client::TBackScreen&, std::int32_t, std::int32_t) override {}
    void UpdateEffects(std::int32_t) override {}
    void DrawOverlays(client::TBackScreen&, std::int32_t) override { ++overlays; }
  } counting;
  World().SetActors(counting);
  World().DrawWorld(1);
  // One frame asks for the characters of 34 rows but draws the overlays once.
  EXPECT_EQ(counting.rows, 34);
  EXPECT_EQ(counting.overlays, 1);
}

TEST_F(WorldTest, RefusedNamesAreLoggedAndNeverOpened) {
  // The file really exists, so an empty map name afterwards comes from the refusal and not from a
  // missing file.
  dir_.Write("sub/x.map", MapFile(40, 40, [](int, int) { return client::TMapCell{}; }));
  World().NewMap({"sub\\x.map", "con.obj", "../Southtil.til", "C:\\Southrof.Obj", 5, 5});
  ASSERT_EQ(log_.size(), 4u);
  // The object library is checked first and the map last, which is why they are entries 0 and 3.
  EXPECT_EQ(log_[0], "refused object library file name \"con.obj\"");
  EXPECT_EQ(log_[3], "refused map file name \"sub\\x.map\"");
  EXPECT_TRUE(World().Tiles().FileName.empty());
  EXPECT_TRUE(World().Objects().FileName.empty());
  EXPECT_TRUE(World().Roofs().FileName.empty());
  EXPECT_TRUE(World().Map().FileName.empty());
  // A library name must carry its own kind's extension.
  log_.clear();
  // The tile and object names are swapped, giving two refusals; the roof and map names are fine.
  World().NewMap({"South.map", "Southtil.til", "Southobj.obj", "Southrof.Obj", 5, 5});
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(WorldTest, ABadMapRaisesTheMapError) {
  dir_.Write("Bad.map", {'x', 'y'});
  try {
    World().NewMap({"Bad.map", "Southobj.obj", "Southtil.til", "Southrof.Obj", 5, 5});
    // Reached when NewMap returns normally, which would otherwise let the test pass without an
    // error.
    ADD_FAILURE();
  } catch (const client::EWorldFileError& e) {
    EXPECT_STREQ(e.what(), "Map ERROR");
  }
  // The libraries load before the map, so the tiles are in place even though the map failed.
  EXPECT_EQ(World().Tiles().Records.size(), 1u);
}

TEST_F(WorldTest, ScreenEffectAndFlash) {
  World().ScreenEffect(12, 150, 40, 500, 1);
  const auto& s = World().BackScreen();
  EXPECT_TRUE(s.WeatherOn);
  EXPECT_EQ(s.FallSpeed, 12);
  EXPECT_EQ(s.MaxParticles, 150);
  EXPECT_EQ(s.RainPercent, 40);
  // The end is the current time plus the duration: 100 + 500 = 600.
  EXPECT_EQ(s.WeatherUntil, 600);
  EXPECT_EQ(s.WeatherKind, 1);
  // Kind 2 does not shake the screen. Kind 1 does, until 100 + 70 = 170.
  World().ScreenFlash(2, 70);
  EXPECT_EQ(s.ShakeUntil, 0);
  World().ScreenFlash(1, 70);
  EXPECT_EQ(s.ShakeUntil, 170);
  EXPECT_EQ(s.ShakeAmplitude, 4);
}

TEST_F(WorldTest, ReleasePassesCoverEveryLibrary) {
  World().NewMap({"South.map", "Southobj.obj", "Southtil.til", "Southrof.Obj", 20, 20});
  // The pictures are asked for first so that there are pixels to release; without this the checks
  // below would hold trivially.
  World().Tiles().GetImage(1, 0, 0);
  World().Objects().GetImage(1, 0, 0);
  World().Roofs().GetImage(1, 0, 0);
  World().ReleaseIdle(40001);
  EXPECT_FALSE(World().Tiles().PixelsLoaded(1));
  EXPECT_FALSE(World().Objects().PixelsLoaded(1));
  EXPECT_FALSE(World().Roofs().PixelsLoaded(1));
}

TEST_F(WorldTest, WeatherAndFixedPicturesComeFromTheClientFolder) {
  EXPECT_EQ(World().RainImages().Count(), 0);
  std::vector<std::uint8_t> nvz = {'N', 'V', 'Z', '1', 1, 0, 0, 0, 0, 0, 0, 0};
  nvz.resize(1036, 0);
  plat::ByteWriter w(nvz);
  w.I32(4), w.I32(1), w.I32(0), w.I32(0), w.I32(0), w.U16(1), w.U16(2), w.U16(3), w.U16(4);
  dir_.Write("ECT/Rain.nvz", nvz);
  dir_.Write("ECT/snow.NVZ", nvz);
  dir_.Write("ECT/Sets.nvz", nvz);
  dir_.Write("Sprite/m1.nvz", nvz);
  // The first world was built over a folder without these files, so a new one has to be made to
  // pick them up.
  world_.reset();
  EXPECT_EQ(World().RainImages().Count(), 1);
  EXPECT_EQ(World().SnowImages().Count(), 1);
  EXPECT_NE(World().Sets().Get(0), nullptr);
  // No file was written for this set, so asking for its first picture gives null.
  EXPECT_EQ(World().View().Get(0), nullptr);
  ASSERT_NE(World().Sprites().GetLib("m1.nvz", 20000), nullptr);
  EXPECT_EQ(World().Sprites().GetLib("m1.nvz", 20000)->Count(), 1);
  World().ReleaseIdle(30200);  // the sweep runs; the library was used 102 s ago
  EXPECT_EQ(World().Sprites().Libraries.size(), 1u);
  // Times are in hundredths of a second: 60300 - 20000 is 403 s since the last use, and now the
  // library itself is dropped.
  World().ReleaseIdle(60300);
  EXPECT_TRUE(World().Sprites().Libraries.empty());
}

}  // namespace
