#include "client/shell/ShellLoginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "TempFolder.h"
#include "platform/ProgramPath.h"

namespace {

using plat::Event;
using plat::EventType;

class ShellLoginHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd_ = plat::CurrentFolder();
    client::QuitRequest() = false;
    forms_.SetFactory("TFrmM", [this] { return std::make_unique<client::TFrmM>(dir_.Path().string()); });
    main_ = std::make_unique<client::TMainForm>(window_, loop_, forms_, true);
    forms_.CreateAll();
    main_->Show();
    loop_.RunOnce(0);
  }
  void TearDown() override {
    forms_.DestroyAll();
    client::QuitRequest() = false;
    plat::SetCurrentFolder(cwd_);
  }
  std::string cwd_;
  TempFolder dir_;
  plat::ManualClock clock_{1000};
  plat::EventLoop loop_{&clock_};
  plat::NullWindow window_;
  client::TClientForms forms_;
  std::unique_ptr<client::TMainForm> main_;
};

TEST_F(ShellLoginHostTest, AModalBoxPausesTheFrameAndAnswersTheButtonClicked) {
  client::TShellNoticeHost host(*main_, loop_);
  ASSERT_TRUE(main_->FrameTimerEnabled());
  client::TNotice notice(u"\u9023\u7dda\u5931\u6557", u"Eonmark", client::MB_OKCANCEL, true);
  const client::TRect ok = notice.ElementRect(client::TNotice::kButton1);
  bool pausedWhileShown = false;
  std::optional<plat::Rect> layerWhileShown;
  // Timers run while the box is up (the frame's is not among them); the click comes from one,
  // at the OK button of the box as placed on the window.
  const auto probe = loop_.AddTimer(1, [&] {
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

TEST_F(ShellLoginHostTest, ConfigurationVisibilityAndTheDataVersion) {
  client::TShellLoginHost host(*main_, forms_, loop_);
  EXPECT_EQ(host.RememberedServer("Aster"), "Aster");
  host.RememberServer("Brook");
  EXPECT_EQ(host.RememberedServer("Aster"), "Brook");
  EXPECT_EQ(host.FontName(), "Arial");
  EXPECT_FALSE(host.IntroVisible());
  forms_.Find("TFrmIntro")->SetVisible(true);
  EXPECT_TRUE(host.IntroVisible());
  EXPECT_FALSE(host.DataVersionOk());  // no animation table in the folder
  host.RequestQuit();
  EXPECT_TRUE(client::QuitRequest());
  for (int i = 0; i < 50; ++i) {
    const int r = host.Random(3);
    EXPECT_TRUE(r >= 0 && r < 3);
  }
}

}  // namespace
