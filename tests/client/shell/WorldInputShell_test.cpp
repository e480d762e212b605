// The world input in the running shell: the window's mouse over the world view walks the own
// character through the main form's send gate, the frame hands over the hover text, the map
// entry resets the input; and the hover label and key state conversions.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/net/uServerMessages.h"
#include "client/shell/MainDispatch.h"
#include "client/shell/ShellInput.h"
#include "client/shell/ShellWorld.h"
#include "client/windows/ChatManager.h"
#include "tests/client/actors/ActorFixtures.h"
#include "tests/client/shell/MainFormFixture.h"
#include "tests/client/world/WorldFixtures.h"

namespace {

using plat::Event;
using plat::EventType;
using plat::MouseButton;

TEST(WorldInputShell, HoverLabels) {
  struct Case {
    std::string text;
    client::THoverLabel expected;
  };
  const std::vector<Case> cases = {
      {"", {"", std::nullopt}},
      {"Wolf", {"Wolf", std::nullopt}},
      {"<255>Shop", {"Shop", 255}},
      {"<-31>Shop", {"Shop", -31}},
      {"<12a>Shop", {"Shop", 0}},
      {"<1-2>Shop", {"Shop", 0}},
      {"<12345678901>Shop", {"Shop", 0}},  // more than ten characters
      {"<7>abcdefghijklmnopqrstuvwxyz", {"abcdefghijklmnopqrst", 7}},
      // A double-byte character counts once and is never cut in half.
      {"<7>\xA4\x40\xA4\x41" + std::string(18, 'x') + "yz", {"\xA4\x40\xA4\x41" + std::string(18, 'x'), 7}},
      {"<99", {"", 99}},
  };
  for (const Case& c : cases) EXPECT_EQ(client::ParseHoverLabel(c.text), c.expected) << c.text;
}

TEST(WorldInputShell, KeyStateBits) {
  EXPECT_EQ(client::WireKeyState(0), 0);
  EXPECT_EQ(client::WireKeyState(plat::kModShift), 1);
  EXPECT_EQ(client::WireKeyState(plat::kModAlt), 2);
  EXPECT_EQ(client::WireKeyState(plat::kModCtrl), 4);
  EXPECT_EQ(client::WireKeyState(plat::kModShift | plat::kModAlt | plat::kModCtrl), 7);
}

// A bar along the bottom of the picture that takes every mouse event over it.
class BarForm : public client::TFormShell {
 public:
  BarForm() : TFormShell("TFrmBottom") {}
  plat::Rect Bounds() const override { return {0, 362, 640, 118}; }
  bool Input(const Event&) override { return true; }
};

class WorldInputShellTest : public shell_test::MainFormFixture {
 protected:
  void SetUp() override {
    forms_.SetFactory("TFrmBottom", [] {
      auto bar = std::make_unique<BarForm>();
      bar->SetVisible(true);
      return bar;
    });
    Write("Grass.til", world_test::TileLibrary({world_test::FlatTile(1, 0x0123)}));
    Write("Grass.map", world_test::MapFile(80, 80, [](int, int) { return client::TMapCell{1}; }));
    Write("sprite/z1.nvz", actor_test::Library({actor_test::Solid(16, 16, 0x7C1F, -8, -8)}));
    StartMainForm();
    clock_.Advance(7000);
    loop_.RunOnce(0);
    ASSERT_NE(windows_.main, nullptr);
    main_->SetSendGate([this](std::span<const std::uint8_t> m) {
      sent_.emplace_back(m.begin(), m.end());
      return true;
    });
    client::RegisterShellHandlers(router_, *main_, &windows_.main->CharList());
    shell_ = std::make_unique<client::TShellInput>(*main_, forms_, windows_, chat_);
    client::WireWorld(*main_, *windows_.main, router_, [this] {
      if (shell_) shell_->Entered();
    });
  }
  void TearDown() override {
    shell_.reset();
    client::UnwireWorld(*main_);
    StopMainForm();
  }
  void Enter() {
    ASSERT_TRUE(
        router_.Dispatch(client::TSmNewMap{"Grass.map", "Hero", 7, 20, 20, "", "Grass.til", ""}.Build()));
    client::TSmShow m;
    m.id = 7, m.x = 20, m.y = 20, m.display = "Hero", m.direction = 2;
    m.feature[0] = client::KindMonster, m.feature[37] = 1;
    ASSERT_TRUE(router_.Dispatch(m.Build()));
  }
  void Frame() {
    clock_.Advance(30);
    loop_.RunOnce(0);
  }
  // A mouse event at a point of the picture.
  void Mouse(EventType aType, MouseButton aButton, int x, int y) {
    Event e;
    e.type = aType, e.button = aButton, e.clicks = 1;
    const plat::Point p = main_->View()->Transform().SurfaceToView({x, y});
    e.x = p.x, e.y = p.y;
    window_.PushEvent(e);
    main_->PumpEvents();
  }
  std::vector<std::vector<std::uint8_t>> Walks() const {
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& m : sent_)
      if (m[0] == client::CM_WALK) out.push_back(m);
    return out;
  }

  client::TChatManager chat_;
  std::unique_ptr<client::TShellInput> shell_;
  std::vector<std::vector<std::uint8_t>> sent_;
};

TEST_F(WorldInputShellTest, TheRightButtonOverTheWorldWalksTheOwnCharacter) {
  Enter();
  Frame();
  client::TCharClass* me = windows_.main->CharList().FindChar(7);
  ASSERT_NE(me, nullptr);
  const client::TBackScreen& screen = windows_.main->World().BackScreen();
  const int x = screen.ScreenX(me->PixelX) + 3 * 32, y = screen.ScreenY(me->PixelY);
  Mouse(EventType::MouseDown, MouseButton::Right, x, y);
  ASSERT_TRUE(shell_->Input()->RightHeld());
  Frame();
  ASSERT_EQ(Walks().size(), 1u);
  EXPECT_EQ(Walks()[0], (std::vector<std::uint8_t>{11, 2, 0, 20, 0, 20, 0, 0, 0, 0, 0}));
  EXPECT_EQ(me->CellX, 21);
  Mouse(EventType::MouseUp, MouseButton::Right, x, y);
  EXPECT_FALSE(shell_->Input()->RightHeld());
  // Released over the bar, the press on the world still ends; a press on the bar walks nowhere.
  Mouse(EventType::MouseDown, MouseButton::Right, x, y);
  Mouse(EventType::MouseUp, MouseButton::Right, 100, 400);
  EXPECT_FALSE(shell_->Input()->RightHeld());
  Mouse(EventType::MouseDown, MouseButton::Right, 100, 400);
  EXPECT_FALSE(shell_->Input()->RightHeld());
  Mouse(EventType::MouseUp, MouseButton::Right, 100, 400);
  // The map entry ends walking too.
  Mouse(EventType::MouseDown, MouseButton::Right, x, y);
  Enter();
  EXPECT_FALSE(shell_->Input()->RightHeld());
}

TEST_F(WorldInputShellTest, TheFrameHandsOverAChangedHoverText) {
  shell_.reset();
  client::TWorldInput input(client::ShellWorldInputLinks(*main_, *windows_.main, forms_));
  std::vector<client::THoverLabel> labels;
  client::WireWorldInput(*main_, input, [&](const client::THoverLabel& l) { labels.push_back(l); });
  Enter();
  Frame();
  client::TCharClass* me = windows_.main->CharList().FindChar(7);
  ASSERT_NE(me, nullptr);
  const client::TBackScreen& screen = windows_.main->World().BackScreen();
  Mouse(EventType::MouseMove, MouseButton::None, screen.ScreenX(me->PixelX), screen.ScreenY(me->PixelY));
  Frame();
  Frame();
  EXPECT_EQ(labels, (std::vector<client::THoverLabel>{{"Hero", std::nullopt}}));
  Mouse(EventType::MouseMove, MouseButton::None, 5, 5);
  Frame();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[1].Text, "");
  client::UnwireWorldInput(*main_);
}

}  // namespace
