// The world input in the running shell: the window's mouse over the world view walks the own
// character through the main form's send gate, the frame hands over the hover text, the map
// entry resets the input; and the hover label and key state conversions.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"
#include "client/shell/MainDispatch.h"
#include "client/shell/MainState.h"
#include "client/shell/ShellDrag.h"
#include "client/shell/ShellInput.h"
#include "client/shell/ShellWorld.h"
#include "client/windows/ChatManager.h"
#include "platform/Clock.h"
#include "tests/client/actors/ActorFixtures.h"
#include "tests/client/shell/MainFormFixture.h"
#include "tests/client/world/WorldFixtures.h"

namespace {

using plat::Event;
using plat::EventType;
using plat::MouseButton;

// A bar along the bottom of the picture that takes every mouse event over it.
class BarForm : public client::TFormShell {
 public:
  BarForm() : TFormShell("TFrmBottom") {}
  // Covers rows 362 to 479, so the tests' point (100, 400) lies on the bar and (300, 100) on the
  // world.
  plat::Rect Bounds() const override { return {0, 362, 640, 118}; }
  bool Input(const Event&) override { return true; }
};

class WorldInputShellTest : public shell_test::MainFormFixture {
 protected:
  void SetUp() override {
    // The factory has to be set before StartMainForm for this bar to take the place of the usual
    // form.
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
    // Installed after the loop has run once, so sent_ holds only what is sent from here on.
    main_->SetSendGate([this](std::span<const std::uint8_t> m) {
      sent_.emplace_back(m.begin(), m.end());
      return true;
    });
    client::RegisterShellHandlers(router_, *main_, &windows_.main->CharList());
    drag_ = std::make_unique<client::TShellDrag>(*main_);
    shell_ = std::make_unique<client::TShellInput>(*main_, forms_, windows_, chat_, *drag_, state_);
    // The check for shell_ is needed: the hover test drops the shell input and still enters a map
    // afterwards.
    client::WireWorld(*main_, *windows_.main, router_, [this] {
      if (shell_) shell_->Entered();
    });
  }
  void TearDown() override {
    // shell_ was built on drag_, and both on the main form, so they go in reverse order while the
    // form still exists.
    shell_.reset();
    drag_.reset();
    client::UnwireWorld(*main_);
    StopMainForm();
  }
  // The map message names the own character, id 7, and the show message then creates it in the
  // list. It faces east (2), so a walk to the east needs no turn first.
  void Enter() {
    ASSERT_TRUE(
        router_.Dispatch(client::TSmNewMap{"Grass.map", "Hero", 7, 20, 20, "", "Grass.til", ""}.Build()));
    client::TSmShow m;
    m.id = 7, m.x = 20, m.y = 20, m.display = "Hero", m.direction = 2;
    m.feature[0] = client::KindMonster, m.feature[37] = 1;
    ASSERT_TRUE(router_.Dispatch(m.Build()));
  }
  void Frame() {
    // Moves the manual clock far enough for the frame timer and lets the loop run it, instead of
    // calling the frame directly.
    clock_.Advance(30);
    loop_.RunOnce(0);
  }
  // A mouse event at a point of the picture.
  void Mouse(EventType aType, MouseButton aButton, int x, int y, std::uint8_t aMods = 0) {
    Event e;
    e.type = aType, e.button = aButton, e.clicks = 1, e.mods = aMods;
    // Tests give points of the 640x480 picture; the window expects its own coordinates. Pumping at
    // once means that the input has seen the event before this returns, without a frame.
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
  client::TMainState state_;
  std::unique_ptr<client::TShellDrag> drag_;
  std::unique_ptr<client::TShellInput> shell_;
  std::vector<std::vector<std::uint8_t>> sent_;
};

TEST_F(WorldInputShellTest, TheRightButtonOverTheWorldWalksTheOwnCharacter) {
  Enter();
  Frame();
  client::TCharClass* me = windows_.main->CharList().FindChar(7);
  ASSERT_NE(me, nullptr);
  const client::TBackScreen& screen = windows_.main->World().BackScreen();
  // Three cells of 32 pixels to the right of the character, in its own row.
  const int x = screen.ScreenX(me->PixelX) + 3 * 32, y = screen.ScreenY(me->PixelY);
  Mouse(EventType::MouseDown, MouseButton::Right, x, y);
  ASSERT_TRUE(shell_->Input()->RightHeld());
  Frame();
  ASSERT_EQ(Walks().size(), 1u);
  // Code 11, direction 2 (east), then the cell left, (20, 20), each coordinate low byte first.
  EXPECT_EQ(Walks()[0], (std::vector<std::uint8_t>{11, 2, 0, 20, 0, 20, 0, 0, 0, 0, 0}));
  // The character moves locally as soon as the request is accepted, without a server answer.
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
  // Takes the shell's own input away so that a local one, with a recording label callback, can be
  // wired in its place.
  shell_.reset();
  client::TWorldInput input(client::ShellWorldInputLinks(*main_, *windows_.main, forms_));
  std::vector<std::string> labels;
  client::WireWorldInput(*main_, input, [&](const std::string& l) { labels.push_back(l); });
  Enter();
  Frame();
  client::TCharClass* me = windows_.main->CharList().FindChar(7);
  ASSERT_NE(me, nullptr);
  const client::TBackScreen& screen = windows_.main->World().BackScreen();
  Mouse(EventType::MouseMove, MouseButton::None, screen.ScreenX(me->PixelX), screen.ScreenY(me->PixelY));
  Frame();
  Frame();
  // Two frames over the same character give one label: the text is handed over only when it
  // changes.
  EXPECT_EQ(labels, (std::vector<std::string>{"Hero"}));
  Mouse(EventType::MouseMove, MouseButton::None, 5, 5);
  Frame();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[1], "");
  // input is local and dies before TearDown, so the form has to let go of it here.
  client::UnwireWorldInput(*main_);
}

TEST_F(WorldInputShellTest, TheServersClickLockAndInputModeGateShiftClicks) {
  Enter();
  Frame();
  const auto hits = [this] {
    int n = 0;
    for (const auto& m : sent_) n += m[0] == client::CM_HIT;
    return n;
  };
  // Either lock alone is enough to block the attack; only allowed clicks in mode 0 send one.
  const struct {
    bool allowed;
    std::uint8_t mode;
    int sent;
  } cases[] = {{false, 0, 0}, {true, 1, 0}, {true, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.allowed << " " << int(c.mode));
    sent_.clear();
    state_.ModifierClicksAllowed = c.allowed;
    state_.InputMode = c.mode;
    // Moves past the attack pacing, so that nothing but the two locks can hold a click back.
    plat::ProcessTick().Advance(client::TWorldInput::AttackTicks + 1);
    Mouse(EventType::MouseDown, MouseButton::Left, 300, 100, plat::kModShift);
    Mouse(EventType::MouseUp, MouseButton::Left, 300, 100, plat::kModShift);
    EXPECT_EQ(hits(), c.sent);
  }
}

TEST_F(WorldInputShellTest, AShortcutDraggedOntoTheWorldReachesTheWorldInputThroughTheCarrier) {
  Enter();
  Frame();
  // The hook was set by the shell input when it was built on drag_; the releases below depend on
  // it.
  ASSERT_TRUE(drag_->DropOnWorld);
  // Kind 29 leaves its bar slot; without a bar nothing is sent and nothing breaks.
  drag_->Start(client::TDragItem{29, 0, 0, 0, 3});
  // The release over the world is what ends the drag and hands the item on.
  Mouse(EventType::MouseUp, MouseButton::Left, 300, 100);
  EXPECT_FALSE(drag_->Item().has_value());
  // An inventory item dropped on the world is the drop request.
  drag_->Start(client::TDragItem{1, 1234, 0, 0, 5});
  Mouse(EventType::MouseUp, MouseButton::Left, 300, 100);
  ASSERT_FALSE(sent_.empty());
  EXPECT_EQ(sent_.back()[0], client::CM_DROP);
  EXPECT_EQ(sent_.back().size(), 23u);
}

}  // namespace
