#include "client/shell/FMain.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/image/A2Img.h"
#include "platform/ProgramPath.h"
#include "tests/client/actors/EffectFixtures.h"
#include "tests/client/world/WorldFixtures.h"
#include "tests/support/TempDir.h"

namespace {

TEST(MainCaptionTest, NameAndShortDateTime) {
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 11;
  tm.tm_mday = 2;
  tm.tm_hour = 8;
  tm.tm_min = 5;
  tm.tm_sec = 9;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  EXPECT_EQ(client::MainCaption("", t), "Eonmark::2026/12/02 08:05:09");
  EXPECT_EQ(client::MainCaption("\xAB\x69\xA4\x68", t), "Eonmark:\xAB\x69\xA4\x68:2026/12/02 08:05:09");

  client::TCaptionWriter writer;
  EXPECT_TRUE(writer.NeedsWrite("a", 1));
  EXPECT_FALSE(writer.NeedsWrite("a", 1));
  EXPECT_TRUE(writer.NeedsWrite("b", 1));
  EXPECT_TRUE(writer.NeedsWrite("b", 2));  // a new window gets it even unchanged
  EXPECT_FALSE(writer.NeedsWrite("b", 2));
}

TEST(TFrmMTest, TheConfiguredFaceIsTheGameFontAndIsWrittenBack) {
  eontest::TempDir dir;
  { std::ofstream(dir.File("ClientIni.ini"), std::ios::binary) << "[FONT]\r\nFontName=DejaVu Sans\r\n"; }
  const std::string cwd = plat::CurrentFolder();
  {
    client::TFrmM main(dir.Path().string());
    EXPECT_EQ(client::A2FontClass().FontName(), "DejaVu Sans");
  }
  plat::SetCurrentFolder(cwd);
  client::A2FontClass().SetFontName("Arial");
  EXPECT_NE(dir.Read("ClientIni.ini").find("FontName=DejaVu Sans"), std::string::npos);
}

// The animation tables report through the notices the main form was given.
TEST(TFrmMTest, TableNoticesGoToTheGivenSink) {
  eontest::TempDir dir;
  {
    std::ofstream f(dir.File("0.nvd"), std::ios::binary);
    f << std::string(254, '\0');  // not a whole number of records
  }
  const std::string cwd = plat::CurrentFolder();
  std::vector<std::string> notices;
  {
    client::TFrmM main(dir.Path().string(), {},
                       [&](const client::TTextNotice& n) { notices.push_back(n.text); });
  }
  plat::SetCurrentFolder(cwd);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].rfind("0.nvd", 0), 0u) << notices[0];
}

// The main form's world reads the program folder on the clock it was given, and the effects
// standing on the map are the world's actors.
TEST(TFrmMTest, TheWorldAndItsEffectsAreMadeOnceAndWiredTogether) {
  eontest::TempDir dir;
  const auto write = [&dir](const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(dir.File(name)).parent_path());
    std::ofstream(dir.File(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  write("Grass.til", world_test::TileLibrary({world_test::FlatTile(1, 0x0123)}));
  write("Grass.map", world_test::MapFile(80, 80, [](int, int) { return client::TMapCell{1}; }));
  effect_test::Efd dot;
  dot.records = {effect_test::Record(10, {0, 0, 0, 1})};
  dot.pictures[0] = {effect_test::Row({0x7C00})};
  write("effect/_5.eft", effect_test::Encode(dot));
  const std::string cwd = plat::CurrentFolder();
  {
    std::int32_t now = 100;
    client::TFrmM main(dir.Path().string(), {}, {}, [&now] { return now; });
    client::TWorld& world = main.World();
    world.NewMap({"Grass.map", "", "Grass.til", "", 20, 20});
    main.SceneEffects().Add(5, 20 * 32, 20 * 24, 0, 0, now);
    world.DrawWorld(111);
    // The view is on the cell's corner: that world point is the play area's centre.
    EXPECT_EQ(world.BackScreen().Surface.Pixel(224, 181 + 24), 0x7C00);
    EXPECT_EQ(world.BackScreen().Surface.Pixel(10, 10), 0x0123);
    EXPECT_EQ(main.EffectData().RefCount("_5.eft"), 1);
    // The shake runs on the given clock.
    world.ScreenFlash(1, 50);
    EXPECT_EQ(world.BackScreen().ShakeUntil, 150);
  }
  plat::SetCurrentFolder(cwd);
}

}  // namespace
