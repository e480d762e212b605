/*
 * Sends messages through the router, as built or cut short, and checks what the registered
 * handlers change in the world, the player's record and the log. The fixture writes one small
 * library of each kind and a map, then registers the handlers with hooks that lead back into its
 * own members. A test dispatches a message and reads the result from the world or from those
 * members. The fixed clock of 100 makes end times exact.
 */
#include "client/world/WorldHandlers.h"

#include <gtest/gtest.h>

#include "client/net/uServerMessages.h"
#include "tests/client/world/WorldFixtures.h"

namespace {

using namespace world_test;
using Bytes = std::vector<std::uint8_t>;

// The handlers work on world_ and own_ and call back into log_ and entered_, so all of these have
// to live as long as messages are dispatched.
class WorldHandlersTest : public ::testing::Test {
 protected:
  WorldHandlersTest() {
    dir_.Write("Southtil.til", TileLibrary({FlatTile(1, 10)}));
    dir_.Write("Southobj.obj", ObjectLibrary({FlatObject(1, 4, 4, 500)}));
    dir_.Write("Southrof.Obj", ObjectLibrary({FlatObject(1, 4, 4, 600)}));
    dir_.Write("South.map", MapFile(80, 80, [](int, int) { return client::TMapCell{1}; }));
    client::TWorldHandlerHooks hooks;
    hooks.Own = &own_;
    hooks.Log = [this](int level, std::string_view line) { log_.emplace_back(level, std::string(line)); };
    hooks.Entered = [this] { ++entered_; };
    client::RegisterWorldHandlers(router_, world_, std::move(hooks));
  }
  // Static, so that lambdas without a capture can call it in the list of malformed messages.
  static client::TSmNewMap Entry() {
    return {"South.map", "\xab\x69\xa4\x68", 4000000001u,    20,
            30,          "Southobj.obj",     "Southtil.til", "Southrof.Obj"};
  }

  Folder dir_;
  std::int32_t now_ = 100;
  client::TWorld world_{
      client::TWorldOptions{dir_.Root(), [this] { return now_; }, client::MakeRandomInt(3), {}}};
  client::TMessageRouter router_;
  client::TOwnCharacter own_;
  std::vector<std::pair<int, std::string>> log_;
  int entered_ = 0;
};

TEST_F(WorldHandlersTest, MapEntryStoresThePlayerLogsItAndLoadsTheWorld) {
  // A colour other than 0, so that the last check can tell that entering a map wiped the screen.
  world_.BackScreen().Surface.Clear(77);
  ASSERT_TRUE(router_.Dispatch(Entry().Build()));
  EXPECT_EQ(own_.Id, 4000000001u);
  EXPECT_EQ(own_.Name, "\xab\x69\xa4\x68");
  // The identifier is written as the game's signed number.
  ASSERT_EQ(log_.size(), 1u);
  // 4000000001 does not fit a signed 32-bit number and wraps to 4000000001 - 4294967296 =
  // -294967295.
  EXPECT_EQ(log_[0], (std::pair<int, std::string>{1, "-294967295 \xab\x69\xa4\x68"}));
  EXPECT_EQ(entered_, 1);
  EXPECT_EQ(world_.Map().GetMapName(), "south.map");
  EXPECT_EQ(world_.Map().CenterX, 20);
  EXPECT_EQ(world_.Map().CenterY, 30);
  // The view is in pixels: 20 * 32 = 640 and 30 * 24 = 720.
  EXPECT_EQ(world_.BackScreen().ViewX, 640);
  EXPECT_EQ(world_.BackScreen().ViewY, 720);
  EXPECT_EQ(world_.Tiles().Records.size(), 1u);
  EXPECT_EQ(world_.Objects().Records.size(), 1u);
  EXPECT_EQ(world_.Roofs().Records.size(), 1u);
  EXPECT_EQ(world_.BackScreen().Surface.Pixel(300, 300), 0);
}

TEST_F(WorldHandlersTest, WeatherShakeAndSigns) {
  ASSERT_TRUE(router_.Dispatch(client::TSmScreenEffect{3, 150, 40, 500, 1}.Build()));
  // A reference, so the later checks see what the next messages change.
  const auto& s = world_.BackScreen();
  EXPECT_TRUE(s.WeatherOn);
  EXPECT_EQ(s.FallSpeed, 3);
  EXPECT_EQ(s.MaxParticles, 150);
  EXPECT_EQ(s.RainPercent, 40);
  // The message carries a duration, and the clock's 100 is added to it: 100 + 500 = 600.
  EXPECT_EQ(s.WeatherUntil, 600);
  EXPECT_EQ(s.WeatherKind, 1);
  // Only the first number differs from the next message: 2 starts no shake, 1 shakes until 100 +
  // 70 = 170.
  ASSERT_TRUE(router_.Dispatch(client::TSmScreenFlash{2, 70}.Build()));
  EXPECT_EQ(s.ShakeUntil, 0);
  ASSERT_TRUE(router_.Dispatch(client::TSmScreenFlash{1, 70}.Build()));
  EXPECT_EQ(s.ShakeUntil, 170);
  client::TSmSignTexts signs;
  signs.SetText(0, "north");
  signs.SetText(9, "ford");
  ASSERT_TRUE(router_.Dispatch(signs.Build()));
  EXPECT_EQ(world_.Signs().Text(0), "north");
  EXPECT_EQ(world_.Signs().Text(9), "ford");
  EXPECT_TRUE(log_.empty());
}

// Each code cut short of its layout changes nothing and is counted in the log.
TEST_F(WorldHandlersTest, MalformedMessagesAreIgnoredAndCounted) {
  client::TSmSignTexts signs;
  signs.SetText(0, "kept");
  ASSERT_TRUE(router_.Dispatch(signs.Build()));
  // Marks the screen, so a refused map entry that still cleared it would show.
  world_.BackScreen().Surface.Clear(77);
  const Bytes cases[] = {
      [] {
        Bytes m = Entry().Build();
        m.resize(103);
        return m;
      }(),
      Bytes{client::SM_NEWMAP},
      [] {
        Bytes m = client::TSmScreenEffect{3, 150, 40, 500, 1}.Build();
        m.pop_back();
        return m;
      }(),
      Bytes{client::SM_SCREENFLASH, 1, 70, 0, 0},
      [&signs] {
        Bytes m = signs.Build();
        // TPlaceSigns itself reads a short record as if zeros followed, but as a message it is
        // refused before it gets there, so the old text stays.
        m.resize(200);
        return m;
      }(),
  };
  int n = 0;
  for (const Bytes& m : cases) {
    // Dispatch still returns true, because the code has a handler; the log is what tells a refused
    // message from an accepted one.
    ASSERT_TRUE(router_.Dispatch(m)) << int(m[0]);
    ++n;
    ASSERT_EQ(log_.size(), static_cast<std::size_t>(n)) << int(m[0]);
    EXPECT_EQ(log_.back().first, 1);
    // One count runs across all the codes, so the five different messages are numbered 1 to 5.
    EXPECT_NE(log_.back().second.find("(" + std::to_string(n) + " so far)"), std::string::npos)
        << log_.back().second;
  }
  EXPECT_EQ(own_.Id, 0u);
  EXPECT_EQ(entered_, 0);
  EXPECT_TRUE(world_.Map().FileName.empty());
  EXPECT_EQ(world_.BackScreen().Surface.Pixel(5, 5), 77);
  EXPECT_FALSE(world_.BackScreen().WeatherOn);
  EXPECT_EQ(world_.BackScreen().ShakeUntil, 0);
  EXPECT_EQ(world_.Signs().Text(0), "kept");
}

// Without a store or a log the handlers still run the world's part.
TEST(WorldHandlers, HooksAreOptional) {
  Folder dir;
  dir.Write("M.map", MapFile(40, 40, [](int, int) { return client::TMapCell{}; }));
  client::TWorld world({dir.Root(), [] { return 0; }, client::MakeRandomInt(1), {}});
  client::TMessageRouter router;
  client::RegisterWorldHandlers(router, world, {});
  ASSERT_TRUE(router.Dispatch(client::TSmNewMap{"M.map", "a", 1, 5, 6, "", "", ""}.Build()));
  EXPECT_EQ(world.Map().CenterX, 5);
  // This message is too short as well; with no log to write to, it still has to be taken without
  // failing.
  EXPECT_TRUE(router.Dispatch(Bytes{client::SM_SCREENFLASH}));
}

}  // namespace
