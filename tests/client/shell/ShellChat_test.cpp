// The chat wired into the shell: server messages through the main dispatcher's table, the
// overlay and notices of the frame over the world, the history and sound windows of the client.
#include "client/shell/ShellChat.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/client/shell/MainFormFixture.h"
#include "client/net/uServerMessages.h"
#include "client/shell/ClientMain.h"
#include "client/shell/FMain.h"
#include "client/shell/MainForm.h"
#include "client/shell/ShellLoginHost.h"
#include "client/shell/ShellWorld.h"
#include "client/windows/ChatManager.h"
#include "client/windows/FHistory.h"
#include "client/windows/FSound.h"
#include "platform/Clock.h"
#include "platform/ProgramPath.h"
#include "tests/client/world/WorldFixtures.h"

namespace {

using client::MakeRGB555;
using Bytes = std::vector<std::uint8_t>;

// Must differ from the overlay and notice colours, or Lit would count bare ground as text.
constexpr std::uint16_t kGround = 0x0123;
constexpr std::uint16_t kOverlayGrey = MakeRGB555(24, 24, 24);
constexpr std::uint16_t kNoticeYellow = MakeRGB555(22, 22, 0);

// Id 7 enters at cell (20, 20); the file names have to match those SetUp writes.
Bytes NewMap() {
  return client::TSmNewMap{"Grass.map", "Hero", 7, 20, 20, "Grass.obj", "Grass.til", "Grassrof.obj"}.Build();
}
Bytes Say(const std::string& text, std::uint16_t colour = 0x7C00, std::uint16_t background = 0) {
  return client::TSmSay{colour, background, text}.Build();
}
Bytes Notice(const std::string& text) { return client::TSmText{text, client::SM_NOTICE}.Build(); }

// Pixels of a colour in the rows [top, bottom) of the picture's left half.
int Lit(const client::TA2Image& picture, std::uint16_t colour, int top, int bottom) {
  // The row range is half-open, so neighbouring ranges such as [20, 37) and [37, 480) never count
  // a row twice.
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < 320; ++x) n += picture.Pixel(x, y) == colour;
  return n;
}

class ShellChatTest : public shell_test::MainFormFixture {
 protected:
  // The library and map files are written before the form starts and before a map entry names
  // them. A fatal failure here skips the test body, so the tests can rely on the wiring.
  void SetUp() override {
    using namespace world_test;
    Write("Grass.til", TileLibrary({FlatTile(1, kGround)}));
    Write("Grass.obj", ObjectLibrary({FlatObject(1, 4, 4, 0x0200)}));
    Write("Grassrof.obj", ObjectLibrary({FlatObject(1, 4, 4, 0x0300)}));
    Write("Grass.map", MapFile(80, 80, [](int, int) { return client::TMapCell{1}; }));
    StartMainForm();
    ASSERT_NE(windows_.main, nullptr);
    client::WireWorld(*main_, *windows_.main, router_);
    // Reads the member at each call, so a test can switch the overlay off between two frames.
    hooks_.OverlayShown = [this] { return overlayShown_; };
    client::WireChat(*main_, chat_, router_, hooks_);
  }
  void TearDown() override {
    // Both calls need the form, so they come before StopMainForm. They also detach chat_ and
    // hooks_, which are destroyed before the base fixture's own members.
    client::UnwireChat(*main_);
    client::UnwireWorld(*main_);
    StopMainForm();
  }
  // One frame; its picture.
  const client::TA2Image& Frame() {
    // Hands back a reference to the form's back screen; finish reading its pixels before drawing
    // another frame.
    main_->Frame();
    return main_->BackScreen();
  }

  client::TChatManager chat_;
  // Passed to WireChat while mostly empty and consulted later: a hook assigned after the wiring
  // still takes effect, which the bubble test relies on.
  client::TShellChatHooks hooks_;
  bool overlayShown_ = true;
};

TEST_F(ShellChatTest, ALineShowsInTheOverlayOfTheNextFrameOnceTheWorldIsEntered) {
  ASSERT_TRUE(router_.Dispatch(Say("Hello there", 0x7C00, 0x0011)));
  ASSERT_EQ(chat_.Lines().size(), 1u);
  EXPECT_EQ(chat_.Lines()[0].Text, "Hello there");
  EXPECT_EQ(chat_.Lines()[0].TextColor(), 0x7C00);
  EXPECT_EQ(chat_.Lines()[0].BackColor(), 0x0011);
  // Before the map entry the picture holds the login screens, without the chat.
  EXPECT_EQ(Lit(Frame(), kOverlayGrey, 0, 480), 0);

  ASSERT_TRUE(router_.Dispatch(NewMap()));
  const client::TA2Image& shown = Frame();
  EXPECT_EQ(shown.Pixel(300, 300), kGround);
  // The glyph pixel count depends on the font, so only a lower bound is checked. The shadow range
  // below is the same one shifted down by a row.
  EXPECT_GT(Lit(shown, kOverlayGrey, 20, 37), 20);  // the first overlay row
  EXPECT_EQ(Lit(shown, kOverlayGrey, 37, 480), 0);
  EXPECT_GT(Lit(shown, MakeRGB555(1, 1, 1), 21, 38), 20);  // its shadow

  ASSERT_TRUE(router_.Dispatch(Say("Second line")));
  // Rows are 16 pixels apart: 20 + 16 = 36.
  EXPECT_GT(Lit(Frame(), kOverlayGrey, 36, 53), 20);  // the second row, next frame

  overlayShown_ = false;
  EXPECT_EQ(Lit(Frame(), kOverlayGrey, 0, 480), 0);
}

TEST_F(ShellChatTest, NoticesAreDrawnEveryFrameAndScrollUpWithTheTick) {
  ASSERT_TRUE(router_.Dispatch(NewMap()));
  overlayShown_ = false;  // notices show without the overlay
  const std::uint32_t start = plat::ProcessTick().Value();
  ASSERT_TRUE(router_.Dispatch(Notice("Castle war at eight")));
  EXPECT_EQ(chat_.NoticeTime(), start);
  // The newest notice takes slot 2, drawn from row 342. A scroll moves it to slot 1, which is 15
  // pixels higher: 342 - 15 = 327.
  EXPECT_EQ(chat_.Notices()[2], "Castle war at eight");
  EXPECT_TRUE(chat_.Lines().empty());
  const client::TA2Image& first = Frame();
  EXPECT_GT(Lit(first, kNoticeYellow, 342, 358), 20);  // the newest notice row
  EXPECT_EQ(Lit(first, kNoticeYellow, 300, 342), 0);

  // 2.5 s later the frame scrolls the notices up one row.
  plat::ProcessTick().Advance(client::TChatManager::NoticeScrollTicks + 1);
  const client::TA2Image& later = Frame();
  EXPECT_EQ(chat_.Notices()[1], "Castle war at eight");
  EXPECT_GT(Lit(later, kNoticeYellow, 327, 343), 20);
  EXPECT_EQ(Lit(later, kNoticeYellow, 343, 480), 0);
}

TEST_F(ShellChatTest, AMalformedChatMessageChangesNothing) {
  // The world is entered first so that a wrongly accepted line would show up in the picture
  // checked at the end.
  ASSERT_TRUE(router_.Dispatch(NewMap()));
  Bytes cut = Say("Hello there");
  cut.pop_back();
  // True means that the code has a handler, not that the message was applied. The empty lines and
  // notices below show that the handler refused it.
  EXPECT_TRUE(router_.Dispatch(cut));
  EXPECT_TRUE(router_.Dispatch(Bytes{client::SM_NOTICE, 9}));
  EXPECT_TRUE(chat_.Lines().empty());
  EXPECT_EQ(chat_.Notices()[2], "");
  EXPECT_EQ(Lit(Frame(), kOverlayGrey, 0, 480), 0);
}

TEST_F(ShellChatTest, NearbyLinesReachTheBubbleSeamOnceSet) {
  const Bytes near = client::TSmSayNear{42, "Ann: hi", client::SM_SAYNEAR}.Build();
  // SayOverCharacter is still empty here, and the message must be handled all the same. This is
  // why the test ends with two chat lines but one bubble.
  ASSERT_TRUE(router_.Dispatch(near));  // no characters yet: only the chat line
  std::vector<std::pair<std::uint32_t, std::string>> bubbles;
  hooks_.SayOverCharacter = [&](std::uint32_t id, const std::string& line) {
    bubbles.emplace_back(id, line);
  };
  ASSERT_TRUE(router_.Dispatch(near));
  ASSERT_EQ(chat_.Lines().size(), 2u);
  // The handler rewrites "Ann: hi" with a space before the colon, and the bubble receives the
  // rewritten text too.
  EXPECT_EQ(chat_.Lines()[1].Text, "Ann : hi");
  EXPECT_EQ(bubbles, (std::vector<std::pair<std::uint32_t, std::string>>{{42, "Ann : hi"}}));
}

// The whole client: the shell's one chat manager behind the dispatcher, the history window and
// the sound window's switches.
TEST(ShellChatClientTest, TheClientsWindowsShareTheOneChatManager) {
  eontest::TempDir dir;
  // The working folder belongs to the whole process, so it is put back after the run and before
  // the temporary folder goes out of scope.
  const std::string cwd = plat::CurrentFolder();
  client::TStartup s;
  s.args = {"-windowed"};
  s.programFolder = dir.Path().string();
  s.makeWindow = [](const plat::WindowOptions& o) { return std::make_unique<plat::NullWindow>(o); };
  s.openAudio = [] { return std::make_unique<plat::NullAudioDevice>(); };
  // Filled by setUpGameForms and used by setUpMainForm, so they are valid only while RunClient
  // runs and only in that order.
  client::TShellServices* shell = nullptr;
  client::TClientForms* forms = nullptr;
  s.setUpGameForms = [&](client::TClientForms& f, client::TShellServices& services) {
    forms = &f;
    shell = &services;
  };
  s.setUpForms = [](client::TClientForms& f) {
    f.SetFactory("TFrmIntro", [] { return std::make_unique<client::TFormShell>("TFrmIntro"); });
  };
  // Set on the last line of the callback. Without it the test would pass if RunClient never called
  // setUpMainForm.
  bool checked = false;
  s.setUpMainForm = [&](client::TMainForm& main) {
    // Requested before any ASSERT: a failed one returns from this lambda only, and the client
    // still has to close for RunClient to return.
    main.Quit().Request();  // the first frame closes the client
    ASSERT_TRUE(shell && forms);
    // Null when the form is missing or has another type, so the asserts below cover both.
    auto* history = dynamic_cast<client::TfrmHistory*>(forms->Find("TfrmHistory"));
    auto* sound = dynamic_cast<client::TFrmSound*>(forms->Find("TFrmSound"));
    ASSERT_NE(history, nullptr);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(shell->windows.history, history);
    EXPECT_FALSE(history->Visible());
    const auto& order = forms->Registry().Order();
    EXPECT_NE(std::find(order.begin(), order.end(), history), order.end());

    // Puts the two-byte length, low byte first, in front of the message, as DispatchToGame
    // expects. A 300-byte message would start with 0x2C, 0x01.
    const auto dispatch = [&](const Bytes& m) {
      Bytes payload{static_cast<std::uint8_t>(m.size()), static_cast<std::uint8_t>(m.size() >> 8)};
      payload.insert(payload.end(), m.begin(), m.end());
      shell->loginHost.DispatchToGame(payload);
    };
    dispatch(Say("<Guild> news"));
    ASSERT_EQ(shell->chat.Lines().size(), 1u);
    ASSERT_EQ(history->List().Count(), 1);
    EXPECT_EQ(history->List().GetItem(0), "<Guild> news");

    // The sound window's guild switch drops the next guild line.
    sound->SetVisible(true);
    // The switch's rectangle is relative to the window, so the window's own corner is added; 3
    // pixels more lands inside the switch.
    const auto& b = sound->Switch(client::TFrmSound::swGuild);
    plat::Event e;
    e.x = client::TFrmSound::kLeft + b.Left + 3;
    e.y = client::TFrmSound::kTop + b.Top + 3;
    e.button = plat::MouseButton::Left;
    // A full click: the pointer moves there, presses and releases. The window is made visible
    // first and takes the events directly, without the event loop.
    for (const plat::EventType t :
         {plat::EventType::MouseMove, plat::EventType::MouseDown, plat::EventType::MouseUp}) {
      e.type = t;
      sound->Input(e);
    }
    EXPECT_FALSE(shell->chat.Filters().ChatFilterGuild);
    // This line is dropped and the next one passes, so the count goes from 1 to 2 and not to 3.
    dispatch(Say("<Guild> more"));
    dispatch(Say("Ann : hi"));
    EXPECT_EQ(history->List().Count(), 2);
    EXPECT_EQ(history->List().GetItem(1), "Ann : hi");

    // Shown, the history window comes to the front of the game windows.
    history->ShowHistory();
    EXPECT_TRUE(history->Visible());
    // The front of the order is the topmost window.
    EXPECT_EQ(forms->Registry().Order().front(), history);
    checked = true;
  };
  EXPECT_EQ(client::RunClient(s), 0);
  plat::SetCurrentFolder(cwd);
  EXPECT_TRUE(checked);
}

}  // namespace
