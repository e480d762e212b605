/*
 * Checks how the game window gets its size: from the configured text at the start, from steps
 * through a table of sizes, from full-screen switches and from the chat command. Each path ends in
 * the same client size, which determines the caption height, the outer window size and the text
 * saved in the configuration. A null window with a made-up monitor and work area stands under the
 * sizing object, so the results can be compared as plain numbers.
 */
#include "client/shell/WindowSizing.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace {

using client::TClientSize;

class WindowSizingTest : public ::testing::Test {
 protected:
  // config_ needs dir_, and sizing_ needs window_ and config_, so the members are declared in that
  // order. The work area is the monitor less 40 rows at the bottom.
  WindowSizingTest() : config_(dir_.File("ClientIni.ini")), sizing_(window_, config_) {
    window_.SetDisplay({0, 0, 1920, 1080}, {0, 0, 1920, 1040});
  }
  plat::Point WindowSize() const { return window_.Size(); }

  eontest::TempDir dir_;
  plat::NullWindow window_;
  client::TClientConfig config_;
  client::TWindowSizing sizing_;
};

TEST_F(WindowSizingTest, StartPlacesTheConfiguredSizeCentredInTheWorkArea) {
  struct Case {
    const char* configured;  // nullptr: no key
    TClientSize client;
    bool fromPlayer;
  };
  const Case cases[] = {
      {nullptr, {1024, 768}, false},
      {"800x600", {800, 600}, true},
      {"639x480", {1024, 768}, false},    // below 640x360 counts as absent
      {"1280by960", {1024, 768}, false},  // not width, "x", height
      {"2400x1800", client::FitSize({2400, 1800}, client::MaxClientSize({1920, 1040})), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.configured ? c.configured : "(none)");
    // Each case gets its own folder, configuration and window, so that a size saved by one case
    // cannot be read by the next.
    eontest::TempDir dir;
    client::TClientConfig config(dir.File("ClientIni.ini"));
    if (c.configured) config.Ini().WriteString("WINDOW", "Size", c.configured);
    plat::NullWindow window;
    window.SetDisplay({0, 0, 1920, 1080}, {0, 0, 1920, 1040});
    client::TWindowSizing sizing(window, config);
    sizing.Start(true);
    EXPECT_FALSE(window.IsFullScreen());
    EXPECT_FALSE(window.Bordered());
    EXPECT_EQ(sizing.ClientSize(), c.client);
    EXPECT_EQ(sizing.SizeFromPlayer(), c.fromPlayer);
    const int caption = client::CaptionHeight(c.client);
    // The window adds one pixel left, right and below, and the caption above. For 800x600 the
    // caption is 33, giving 802x634, centred at ((1920 - 802) / 2, (1040 - 634) / 2) = (559, 203).
    const plat::Point size{c.client.Width + 2, c.client.Height + caption + 1};
    EXPECT_EQ(window.Size(), size);
    EXPECT_EQ(window.Position(), (plat::Point{(1920 - size.x) / 2, (1040 - size.y) / 2}));
    EXPECT_EQ(window.DragBand(), caption);
  }
}

TEST_F(WindowSizingTest, WithoutTheSwitchStartGoesFullScreenAndBackToTheMonitorsSize) {
  // An origin other than zero shows that the window goes to its own monitor and not to the
  // desktop's corner.
  window_.SetDisplay({1920, 0, 1920, 1080}, {1920, 0, 1920, 1040});  // the second monitor
  sizing_.Start(false);
  EXPECT_TRUE(window_.IsFullScreen());
  EXPECT_TRUE(sizing_.FullScreen());
  EXPECT_EQ(window_.Position(), (plat::Point{1920, 0}));  // the whole monitor, not its work area
  EXPECT_EQ(sizing_.CaptionHeight(), 0);
  EXPECT_EQ(window_.DragBand(), 0);
  // Stepping is ignored in full screen.
  sizing_.StepWindowSize(+1);
  EXPECT_TRUE(window_.IsFullScreen());

  // No size of the player's: the largest 16:9 entry whose window fits the 1920x1040 work area.
  sizing_.ToggleFullScreen();
  EXPECT_FALSE(window_.IsFullScreen());
  // Its window is 1730 by 972 + 54 + 1 = 1027, within 1920x1040. A 1920x1080 client would exceed
  // the work area both ways.
  EXPECT_EQ(sizing_.ClientSize(), (TClientSize{1728, 972}));
  EXPECT_EQ(window_.Size(), (plat::Point{1730, 972 + 54 + 1}));
  EXPECT_EQ(config_.WindowSizeText(), "1728x972");
}

TEST_F(WindowSizingTest, StepsMoveThroughTheTableAndWrap) {
  struct Case {
    TClientSize workArea;
    TClientSize from;
    int direction;
    TClientSize to;
  };
  // The cases show one circular list, with the 4:3 sizes before the 16:9 ones. Around 1024x768 the
  // entries lie 32x24 apart.
  const Case cases[] = {
      {{1920, 1040}, {1024, 768}, +1, {1056, 792}}, {{1920, 1040}, {1024, 768}, -1, {992, 744}},
      {{2560, 1400}, {1600, 1200}, +1, {640, 360}},  // the last 4:3 entry wraps to the first 16:9 one
      {{2560, 1400}, {640, 480}, -1, {1920, 1080}},  // from the first entry back to the last
      {{1920, 1040}, {640, 480}, -1, {1728, 972}},   // skipping the entries whose window would not fit
  };
  for (const Case& c : cases) {
    window_.SetDisplay({0, 0, c.workArea.Width, c.workArea.Height + 40},
                       {0, 0, c.workArea.Width, c.workArea.Height});
    sizing_.SetViewReady(true);
    sizing_.ApplyWindowSize(c.from);
    // The starting size has to fit the case's work area, or the step would begin from another
    // entry.
    ASSERT_EQ(sizing_.ClientSize(), c.from);
    sizing_.StepWindowSize(c.direction);
    EXPECT_EQ(sizing_.ClientSize(), c.to);
    EXPECT_TRUE(sizing_.SizeFromPlayer());
  }
  sizing_.ApplyWindowSize({1280, 960});
  EXPECT_EQ(sizing_.CaptionHeight(), 54);
  EXPECT_EQ(config_.WindowSizeText(), "1280x960");
}

TEST_F(WindowSizingTest, ASizeAppliedInFullScreenWaitsForTheWindow) {
  sizing_.Start(false);
  sizing_.ApplyWindowSize({800, 600});
  EXPECT_TRUE(window_.IsFullScreen());
  // The size is saved at once although the window stays full screen; the toggle below applies it.
  EXPECT_EQ(config_.WindowSizeText(), "800x600");
  // Must not advance the waiting size either, or the toggle would not give 800x600.
  sizing_.StepWindowSize(+1);  // ignored
  sizing_.ToggleFullScreen();
  EXPECT_EQ(sizing_.ClientSize(), (TClientSize{800, 600}));
  EXPECT_EQ(window_.Size(), (plat::Point{802, 600 + 33 + 1}));
}

TEST_F(WindowSizingTest, TheChatCommandAppliesOrExplains) {
  struct Case {
    std::u16string line;
    bool usedUp;
    std::u16string message;  // empty: none
    TClientSize client;      // afterwards
  };
  const std::u16string usage = u"用法：/windowsize 寬度x高度（至少 640x360）";
  const std::u16string tooLarge = u"視窗超出螢幕可用範圍，請輸入更小的尺寸。";
  // The cases share one sizing object, so a refused command is expected to leave the size of the
  // case before it. The second case also covers outer spaces, capitals and the multiplication sign
  // in place of x.
  const Case cases[] = {
      {u"/windowsize 800x600", true, u"", {800, 600}},
      {u"  /WINDOWSIZE 1280\u00D7720 ", true, u"", {1280, 720}},
      {u"/windowsize 639x480", true, usage, {1280, 720}},
      {u"/windowsizex 800x600", false, u"", {1280, 720}},
      {u"/windowsize 1920x1080", true, tooLarge, {1280, 720}},  // its window is taller than 1040
  };
  sizing_.Start(true);
  for (const Case& c : cases) {
    std::u16string caption, text;
    // Set anew for each case because it captures that iteration's local strings.
    sizing_.ShowMessage = [&](const std::u16string& cap, const std::u16string& t) {
      caption = cap;
      text = t;
    };
    // A bad or oversized argument still uses the line up; only a different command word does not.
    EXPECT_EQ(sizing_.RunWindowSizeCommand(c.line), c.usedUp);
    EXPECT_EQ(text, c.message);
    if (!c.message.empty()) {
      EXPECT_EQ(caption, u"視窗大小");
    }
    EXPECT_EQ(sizing_.ClientSize(), c.client);
  }
  // The refused 639x480 and 1920x1080 must not have replaced the saved size.
  EXPECT_EQ(config_.WindowSizeText(), "1280x720");
}

}  // namespace
