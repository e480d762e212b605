/*
 * Runs the main form over a null window and a hand-moved clock, and checks what reaches the
 * window, the login form and the send gate. The fixture's SetUp only registers form factories;
 * Start builds the main form, creates the forms and does the first show, so a test swaps a factory
 * or writes world files before calling it. Time passes only through Advance, while input waits in
 * the window until PumpEvents or a frame takes it. Tests that need the login screen first advance
 * 7000 ms to end the intro, then 30 ms more to get a frame that shows it.
 */
#include "client/shell/MainForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "client/image/LoginBitmapPack.h"
#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"
#include "client/shell/FrmIntro.h"
#include "client/shell/MainDispatch.h"
#include "client/ui/SceneSmoothing.h"
#include "client/shell/ShellWorld.h"
#include "platform/Clock.h"
#include "platform/ProgramPath.h"
#include "tests/client/world/WorldFixtures.h"
#include "tests/support/Golden.h"
#include "tests/support/TempDir.h"

namespace {

using plat::Event;
using plat::EventType;

// The login form as the shell sees it: it records what reaches it.
class LoginForm : public client::TFormShell {
 public:
  LoginForm() : TFormShell("TFrmLogOn") {}
  plat::Rect Bounds() const override { return {0, 0, 640, 480}; }
  // Tests read pixel (150, 120) as inside this block and (300, 300) as outside it, both well away
  // from its edges, where smoothing could change the colour. Move the block and those points must
  // move too.
  void Paint(client::TA2Image& back) override { back.FillRect({100, 100, 200, 150}, 0x03E0); }
  bool Input(const Event& e) override {
    events.push_back(e);
    return true;
  }
  // Visibility is noted at the moment of the call, because the form is hidden again by the time
  // Start returns and a later look at Visible() would miss it.
  void Activated() override { activatedVisible.push_back(Visible()); }
  void FocusChanged(bool focused) override { focus.push_back(focused); }
  bool WantsTextInput() const override { return wantsText; }
  void DropTransient() override { ++dropped; }
  // Left, top, right, bottom in surface pixels. The mouse test expects the window's text input
  // rectangle to start at the window pixel of the corner (10, 20).
  client::TRect CaretRect() const override { return {10, 20, 12, 36}; }

  std::vector<Event> events;
  std::vector<bool> activatedVisible;
  std::vector<bool> focus;
  bool wantsText = false;
  int dropped = 0;
};

// Builds a key press only, with no matching release; repeat marks it as the keyboard's
// auto-repeat.
Event Key(std::uint16_t vk, std::uint8_t mods, bool repeat = false) {
  Event e;
  e.type = EventType::KeyDown;
  e.vk = vk;
  e.mods = mods;
  e.repeat = repeat;
  return e;
}

// Owns everything the main form is given, and lets a test put its own login form in place of the
// recording one between SetUp and Start.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current folder belongs to the whole process, so it is kept here and put back in
    // TearDown; otherwise a change would carry over to later tests.
    cwd_ = plat::CurrentFolder();
    // The whole display, then the part a window may use. The second one decides the windowed
    // position checked below, as its height of 1040 enters the centring.
    window_.SetDisplay({0, 0, 1920, 1080}, {0, 0, 1920, 1040});
    // The factory runs later, inside CreateAll. forms_ owns the form and windows_.main only
    // borrows it, so that pointer is good from Start until DestroyAll.
    forms_.SetFactory("TFrmM", [this] {
      auto frm = std::make_unique<client::TFrmM>(dir_.Path().string());
      windows_.main = frm.get();
      return frm;
    });
    forms_.SetFactory("TFrmIntro", [this] {
      client::TA2Image picture(640, 480);
      // Neighbouring pixels differ, so a shifted or unsmoothed picture shows up in a comparison;
      // at (150, 120) the value is 238. The frame test builds its expected picture with the same
      // formula, so change both together.
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) picture.SetPixel(x, y, static_cast<std::uint16_t>(x ^ y) & 0x7FFF);
      auto intro = std::make_unique<client::TFrmIntro>(loop_, std::move(picture));
      windows_.intro = intro.get();
      return intro;
    });
    forms_.SetFactory("TFrmLogOn", [] { return std::make_unique<LoginForm>(); });
  }
  void TearDown() override {
    // The main form writes its configuration when it goes, into the program's folder.
    forms_.DestroyAll();
    // The forms have gone by now, while the main form they were created under still existed. The
    // folder is restored only after both, so whatever they do on the way out sees the folder they
    // ran in.
    main_.reset();
    plat::SetCurrentFolder(cwd_);
  }
  // Creates everything and runs the first show.
  void Start(bool windowed) {
    // Built before CreateAll, so the main form is there while the forms are created, and shown
    // only after them, as the first show already activates the login form.
    main_ = std::make_unique<client::TMainForm>(window_, loop_, forms_, windows_, windowed);
    forms_.CreateAll();
    login_ = dynamic_cast<LoginForm*>(forms_.Find("TFrmLogOn"));  // null when a test gives its own
    intro_ = static_cast<client::TFrmIntro*>(forms_.Find("TFrmIntro"));
    main_->Show();
    // One loop turn with the clock standing still: only what is already due runs, and the intro's
    // time has not begun to pass.
    loop_.RunOnce(0);
  }
  // Makes one jump and one loop turn, not a run of small steps. A test that wants a frame drawn
  // after a change therefore advances another 30 ms.
  void Advance(std::uint64_t ms) {
    clock_.Advance(ms);
    loop_.RunOnce(0);
  }
  // The picture the window got last.
  eontest::RgbPicture Presented() {
    const plat::Point s = window_.LastPictureSize();
    // The window keeps 15-bit pixels in rows of s.x without gaps; they are widened to RGB here for
    // the picture comparisons.
    return eontest::FromRgb555(window_.LastPicture().data(), s.x, s.y, s.x);
  }
  // A point of the surface as a window pixel.
  plat::Point At(int x, int y) { return main_->View()->Transform().SurfaceToView({x, y}); }

  std::string cwd_;
  eontest::TempDir dir_;
  // The order of these members matters: loop_ takes the address of clock_, and main_ is given the
  // window, the loop and both form tables, so it is declared after them and would be destroyed
  // before them.
  plat::ManualClock clock_{1000};
  plat::EventLoop loop_{&clock_};
  plat::NullWindow window_;
  client::TClientForms forms_;
  client::TGameWindows windows_;
  std::unique_ptr<client::TMainForm> main_;
  LoginForm* login_ = nullptr;
  client::TFrmIntro* intro_ = nullptr;
};

TEST_F(MainFormTest, FirstShowSizesTheWindowAndStartsTheLoginBehindTheIntro) {
  Start(true);
  ASSERT_NE(main_->View(), nullptr);
  EXPECT_FALSE(window_.IsFullScreen());
  // The picture is 1024 x 768, with one frame pixel left, right and below and 43 rows above it: 1
  // + 1024 + 1 = 1026 and 43 + 768 + 1 = 812.
  EXPECT_EQ(window_.Size(), (plat::Point{1026, 812}));
  // Centred in the usable 1920 x 1040, not in the full display: (1920 - 1026) / 2 = 447 and (1040
  // - 812) / 2 = 114.
  EXPECT_EQ(window_.Position(), (plat::Point{447, 114}));
  EXPECT_TRUE(main_->FrameTimerEnabled());
  // The login form was activated while visible, so it connects while the intro is shown.
  EXPECT_EQ(login_->activatedVisible, std::vector<bool>{true});
  EXPECT_FALSE(login_->Visible());
  EXPECT_TRUE(intro_->Visible());
  // The fixture sets only three factories, yet 31 forms are listed, so a form needs no factory
  // from the test to be in the order. Adding a form to the program changes this number.
  EXPECT_EQ(forms_.Registry().Order().size(), 31u);

  // Ten milliseconds short of the intro's 7000, so the two advances pin the end of the intro from
  // both sides.
  Advance(6990);
  EXPECT_TRUE(intro_->Visible());
  int presented = 0;
  main_->OnLoginScreenPresented = [&] { ++presented; };
  Advance(10);
  EXPECT_FALSE(intro_->Visible());
  EXPECT_FALSE(intro_->TimerRunning());
  EXPECT_TRUE(login_->Visible());
  EXPECT_EQ(login_->focus, std::vector<bool>{true});  // the account field gets the caret
  Advance(30);
  EXPECT_GE(presented, 1);
}

// A client folder without a readable bitmap pack still starts: the intro shows no picture.
TEST_F(MainFormTest, TheIntroStartsWithoutTheBitmapPack) {
  plat::SetCurrentFolder(dir_.Path().string());
  // The pack is shared by the process; one loaded by an earlier test would hide that this folder
  // has none. It is unloaded again at the end for the sake of later tests.
  client::LoginBitmapPack().Unload();
  for (const bool damaged : {false, true}) {
    // The temporary stream closes at the end of this statement, so the 64 bytes are on disk before
    // the intro looks for them.
    if (damaged) std::ofstream(dir_.Path() / "BMPS.DAT", std::ios::binary) << std::string(64, 'x');
    std::unique_ptr<client::TFrmIntro> intro;
    ASSERT_NO_THROW(intro = std::make_unique<client::TFrmIntro>(loop_)) << damaged;
    client::TA2Image back(640, 480);
    back.Clear(0x1234);
    intro->Paint(back);
    // The colour set by Clear is still there, so Paint without a picture left the centre of the
    // surface alone rather than blackening it.
    EXPECT_EQ(back.Pixel(320, 240), 0x1234) << damaged;
  }
  client::LoginBitmapPack().Unload();
}

TEST_F(MainFormTest, FullScreenUnlessWindowed) {
  Start(false);
  EXPECT_TRUE(window_.IsFullScreen());
  EXPECT_FALSE(main_->View()->Captioned());
}

TEST_F(MainFormTest, TheFramePresentsTheComposedBackScreen) {
  Start(true);
  Advance(30);
  ASSERT_GE(window_.PresentCount(), 1);
  // What the window must show: the intro picture with its edges smoothed, in the client area
  // inside the drawn caption and frame.
  client::TA2Image intro(640, 480), expected;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) intro.SetPixel(x, y, static_cast<std::uint16_t>(x ^ y) & 0x7FFF);
  client::SmoothSceneEdges(intro, expected);
  const eontest::RgbPicture presented = Presented();
  // Compared inside EXPECT_TRUE so that a mismatch does not print both pictures in full.
  EXPECT_TRUE(presented.rgb == eontest::PictureOf(expected).rgb);
  // The comparison above uses SmoothSceneEdges on its expected side, so it cannot notice a change
  // in the smoothing itself; the stored picture does.
  EXPECT_TRUE(eontest::MatchesGolden(presented, "tests/golden/client/shell/intro-frame.png"));
  EXPECT_EQ(window_.PictureArea(), (plat::Rect{1, 43, 1024, 768}));
  EXPECT_NE(window_.FindLayer(client::ViewCaptionLayer), nullptr);

  Advance(7000);
  Advance(30);
  const auto& pic = window_.LastPicture();
  // The picture is stored row by row, 640 pixels wide, so (150, 120) is at index 120 * 640 + 150 =
  // 76950.
  EXPECT_EQ(pic[static_cast<std::size_t>(120) * 640 + 150], 0x03E0);  // the login form's drawing
  EXPECT_EQ(pic[static_cast<std::size_t>(300) * 640 + 300], 0);       // black where nothing is
}

TEST_F(MainFormTest, TheQuitRequestClosesOnTheNextFrameBeforeDrawing) {
  Start(true);
  Advance(30);
  const int presents = window_.PresentCount();
  main_->Quit().Request();
  Advance(30);
  EXPECT_TRUE(main_->Closed());
  EXPECT_TRUE(loop_.QuitRequested());
  // An unchanged count proves that the frame which closed the form stopped before presenting.
  EXPECT_EQ(window_.PresentCount(), presents);
  // The view goes with the close while the main form object lives on, so code that can run after a
  // close has to check View() for null.
  EXPECT_EQ(main_->View(), nullptr);
}

TEST_F(MainFormTest, SizeKeysAndAltEnterAreTheMainFormsAndSwallowed) {
  Start(true);
  Advance(7000);
  login_->events.clear();
  // The cases run in order on one form, each starting from the size and mode the one before it
  // left, so they cannot be reordered freely.
  struct Case {
    Event key;
    bool fullScreen;
    plat::Point size;  // windowed size afterwards
  };
  const std::uint8_t ctrlAlt = plat::kModCtrl | plat::kModAlt;
  // Ctrl+Alt+Next goes one size up: 1058 is a 1056 wide picture plus two frame pixels, and 792 is
  // its height at 4:3. The height outside the picture is 45 here against 44 at 1024 x 768, so it
  // is not a fixed amount. Leaving full screen brings back the windowed size used before it.
  const Case cases[] = {
      {Key(plat::vk::Next, ctrlAlt), false, {1058, 792 + 44 + 1}},
      {Key(plat::vk::Next, ctrlAlt, true), false, {1058, 792 + 44 + 1}},  // auto-repeat does nothing
      {Key(plat::vk::Prior, ctrlAlt), false, {1026, 812}},
      {Key(plat::vk::Return, plat::kModAlt), true, {}},
      {Key(plat::vk::Return, plat::kModAlt, true), true, {}},
      {Key(plat::vk::Return, plat::kModAlt), false, {1026, 812}},
  };
  for (const Case& c : cases) {
    window_.PushEvent(c.key);
    main_->PumpEvents();
    EXPECT_EQ(window_.IsFullScreen(), c.fullScreen);
    if (!c.fullScreen) {
      EXPECT_EQ(window_.Size(), c.size);
    }
  }
  EXPECT_TRUE(login_->events.empty());
  // Six keys less the two auto-repeats. The counter is not reset after Start, so this also shows
  // that the first show and the end of the intro drop nothing.
  EXPECT_EQ(login_->dropped, 4);  // open lists and hints close before every change
  // Return without Alt is an ordinary key and must still get through to the form.
  window_.PushEvent(Key(plat::vk::Return, 0));
  main_->PumpEvents();
  ASSERT_EQ(login_->events.size(), 1u);
  EXPECT_EQ(login_->events[0].vk, plat::vk::Return);
}

TEST_F(MainFormTest, MouseReachesTheFormInSurfacePixelsAndTextInputFollowsTheFocus) {
  Start(true);
  Advance(7000);
  Advance(30);
  login_->events.clear();
  Event down;
  down.type = EventType::MouseDown;
  down.button = plat::MouseButton::Left;
  down.mods = plat::kModShift | plat::kModCtrl;
  // At 1.6 window pixels per surface pixel, behind a 1 pixel frame and 43 rows of caption, this is
  // close to (241, 235); the form must get exactly (150, 120) back.
  const plat::Point p = At(150, 120);
  down.x = p.x;
  down.y = p.y;
  window_.PushEvent(down);
  Event up = down;
  up.type = EventType::MouseUp;
  window_.PushEvent(up);
  // Set after the events are queued but before the pump, which is where the main form asks the
  // form about text input and moves the window's input rectangle.
  login_->wantsText = true;
  main_->PumpEvents();
  ASSERT_EQ(login_->events.size(), 2u);
  EXPECT_EQ(login_->events[0].x, 150);
  EXPECT_EQ(login_->events[0].y, 120);
  EXPECT_EQ(main_->ClickModifiers(), 5);
  EXPECT_EQ(main_->Counters()[1], 1u);
  EXPECT_TRUE(window_.TextInputActive());
  const plat::Point caret = At(10, 20);
  EXPECT_EQ(window_.TextInputRect().x, caret.x);
  EXPECT_EQ(window_.TextInputRect().y, caret.y);

  // A click on the caption bar is no form's.
  down.y = 5;
  // Row 5 is above row 43, where the picture starts, so the point has no place on the surface.
  window_.PushEvent(down);
  login_->wantsText = false;
  main_->PumpEvents();
  EXPECT_EQ(login_->events.size(), 2u);
  EXPECT_FALSE(window_.TextInputActive());
}

}  // namespace

namespace {

TEST_F(MainFormTest, TheWorldGetsTheMouseWhereNoWindowIsAndNothingFromTheCaption) {
  Start(true);
  Advance(7000);
  // The login form's bounds cover the whole 640 x 480 surface; while visible it would take the
  // move and the world would get none.
  login_->SetVisible(false);
  std::vector<plat::Point> world;
  main_->OnWorldMouse = [&](const Event& e) { world.push_back({e.x, e.y}); };
  Event move;
  move.type = EventType::MouseMove;
  const plat::Point p = At(320, 240);
  move.x = p.x;
  move.y = p.y;
  window_.PushEvent(move);
  move.y = 3;  // the drawn caption
  window_.PushEvent(move);
  main_->PumpEvents();
  EXPECT_EQ(world, std::vector<plat::Point>{(plat::Point{320, 240})});
  EXPECT_EQ(main_->Counters()[0], 2u);  // both moves count for the activity report
}

}  // namespace

namespace {

// What the main form hands to the login form's send gate.
struct SentMessages {
  // The gate is handed a borrowed span, so the bytes are copied. It also points back at this
  // object, which must stay where it is while the gate can be called.
  std::vector<std::vector<std::uint8_t>> messages;
  client::TMainForm::SendGate Gate() {
    return [this](std::span<const std::uint8_t> m) {
      messages.emplace_back(m.begin(), m.end());
      return true;
    };
  }
};

TEST_F(MainFormTest, TheActivityReportCarriesTheMouseCountersAndClearsThem) {
  Start(true);
  SentMessages sent;
  main_->SetSendGate(sent.Gate());
  Event e;
  // Row 40 is still in the caption and the intro is still up, so the counters do not depend on a
  // form getting the event.
  e.x = 10;
  e.y = 40;
  const std::vector<std::tuple<EventType, plat::MouseButton, int>> mouse = {
      {EventType::MouseMove, plat::MouseButton::None, 0},
      {EventType::MouseMove, plat::MouseButton::None, 0},
      {EventType::MouseDown, plat::MouseButton::Left, 1},
      {EventType::MouseUp, plat::MouseButton::Left, 1},
      {EventType::MouseDown, plat::MouseButton::Left, 2},
      {EventType::MouseDown, plat::MouseButton::Right, 1},
      {EventType::MouseUp, plat::MouseButton::Middle, 1},
      {EventType::MouseDown, plat::MouseButton::Middle, 2},
  };
  for (const auto& [type, button, clicks] : mouse) {
    e.type = type;
    e.button = button;
    e.clicks = static_cast<std::uint8_t>(clicks);
    window_.PushEvent(e);
  }
  main_->PumpEvents();
  Advance(client::TMainForm::kActivityReportMs - 1);
  EXPECT_TRUE(sent.messages.empty());
  Advance(1);
  ASSERT_EQ(sent.messages.size(), 1u);
  // The first slot counts moves, then come three each for the left, right and middle button, the
  // plain press first. A press with two clicks has its own slot and is not counted as a plain
  // press too: the left button gives 1, 1, 1, and the middle one, released once and
  // double-clicked, gives 0, 1, 1.
  const std::array<std::uint32_t, 10> expected = {2, 1, 1, 1, 1, 0, 0, 0, 1, 1};
  EXPECT_EQ(sent.messages[0], client::BuildInputReport(expected));
  // One code byte and ten counters of four bytes: 1 + 10 * 4 = 41.
  EXPECT_EQ(sent.messages[0].size(), 41u);
  EXPECT_EQ(main_->Counters(), client::TMainForm::MouseCounters{});
  // The next report starts from zero.
  Advance(client::TMainForm::kActivityReportMs);
  ASSERT_EQ(sent.messages.size(), 2u);
  // A report goes out even when nothing was counted, with all counters zero.
  EXPECT_EQ(sent.messages[1], client::BuildInputReport({}));
}

TEST_F(MainFormTest, PrintScreenSendsTheCaptureNoticeOnlyWhileTheMainFormIsActive) {
  Start(true);
  Advance(7000);
  // Without a connection there is no gate; nothing breaks.
  window_.PushEvent(Key(plat::vk::Snapshot, 0));
  main_->PumpEvents();
  SentMessages sent;
  main_->SetSendGate(sent.Gate());
  window_.PushEvent(Key(plat::vk::Snapshot, 0));
  main_->PumpEvents();
  ASSERT_EQ(sent.messages.size(), 1u);
  EXPECT_EQ(sent.messages[0], (std::vector<std::uint8_t>{50, 0, 0}));
  // The key still arrives through the window's queue; only the lost focus keeps the notice from
  // being sent.
  window_.SetFocus(false);
  window_.PushEvent(Key(plat::vk::Snapshot, 0));
  main_->PumpEvents();
  EXPECT_EQ(sent.messages.size(), 1u);
}

TEST_F(MainFormTest, TheProbeRestartsTheWalkCounterThroughTheGateAndShortOnesAreIgnored) {
  Start(true);
  SentMessages sent;
  main_->SetSendGate(sent.Gate());
  client::TMessageRouter router;
  client::RegisterShellHandlers(router, *main_);
  const client::TMainDispatcher dispatcher(router);
  // Puts the length in front as two bytes, low byte first. The length does not count itself: a 25
  // byte message gives 25, 0 and then the message.
  const auto payload = [](std::vector<std::uint8_t> m) {
    std::vector<std::uint8_t> p{static_cast<std::uint8_t>(m.size()),
                                static_cast<std::uint8_t>(m.size() >> 8)};
    p.insert(p.end(), m.begin(), m.end());
    return p;
  };
  std::vector<std::uint8_t> probe(25, 0);
  probe[0] = client::SM_PROBE;
  EXPECT_TRUE(dispatcher.Dispatch(payload(probe)));
  ASSERT_EQ(sent.messages.size(), 1u);
  EXPECT_EQ(sent.messages[0], (std::vector<std::uint8_t>{36}));
  probe.resize(24);
  // True means that a handler was found for the code, not that it accepted the message. The 24
  // byte probe gets no answer, which the count of one at the end confirms.
  EXPECT_TRUE(dispatcher.Dispatch(payload(probe)));
  // A code nobody entered, and a payload whose length word is wrong, reach no handler.
  std::vector<std::uint8_t> other(25, 0);
  other[0] = 57;
  EXPECT_FALSE(dispatcher.Dispatch(payload(other)));
  std::vector<std::uint8_t> badLength = payload(std::vector<std::uint8_t>(25, 0));
  // Index 2 is the message's first byte, after the length word, so the code is a known one. With
  // the last byte removed, 24 bytes follow a length of 25, and only that mismatch can cause the
  // refusal.
  badLength[2] = client::SM_PROBE;
  badLength.pop_back();
  EXPECT_FALSE(dispatcher.Dispatch(badLength));
  EXPECT_EQ(sent.messages.size(), 1u);
}

// The world's back screen is the picture the frame composes and presents: the login screens
// on black until the map entry, then the world under the windows.
TEST_F(MainFormTest, TheFrameDrawsTheWorldOntoItsBackScreenOnceEntered) {
  using namespace world_test;
  const auto write = [this](const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(dir_.File(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  // The map below uses tile 1 in every cell. Tile 2 is there for the upkeep check, as nothing
  // drawn ever asks for it.
  write("Grass.til", TileLibrary({FlatTile(1, 0x0123), FlatTile(2, 0x0456)}));
  write("Grass.obj", ObjectLibrary({FlatObject(1, 4, 4, 0x0200)}));
  write("Grassrof.obj", ObjectLibrary({FlatObject(1, 4, 4, 0x0300)}));
  write("Grass.map", MapFile(80, 80, [](int, int) { return client::TMapCell{1}; }));
  Start(true);
  ASSERT_NE(windows_.main, nullptr);
  client::TMessageRouter router;
  client::WireWorld(*main_, *windows_.main, router);
  client::TWorld& world = windows_.main->World();
  // The addresses are compared because both must be the same surface; an equal copy would not show
  // the world's drawing in the window.
  EXPECT_EQ(&main_->BackScreen(), &world.BackScreen().Surface);
  const auto presented = [this](int x, int y) {
    return window_.LastPicture()[static_cast<std::size_t>(y) * 640 + x];
  };
  Advance(7000);
  Advance(30);
  EXPECT_EQ(presented(150, 120), 0x03E0);  // the login form, on the world's picture
  EXPECT_EQ(presented(300, 300), 0);
  EXPECT_EQ(world.BackScreen().Surface.Pixel(150, 120), 0x03E0);

  // The map entry both loads the map with its libraries and names the player, so the main form's
  // own name and id are set once this returns.
  ASSERT_TRUE(router.Dispatch(
      client::TSmNewMap{"Grass.map", "Hero", 7, 20, 20, "Grass.obj", "Grass.til", "Grassrof.obj"}.Build()));
  EXPECT_EQ(main_->Own().Name, "Hero");
  EXPECT_EQ(main_->Own().Id, 7u);
  EXPECT_TRUE(main_->WorldEntered());
  login_->SetVisible(false);
  Advance(30);
  EXPECT_EQ(presented(300, 300), 0x0123);  // the ground
  EXPECT_EQ(presented(630, 300), 0);       // right of the play area
  EXPECT_NE(window_.Caption().find(":Hero:"), std::string::npos) << window_.Caption();

  // The frame's upkeep drops what the scene has not drawn for a while.
  const auto tick = [] { return static_cast<std::int32_t>(plat::ProcessTick().Value()); };
  // Asking for the picture loads its pixels and marks them as used at this tick, which gives the
  // upkeep something to drop.
  ASSERT_NE(world.Tiles().GetImage(2, 0, tick()), nullptr);
  EXPECT_TRUE(world.Tiles().PixelsLoaded(2));
  // This tick is separate from clock_: moving it ages the loaded pictures but runs nothing. The
  // next Advance gives the frame that draws tile 1 afresh and drops tile 2.
  plat::ProcessTick().Advance(40001);
  Advance(30);
  EXPECT_FALSE(world.Tiles().PixelsLoaded(2));
  EXPECT_TRUE(world.Tiles().PixelsLoaded(1));

  // Done while the TFrmM still exists, since it owns the world and TearDown destroys it before the
  // main form, which would otherwise still refer to its surface.
  client::UnwireWorld(*main_);
  EXPECT_NE(&main_->BackScreen(), &world.BackScreen().Surface);
}

}  // namespace

// A login form with a real edit field, to follow the edit menu through the main form.
#include "client/ui/A2Edit.h"
#include "client/ui/A2Input.h"
#include "client/ui/GameEditMenu.h"
#include "platform/Clipboard.h"

namespace {

// Derived from the recording form, as the fixture takes every login form for one.
class EditLoginForm : public LoginForm {
 public:
  EditLoginForm() : input(&clipboard, [] { return 0u; }) {
    edit = form.Add<client::TA2Edit>();
    edit->SetBounds(100, 100, 125, 16);
    form.Loaded();
    input.Attach(&form);
  }
  // The inner form has its own idea of being shown, so each change of the shell's visibility is
  // passed on to it.
  void SetVisible(bool visible) override {
    TFormShell::SetVisible(visible);
    visible ? form.FormShown() : form.FormHidden();
  }
  plat::Rect Bounds() const override { return {0, 0, 640, 480}; }
  void Paint(client::TA2Image& back) override {
    form.DrawToSurface(back);
    input.DrawPopups(back);
  }
  // Counts the events instead of recording them, so the events list stays empty for this form;
  // tests compare the count before and after.
  bool Input(const Event& e) override {
    ++inputs;
    return input.HandleEvent(e);
  }

  // The clipboard and the form come before input, which is given the addresses of both; they are
  // thus built before it and destroyed after it.
  plat::MemoryClipboard clipboard;
  client::TA2Form form;
  client::TA2Input input;
  client::TA2Edit* edit = nullptr;
  int inputs = 0;
};

TEST_F(MainFormTest, TheEditMenuTakesTheMouseInWindowPixelsBeforeTheForms) {
  forms_.SetFactory("TFrmLogOn", [] { return std::make_unique<EditLoginForm>(); });
  Start(false);  // full screen 1920x1080: the picture is letterboxed
  Advance(7000);
  Advance(30);
  auto* form = static_cast<EditLoginForm*>(forms_.Find("TFrmLogOn"));
  ASSERT_NE(form, nullptr);
  ASSERT_NE(main_->View(), nullptr);
  EXPECT_EQ(client::ActiveView(), main_->View());
  form->edit->SetText("abc");
  form->clipboard.SetText("Z");

  const auto push = [&](EventType t, plat::Point p, plat::MouseButton b) {
    Event e;
    e.type = t;
    e.x = p.x;
    e.y = p.y;
    e.button = b;
    window_.PushEvent(e);
  };
  // The right click is made in window pixels over the edit field, which spans (100, 100) to (225,
  // 116) on the surface.
  const plat::Point onEdit = At(110, 105);
  push(EventType::MouseMove, onEdit, plat::MouseButton::None);
  push(EventType::MouseDown, onEdit, plat::MouseButton::Right);
  push(EventType::MouseUp, onEdit, plat::MouseButton::Right);
  main_->PumpEvents();
  auto* menu = dynamic_cast<client::TScaledEditPopup*>(form->input.Popup());
  ASSERT_NE(menu, nullptr);
  // The menu is sized for the 1080 rows of the full screen window, not for the 480 of the surface,
  // which is why it needs window pixels and a layer of its own.
  EXPECT_EQ(menu->ScaleHeight(), 1080);
  EXPECT_EQ(main_->View()->MouseTarget(), menu);
  Advance(30);  // the next frame shows it over the picture
  const plat::Layer* layer = window_.FindLayer(client::ViewPopupLayer);
  ASSERT_NE(layer, nullptr);
  const client::TRect b = menu->WindowBounds();
  // The menu gives its corners while the layer holds a position and size, hence the subtractions.
  EXPECT_EQ(layer->dest, (plat::Rect{b.Left, b.Top, b.Right - b.Left, b.Bottom - b.Top}));

  // Paste at the end, chosen in window pixels; the form hears nothing of these events.
  form->edit->SetSel(3, 0);
  const int before = form->inputs;
  const client::TRect paste = menu->ItemRect(4);
  // A few pixels in from the item's corner, so the click does not hang on how its edge is treated.
  const plat::Point p{paste.Left + 3, paste.Top + 1};
  push(EventType::MouseMove, p, plat::MouseButton::None);
  push(EventType::MouseDown, p, plat::MouseButton::Left);
  push(EventType::MouseUp, p, plat::MouseButton::Left);
  main_->PumpEvents();
  EXPECT_EQ(form->inputs, before);
  EXPECT_EQ(form->edit->Text(), "abcZ");
  EXPECT_EQ(form->input.Popup(), nullptr);
  // The menu has to give up the mouse when it closes, or the picture below would get no more
  // events. Its layer stays in the window until the next frame removes it.
  EXPECT_EQ(main_->View()->MouseTarget(), nullptr);
  Advance(30);
  EXPECT_EQ(window_.FindLayer(client::ViewPopupLayer), nullptr);
  // The picture gets the mouse again.
  push(EventType::MouseMove, onEdit, plat::MouseButton::None);
  main_->PumpEvents();
  EXPECT_EQ(form->inputs, before + 1);
}

}  // namespace
