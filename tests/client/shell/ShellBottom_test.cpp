// The bottom bar wired into the shell: shown with its slots at the map entry, its codes through
// the main dispatcher's table, the chat field over its chat line sending through the gate, the
// overlay switch, the position label and the world's "bar visible" for a lost connection.
#include "client/shell/ShellBottom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/net/uServerMessages.h"
#include "client/shell/FMain.h"
#include "client/shell/MainDispatch.h"
#include "client/shell/MainForm.h"
#include "client/shell/ShellChat.h"
#include "client/shell/ShellLoginHost.h"
#include "client/shell/ShellWorld.h"
#include "client/ui/UnicodeChatField.h"
#include "client/windows/BottomShortcuts.h"
#include "client/windows/ChatManager.h"
#include "client/windows/FBottom.h"
#include "platform/Clipboard.h"
#include "platform/CodePage.h"
#include "platform/ProgramPath.h"
#include "tests/client/actors/ActorFixtures.h"
#include "tests/client/shell/MainFormFixture.h"
#include "tests/client/world/WorldFixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The ground pixel beside the upper picture reads 0x0123, so this colour has to stay different
// from that for the drawing test to tell the two apart.
constexpr std::uint16_t kUpBottom = 0x1234;

// The name "Hero" has to match the name SetUp puts in the ini section. With another name the bar
// would look up a section that was not written.
Bytes NewMap() {
  return client::TSmNewMap{"Grass.map", "Hero", 7, 20, 20, "Grass.obj", "Grass.til", "Grassrof.obj"}.Build();
}

plat::Event Key(plat::EventType type, std::uint16_t vk) {
  plat::Event e;
  e.type = type;
  e.vk = vk;
  return e;
}
plat::Event Typed(const std::string& text) {
  plat::Event e;
  e.type = plat::EventType::TextInput;
  e.text = text;
  return e;
}

// Wires a real bar, chat and world into the main form. The tests put server messages in through
// router_ or events through the main form, then look at the bar, the chat lines or sent_.
class ShellBottomTest : public shell_test::MainFormFixture {
 protected:
  // The order matters: the world, ini and picture files are on disk and the bar's factory is
  // installed before the main form starts. The ini stream is a temporary, so it is closed and
  // flushed at the end of its own statement.
  void SetUp() override {
    WriteGrassWorld();
    // The slots of "Hero" on a nameless server (no login form here), one free slot between.
    std::ofstream(dir_.File("ClientIni.ini"))
        << "[" << client::ShortcutSection("", "Hero") << "]\n1=hex:46697265,12\n3=Ice,4\n";
    std::filesystem::create_directories(dir_.Path() / "ect");
    Write("ect/upbottom.nvz", actor_test::Library({actor_test::Solid(20, 33, kUpBottom)}));
    client::InstallBottomFactory(forms_, loop_, chat_, windows_);
    StartMainForm();
    ASSERT_NE(windows_.main, nullptr);
    ASSERT_NE(windows_.bottom, nullptr);
    // This can only be built after StartMainForm, since it takes the running main form and works
    // on the windows made there.
    bottom_ =
        std::make_unique<client::TShellBottom>(*main_, forms_, windows_, router_, hooks_, clipboard_, true);
    client::WireChat(*main_, chat_, router_, hooks_);
    // The callback reads bottom_ when a map is entered, not now, so no map may be entered after
    // TearDown has reset bottom_.
    client::WireWorld(*main_, *windows_.main, router_, [this] { bottom_->Entered(); });
    // The span only borrows the bytes, so each request is copied into sent_. Returning true
    // reports it as accepted.
    main_->SetSendGate([this](std::span<const std::uint8_t> m) {
      sent_.emplace_back(m.begin(), m.end());
      return true;
    });
  }
  // bottom_ was built on *main_, so it is released while the main form still stands; the form
  // itself is stopped last.
  void TearDown() override {
    bottom_.reset();
    client::UnwireChat(*main_);
    client::UnwireWorld(*main_);
    StopMainForm();
  }
  client::TFrmBottom& Bar() { return *windows_.bottom; }

  plat::MemoryClipboard clipboard_;
  client::TChatManager chat_;
  // Shared by TShellBottom and WireChat. Declared before bottom_, so it is also destroyed after
  // it.
  client::TShellChatHooks hooks_;
  std::unique_ptr<client::TShellBottom> bottom_;
  std::vector<Bytes> sent_;
};

TEST_F(ShellBottomTest, TheMapEntryShowsTheBarWithThisCharactersSlots) {
  EXPECT_FALSE(Bar().Visible());
  EXPECT_TRUE(Bar().ShortcutSectionName().empty());
  ASSERT_TRUE(router_.Dispatch(NewMap()));
  EXPECT_TRUE(Bar().Visible());
  EXPECT_EQ(Bar().ShortcutSectionName(), client::ShortcutSection("", "Hero"));
  // Ini keys count from 1 and slots from 0: key 1 fills slot 0, key 3 fills slot 2, and the absent
  // key 2 leaves slot 1 empty. The ini has the name first, the slot value has the number first.
  EXPECT_EQ(Bar().Shortcuts()[0], (client::TShortcutSlot{12, "Fire"}));
  EXPECT_EQ(Bar().Shortcuts()[1], client::TShortcutSlot{});
  EXPECT_EQ(Bar().Shortcuts()[2], (client::TShortcutSlot{4, "Ice"}));
  // The chat line has the keyboard, so the Unicode field lies over it.
  EXPECT_EQ(main_->Input().KeyTarget(), &Bar());
  EXPECT_TRUE(Bar().ChatLineFocused());
  ASSERT_NE(bottom_->Field(), nullptr);
  EXPECT_TRUE(bottom_->Field()->Focused());
  EXPECT_TRUE(bottom_->Field()->BelongsTo(Bar().EdChat()));
}

TEST_F(ShellBottomTest, TheBarsCodesReachItThroughTheRouter) {
  ASSERT_TRUE(router_.Dispatch(NewMap()));
  client::TSmAttribBase base;
  base.life = 300;
  base.lifeMax = 600;
  // The cases run in order and build on each other: the "500/600" of the life message takes its
  // 600 from the lifeMax of the base message before it. The base message's 300 shows as 3.00, the
  // life message's 500 as a whole number. The whisper's two leading spaces are expected to be
  // dropped.
  const struct {
    Bytes message;
    std::function<bool()> reached;
  } cases[] = {
      {base.Build(), [&] { return Bar().Gauge("PgLife").Hint == "3.00/6.00"; }},
      {client::TSmLife{500}.Build(), [&] { return Bar().Gauge("PgLife").Hint == "500/600"; }},
      {client::TSmText{"Wind", client::SM_USEDMAGICS}.Build(),
       [&] { return Bar().UseMagic(0).Caption() == "Wind"; }},
      {client::TSmWhisper{"", "  Ann> hi"}.Build(),
       [&] { return !chat_.Lines().empty() && chat_.Lines().back().Text == "Ann> hi"; }},
      {client::TSmText{"shot", client::SM_CAPTURE}.Build(),
       [&] {
         // Chat text is held as code page 950 bytes, so the expected prefix is encoded before
         // comparing. Only the beginning is checked, which leaves the rest of the line open.
         return !chat_.Lines().empty() &&
                chat_.Lines().back().Text.starts_with(plat::CodePage::EncodeLenient(u"截圖（", 950));
       }},
  };
  for (const auto& c : cases) {
    // Cast to int so that a failure prints the message code as a number and not as a character.
    SCOPED_TRACE(static_cast<int>(c.message[0]));
    // Checked before the dispatch too, so that a state left by an earlier case cannot pass for the
    // effect of this message.
    EXPECT_FALSE(c.reached());
    ASSERT_TRUE(router_.Dispatch(c.message));
    EXPECT_TRUE(c.reached());
  }
}

TEST_F(ShellBottomTest, TypedTextAndEnterSendTheSayRequestThroughTheGate) {
  ASSERT_TRUE(router_.Dispatch(NewMap()));
  // Typing has to change both the Unicode field and the bar's own chat line, yet send nothing
  // until Enter.
  main_->HandleEvent(Typed("hi"));
  EXPECT_EQ(bottom_->Field()->GetText(), u"hi");
  EXPECT_EQ(Bar().EdChat().Text(), "hi");
  EXPECT_TRUE(sent_.empty());
  main_->HandleEvent(Key(plat::EventType::KeyDown, plat::vk::Return));
  main_->HandleEvent(Key(plat::EventType::KeyUp, plat::vk::Return));
  // In the request below, 7, 0 agrees with the bytes that follow: five of marker and two of text.
  ASSERT_EQ(sent_.size(), 1u);
  // A line typed in the field travels as UTF-8 behind the chat marker.
  EXPECT_EQ(sent_[0], (Bytes{client::CM_SAY, 7, 0, '~', 0x1F, 'U', '8', ':', 'h', 'i'}));
  EXPECT_EQ(bottom_->Field()->GetText(), u"");
}

TEST_F(ShellBottomTest, LosingTheWindowFocusEndsTheCompositionInTheField) {
  ASSERT_TRUE(router_.Dispatch(NewMap()));
  plat::Event compose;
  compose.type = plat::EventType::TextEditing;
  compose.text = "ni";
  main_->HandleEvent(compose);
  // Without this check the last expectation would also pass if no composition had ever begun.
  ASSERT_TRUE(bottom_->Field()->IsComposing());
  plat::Event lost;
  lost.type = plat::EventType::FocusLost;
  main_->HandleEvent(lost);
  EXPECT_FALSE(bottom_->Field()->IsComposing());
}

TEST_F(ShellBottomTest, TheOverlayFollowsTheBarsSwitch) {
  // Tests that the hook is set before the next line calls it.
  ASSERT_TRUE(hooks_.OverlayShown);
  EXPECT_FALSE(hooks_.OverlayShown());
  ASSERT_TRUE(router_.Dispatch(NewMap()));
  main_->HandleEvent(Key(plat::EventType::KeyDown, plat::vk::Tab));
  EXPECT_EQ(hooks_.OverlayShown(), Bar().OverlayShown());
  EXPECT_TRUE(hooks_.OverlayShown());
  main_->HandleEvent(Key(plat::EventType::KeyUp, plat::vk::Tab));
  // Time has to pass so that the second Tab counts as a new press and not as a repeat of the
  // first.
  clock_.Advance(1000);
  main_->HandleEvent(Key(plat::EventType::KeyDown, plat::vk::Tab));
  EXPECT_FALSE(hooks_.OverlayShown());
}

TEST_F(ShellBottomTest, ThePositionLabelShowsTheOwnCellEachFrame) {
  ASSERT_TRUE(router_.Dispatch(NewMap()));
  std::pair<int, int> cell{31, 7};
  // The hook holds a reference to the local cell, so the change below shows at the next frame
  // without setting it again. It goes away with bottom_ in TearDown, before another frame could
  // call it.
  bottom_->OwnCell = [&] { return std::optional(cell); };
  main_->Frame();
  EXPECT_EQ(Bar().LbPos().Caption(), "31:7");
  cell = {-2, 120};
  main_->Frame();
  EXPECT_EQ(Bar().LbPos().Caption(), "-2:120");
}

TEST_F(ShellBottomTest, TheBarIsDrawnWithItsUpperPictureOnceShown) {
  // The picture is 20 wide and 33 high. Column 5 lies inside its width and column 25 past it, and
  // 20 rows above the bar's top is still within its height.
  const auto upper = [this] { return main_->BackScreen().Pixel(5, client::TFrmBottom::kTop - 20); };
  main_->Frame();
  EXPECT_NE(upper(), kUpBottom);
  ASSERT_TRUE(router_.Dispatch(NewMap()));
  main_->Frame();
  EXPECT_EQ(upper(), kUpBottom);
  EXPECT_EQ(main_->BackScreen().Pixel(25, client::TFrmBottom::kTop - 20), 0x0123);  // beside it the ground
}

// A lost connection ends the client with its words only while the bar is visible.
TEST_F(ShellBottomTest, TheBarCountsAsVisibleOnceTheWorldIsEntered) {
  const client::TMainDispatcher dispatcher(router_);
  // The same host is asked before and after the map entry, so its answer has to follow the bar's
  // current state and not one stored at construction.
  client::TShellLoginHost host(*main_, forms_, windows_, dispatcher, loop_);
  EXPECT_FALSE(host.BottomBarVisible());
  ASSERT_TRUE(router_.Dispatch(NewMap()));
  EXPECT_TRUE(host.BottomBarVisible());
}

}  // namespace

namespace {

TEST_F(ShellBottomTest, TheChatLineTakesTheKeyboardBackWhenAsked) {
  ASSERT_TRUE(router_.Dispatch(NewMap()));
  ASSERT_TRUE(Bar().ChatLineFocused());
  // A click elsewhere on the bar left its keyboard with no control, and another window took
  // the keyboard.
  Bar().Form().Host->SetFocusedControl(nullptr);
  client::TFormShell* other = forms_.Find("TFrmSound");
  ASSERT_NE(other, nullptr);
  other->SetVisible(true);
  main_->Input().SetFocus(other);
  // Both losses are confirmed first; otherwise the checks at the end could pass without the
  // request doing anything.
  ASSERT_NE(main_->Input().KeyTarget(), &Bar());
  ASSERT_FALSE(Bar().ChatLineFocused());
  bottom_->RequestChatFocus();
  loop_.RunOnce(0);  // the request is posted, as the window message was
  EXPECT_TRUE(Bar().ChatLineFocused());
  EXPECT_EQ(main_->Input().KeyTarget(), &Bar());
  EXPECT_TRUE(bottom_->Field()->Focused());
}

}  // namespace
