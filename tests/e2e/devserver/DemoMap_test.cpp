// The devserver on the demo folder eon-assets writes: the map the client loads is the map
// the world is played on.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Process.h"
#include "tests/e2e/devserver/WorldFixture.h"

namespace devtest {
namespace {

namespace fs = std::filesystem;
using tools::devserver::TCell;

class DemoMap : public WorldFixture {
 protected:
  void TearDown() override {
    WorldFixture::TearDown();
    if (!folder_.empty()) fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_F(DemoMap, TheWorldStandsOnTheDemoMap) {
  const char* bin = std::getenv("EON_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  folder_ = fs::temp_directory_path() / ("e2e-devworld-" + std::to_string(plat::CurrentProcessId()));
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  auto world = plat::Process::Spawn((fs::path(bin) / "eon-assets").string(),
                                    {"demo-world", folder_.string(), "--port", "7101", "--servers", "1"}, {});
  ASSERT_TRUE(world.has_value());
  ASSERT_EQ(world->Wait(std::chrono::seconds(60)), 0);

  auto o = WorldOptions();
  o.dataDir = folder_.string();
  Start(o);
  const auto& map = Realm().Map();
  ASSERT_TRUE(map.Loaded());
  EXPECT_EQ(map.Width(), 280);
  EXPECT_EQ(map.Height(), 280);
  // The house north of the start: walls block, its door does not, its floor is roofed.
  EXPECT_TRUE(map.Passable(20, 20));
  EXPECT_FALSE(map.Passable(22, 15));
  EXPECT_TRUE(map.Passable(24, 18));
  EXPECT_TRUE(map.Roofed(23, 16));
  EXPECT_FALSE(map.Passable(279, 280));
  EXPECT_TRUE(Realm().Consistent());
  EXPECT_GE(Realm().Monsters().size(), 3u);

  // A player walks up to the house's front wall: the wall stops it, the door lets it in.
  WorldPlayer& a = Enter("alice", "Alpha");
  ASSERT_TRUE(WalkTo(a, {23, 19}));
  EXPECT_FALSE(Step(a, 0));
  EXPECT_EQ(TCell(a.x, a.y), TCell(23, 19));
  ASSERT_TRUE(Step(a, 2));
  EXPECT_TRUE(Step(a, 0));
  EXPECT_EQ(TCell(a.x, a.y), TCell(24, 18));
  EXPECT_EQ(server_->Connections()[0]->walksBad, 0);
}

}  // namespace
}  // namespace devtest
