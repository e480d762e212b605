/*
 * Runs the shell's login-side hosts against a null window, a manual clock and a real event loop.
 * The notice host runs a modal box inside that loop: it stops the frame timer, shows the box as a
 * window layer, and has to undo both whether the box is answered or an exception passes through.
 * The login host forwards length-prefixed payloads to the dispatcher's handler table and answers
 * questions about configuration and forms. Time moves only when a test advances the clock, so
 * timers must be made due before the loop runs.
 */
#include "client/shell/ShellLoginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "client/net/uServerMessages.h"
#include "platform/ProgramPath.h"
#include "tests/support/TempDir.h"

namespace {

using plat::Event;
using plat::EventType;

class ShellLoginHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd_ = plat::CurrentFolder();
    // The factory runs inside CreateAll, and only then is windows_.main set. The form belongs to
    // forms_; the pointer is borrowed and is stale after DestroyAll.
    forms_.SetFactory("TFrmM", [this] {
      auto frm = std::make_unique<client::TFrmM>(dir_.Path().string());
      windows_.main = frm.get();
      return frm;
    });
    main_ = std::make_unique<client::TMainForm>(window_, loop_, forms_, windows_, true);
    forms_.CreateAll();
    main_->Show();
    loop_.RunOnce(0);
  }
  void TearDown() override {
    // The folder is restored here because dir_ is destroyed only after TearDown.
    forms_.DestroyAll();
    plat::SetCurrentFolder(cwd_);
  }
  std::string cwd_;
  eontest::TempDir dir_;
  // Declaration order matters: the loop keeps the clock's address, and main_ refers to the members
  // above it, so it comes last and is destroyed first.
  plat::ManualClock clock_{1000};
  plat::EventLoop loop_{&clock_};
  plat::NullWindow window_;
  client::TClientForms forms_;
  client::TGameWindows windows_;
  client::TMessageRouter router_;
  client::TMainDispatcher dispatcher_{router_};
  std::unique_ptr<client::TMainForm> main_;
};

TEST_F(ShellLoginHostTest, AModalBoxPausesTheFrameAndAnswersTheButtonClicked) {
  client::TShellNoticeHost host(*main_, loop_);
  ASSERT_TRUE(main_->FrameTimerEnabled());
  client::TNotice notice(u"\u9023\u7dda\u5931\u6557", u"Eonmark", client::MB_OKCANCEL, true);
  // In the box's own unscaled coordinates; the probe scales the middle of it and adds the box's
  // position to get a window point.
  const client::TRect ok = notice.ElementRect(client::TNotice::kButton1);
  bool pausedWhileShown = false;
  std::optional<plat::Rect> layerWhileShown;
  // Timers run while the box is up (the frame's is not among them); the click comes from one,
  // at the OK button of the box as placed on the window.
  const auto probe = loop_.AddTimer(1, [&] {
    // The timer repeats. Once the pause has been seen it does nothing more, so a single click is
    // queued.
    if (pausedWhileShown) return;
    pausedWhileShown = !main_->FrameTimerEnabled();
    if (const plat::Layer* l = window_.FindLayer(client::ViewModalLayer)) layerWhileShown = l->dest;
    const plat::Point at{notice.Position().x + notice.Scaled((ok.Left + ok.Right) / 2),
                         notice.Position().y + notice.Scaled((ok.Top + ok.Bottom) / 2)};
    for (EventType t : {EventType::MouseMove, EventType::MouseDown, EventType::MouseUp}) {
      Event e;
      e.type = t;
      e.button = t == EventType::MouseMove ? plat::MouseButton::None : plat::MouseButton::Left;
      e.x = at.x;
      e.y = at.y;
      window_.PushEvent(e);
    }
  });
  // Makes the 1 ms probe due. Without it RunModal would wait for a click that never comes.
  clock_.Advance(5);
  EXPECT_EQ(host.RunModal(notice), client::IDOK);
  loop_.RemoveTimer(probe);
  EXPECT_TRUE(pausedWhileShown);
  EXPECT_TRUE(main_->FrameTimerEnabled());
  // Shown as a window layer at the window's resolution, centred at the window's scale, and
  // taken down with the box.
  EXPECT_EQ(notice.ScaleHeight(), std::min(window_.PixelSize().y, window_.PixelSize().x * 480 / 640));
  ASSERT_TRUE(layerWhileShown.has_value());
  EXPECT_EQ(*layerWhileShown, notice.LayerRect());
  EXPECT_EQ(window_.FindLayer(client::ViewModalLayer), nullptr);
}

TEST_F(ShellLoginHostTest, AnErrorWhileTheBoxIsUpLeavesTheFrameAndTheEventPollRunning) {
  client::TShellNoticeHost host(*main_, loop_);
  ASSERT_TRUE(main_->FrameTimerEnabled());
  client::TNotice notice(u"\u9023\u7dda\u5931\u6557", u"Eonmark", client::MB_OK, true);
  // One of the loop's calls fails while the box runs its loop.
  const auto failing = loop_.AddTimer(1, [] { throw std::runtime_error("connection handler failed"); });
  clock_.Advance(5);
  // The exception leaves through RunModal, so the frame timer and the layer have to be restored
  // during unwinding.
  EXPECT_THROW(host.RunModal(notice), std::runtime_error);
  // Removed before the loop runs again below, where it would throw once more.
  loop_.RemoveTimer(failing);
  EXPECT_TRUE(main_->FrameTimerEnabled());
  EXPECT_EQ(window_.FindLayer(client::ViewModalLayer), nullptr);
  // The window still answers: its close request is read by the next event poll.
  Event quit;
  quit.type = EventType::Quit;
  window_.PushEvent(quit);
  // The event poll is itself a timer, so it has to become due before RunOnce can read the close
  // request.
  clock_.Advance(client::TMainForm::kEventPollMs);
  loop_.RunOnce(0);
  EXPECT_TRUE(main_->Closed());
}

TEST_F(ShellLoginHostTest, CodesTheLoginPhaseHandsOnGoThroughTheHandlerTable) {
  client::RegisterShellHandlers(router_, *main_);
  client::TShellLoginHost host(*main_, forms_, windows_, dispatcher_, loop_);
  std::vector<std::vector<std::uint8_t>> sent;
  main_->SetSendGate([&](std::span<const std::uint8_t> m) {
    sent.emplace_back(m.begin(), m.end());
    return true;
  });
  // Two length bytes, low byte first, then the code and zeros. Size 25 gives 27 bytes: 25, 0,
  // code, and 24 zeros.
  const auto payload = [](std::uint8_t code, std::size_t size) {
    std::vector<std::uint8_t> p{static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8)};
    p.resize(2 + size, 0);
    p[2] = code;
    return p;
  };
  host.DispatchToGame(payload(client::SM_PROBE, 25));
  host.DispatchToGame(payload(57, 25));  // nobody's code: dropped
  ASSERT_EQ(sent.size(), 1u);
  // The probe alone is answered, with the single byte 36; code 57 has no handler and adds nothing.
  EXPECT_EQ(sent[0], (std::vector<std::uint8_t>{36}));
}

TEST_F(ShellLoginHostTest, ConfigurationVisibilityAndTheDataVersion) {
  client::TShellLoginHost host(*main_, forms_, windows_, dispatcher_, loop_);
  // The argument is the fallback, returned until a server has been remembered.
  EXPECT_EQ(host.RememberedServer("Aster"), "Aster");
  host.RememberServer("Brook");
  EXPECT_EQ(host.RememberedServer("Aster"), "Brook");
  EXPECT_EQ(host.FontName(), "Arial");
  EXPECT_FALSE(host.IntroVisible());
  forms_.Find("TFrmIntro")->SetVisible(true);
  EXPECT_TRUE(host.IntroVisible());
  EXPECT_FALSE(host.DataVersionOk());  // no animation table in the folder
  host.RequestQuit();
  EXPECT_TRUE(main_->Quit().Requested());
  // Fifty draws check the half-open range: 0, 1 or 2, never 3.
  for (int i = 0; i < 50; ++i) {
    const int r = host.Random(3);
    EXPECT_TRUE(r >= 0 && r < 3);
  }
}

}  // namespace
