// The characters in the running shell: the map entry empties the main form's character list
// and names the player, the server's characters are drawn by the next frame with the view on
// the player, and the probe defers their moves to that frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/client/shell/MainFormFixture.h"
#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"
#include "client/shell/FMain.h"
#include "client/shell/MainDispatch.h"
#include "client/shell/MainForm.h"
#include "client/shell/ShellWorld.h"
#include "platform/ProgramPath.h"
#include "tests/client/actors/ActorFixtures.h"
#include "tests/client/world/WorldFixtures.h"

namespace {

constexpr std::uint16_t kGround = 0x0123;
constexpr std::uint16_t kFigure = 0x7C1F;

class ShellActorsTest : public shell_test::MainFormFixture {
 protected:
  void SetUp() override {
    Write("Grass.til", world_test::TileLibrary({world_test::FlatTile(1, kGround)}));
    Write("Grass.map", world_test::MapFile(80, 80, [](int, int) { return client::TMapCell{1}; }));
    // One monster picture, centred on its anchor.
    Write("sprite/z1.nvz", actor_test::Library({actor_test::Solid(16, 16, kFigure, -8, -8)}));
    StartMainForm();
    clock_.Advance(7000);
    loop_.RunOnce(0);
    ASSERT_NE(windows_.main, nullptr);
    main_->SetSendGate([this](std::span<const std::uint8_t> m) {
      sent_.emplace_back(m.begin(), m.end());
      return true;
    });
    client::RegisterShellHandlers(router_, *main_, &List());
    client::WireWorld(*main_, *windows_.main, router_);
  }
  void TearDown() override {
    client::UnwireWorld(*main_);
    StopMainForm();
  }
  client::TCharList& List() { return windows_.main->CharList(); }
  client::TBackScreen& Screen() { return windows_.main->World().BackScreen(); }
  void Frame() {
    clock_.Advance(30);
    loop_.RunOnce(0);
  }
  void Show(std::uint32_t id, std::uint16_t x, std::uint16_t y) {
    client::TSmShow m;
    m.id = id, m.x = x, m.y = y, m.display = "Hero";
    m.feature[0] = client::KindMonster, m.feature[37] = 1;
    ASSERT_TRUE(router_.Dispatch(m.Build()));
  }
  void Enter() {
    ASSERT_TRUE(
        router_.Dispatch(client::TSmNewMap{"Grass.map", "Hero", 7, 20, 20, "", "Grass.til", ""}.Build()));
  }
  // The back screen's pixel over a world point.
  std::uint16_t AtWorld(int x, int y) {
    return Screen().Surface.Pixel(Screen().ScreenX(x), Screen().ScreenY(y));
  }

  std::vector<std::vector<std::uint8_t>> sent_;
};

TEST_F(ShellActorsTest, TheOwnCharacterIsDrawnWithTheViewOnIt) {
  // Someone left over from before the map entry goes with it.
  Show(3, 10, 10);
  ASSERT_NE(List().FindChar(3), nullptr);
  Enter();
  EXPECT_EQ(List().FindChar(3), nullptr);
  EXPECT_EQ(List().State.PlayerId, 7);
  Frame();
  const int centreX = Screen().ScreenX(20 * 32), centreY = Screen().ScreenY(20 * 24);
  EXPECT_EQ(Screen().Surface.Pixel(centreX, centreY - 12), kGround);

  Show(7, 20, 20);
  const client::TCharClass* me = List().FindChar(7);
  ASSERT_NE(me, nullptr);
  EXPECT_TRUE(me->IsPlayer());
  Frame();
  // The figure stands at its anchor, and the anchor is where the play area's centre was.
  EXPECT_EQ(AtWorld(me->PixelX, me->PixelY), kFigure);
  EXPECT_EQ(AtWorld(me->PixelX + 7, me->PixelY + 7), kFigure);
  EXPECT_EQ(AtWorld(me->PixelX + 9, me->PixelY), kGround);
  const int meX = Screen().ScreenX(me->PixelX), meY = Screen().ScreenY(me->PixelY);
  EXPECT_EQ(List().State.PlayerCellX, 20);

  // Put on another cell, the player stays at the same point of the screen: the view follows.
  ASSERT_TRUE(router_.Dispatch(client::TSmMove{client::SM_SETPOSITION, 7, 2, 25, 22}.Build()));
  Frame();
  EXPECT_EQ(List().State.PlayerCellX, 25);
  EXPECT_EQ(List().State.PlayerCellY, 22);
  EXPECT_EQ(Screen().ScreenX(me->PixelX), meX);
  EXPECT_EQ(Screen().ScreenY(me->PixelY), meY);
  EXPECT_EQ(Screen().Surface.Pixel(meX, meY), kFigure);

  // Another character is drawn where it stands; once hidden it is not.
  Show(8, 27, 22);
  Frame();
  const client::TCharClass* other = List().FindChar(8);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->IsPlayer());
  EXPECT_EQ(AtWorld(other->PixelX, other->PixelY), kFigure);
  const int otherX = other->PixelX, otherY = other->PixelY;
  ASSERT_TRUE(router_.Dispatch(client::TSmHide{8, client::SM_HIDE}.Build()));
  Frame();
  EXPECT_EQ(AtWorld(otherX, otherY), kGround);
}

TEST_F(ShellActorsTest, TheProbeAnswersKeepsItsBlockAndDefersMovesToTheNextFrame) {
  Enter();
  Show(9, 30, 30);
  client::TSmProbe probe;
  probe.block[3] = 0x5A;
  ASSERT_TRUE(router_.Dispatch(probe.Build()));
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], client::BuildProbeAnswer());
  EXPECT_EQ(List().State.ProbeBlock[3], 0x5A);
  EXPECT_TRUE(List().State.CommitsDeferred);

  // The move waits for the frame, which commits it and, the block not being zero, ends the deferral.
  ASSERT_TRUE(router_.Dispatch(client::TSmMove{client::SM_MOVE, 9, 2, 31, 30}.Build()));
  const client::TCharClass* c = List().FindChar(9);
  EXPECT_EQ(c->CellX, 30);
  Frame();
  EXPECT_EQ(c->CellX, 31);
  EXPECT_FALSE(List().State.CommitsDeferred);
  ASSERT_TRUE(router_.Dispatch(client::TSmMove{client::SM_MOVE, 9, 2, 32, 30}.Build()));
  EXPECT_EQ(c->CellX, 32);

  // A probe of zeros keeps deferring; a short one is neither answered nor kept.
  ASSERT_TRUE(router_.Dispatch(client::TSmProbe{}.Build()));
  Frame();
  EXPECT_TRUE(List().State.CommitsDeferred);
  List().State.CommitsDeferred = false;
  std::vector<std::uint8_t> shortProbe = probe.Build();
  shortProbe.pop_back();
  ASSERT_TRUE(router_.Dispatch(shortProbe));
  EXPECT_EQ(sent_.size(), 2u);
  EXPECT_FALSE(List().State.CommitsDeferred);
}

}  // namespace
