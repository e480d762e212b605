// What the chat draws over the scene, pixel for pixel, on the fonts the bootstrap installs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/windows/ChatManager.h"

namespace {

using client::MakeRGB555;
using client::TA2Image;
using client::TChatManager;

// The ground differs from the three text colours, so counting pixels of a text colour does not
// count the background.
constexpr std::uint16_t kGround = MakeRGB555(3, 9, 4);
constexpr std::uint16_t kShadow = MakeRGB555(1, 1, 1);
constexpr std::uint16_t kGrey = MakeRGB555(24, 24, 24);
constexpr std::uint16_t kYellow = MakeRGB555(22, 22, 0);

TA2Image Scene() {
  TA2Image scene(640, 480);
  scene.Clear(kGround);
  return scene;
}

// First differing pixel, for a readable failure.
std::string Difference(const TA2Image& got, const TA2Image& want) {
  // Walks the size of the wanted picture, row by row from the top, so the other picture must be at
  // least as large. An empty result means that the pictures are equal.
  for (int y = 0; y < want.Height(); ++y)
    for (int x = 0; x < want.Width(); ++x)
      if (got.Pixel(x, y) != want.Pixel(x, y))
        return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got.Pixel(x, y)) +
               " instead of " + std::to_string(want.Pixel(x, y));
  return "";
}

// Reads the pixels as one run of width times height values, which relies on rows following each
// other without padding.
int Lit(const TA2Image& scene, std::uint16_t colour) {
  int n = 0;
  for (int i = 0; i < scene.Width() * scene.Height(); ++i) n += scene.Bits()[i] == colour;
  return n;
}

// Stands in for the history window: its one useful answer is whether it is shown, which a test
// flips through the public member.
class FakeHistory final : public client::TChatHistoryView {
 public:
  bool HistoryShown() const override { return shown; }
  void OldestLineRemoved() override {}
  void LineAdded(const client::TChatLine&) override {}
  bool shown = false;
};

TEST(ChatOverlayTest, DrawsTheDecodedLinesWithAShadow) {
  TChatManager chat;
  // A marked line (code-page head, UTF-8 tail) and a plain code-page line (你好 in Big5).
  chat.AddChatLines("Ann : ~\x1FU8:\xE2\x98\xBA\xE4\xBD\xA0", 1, 0);
  chat.AddChatLines("\xA7\x41\xA6\x6E Bob", 1, 0);
  // The byte 0x80 starts no character in the code page and is drawn as U+FFFD, with the text after
  // it intact.
  chat.AddChatLines("bad \x80 byte", 1, 0);
  TA2Image got = Scene();
  chat.DrawOverlay(got);

  TA2Image want = Scene();
  const std::u16string lines[] = {u"Ann : \u263A你", u"你好 Bob", u"bad \uFFFD byte"};
  // The shadow goes one pixel right and down and is drawn first, because the text must cover it
  // where the two overlap. Rows are 16 pixels apart, so the third text starts at y 52 and its
  // shadow at 53.
  for (int i = 0; i < 3; ++i) {
    client::WTextOut(want, 21, 21 + 16 * i, kShadow, lines[i]);
    client::WTextOut(want, 20, 20 + 16 * i, kGrey, lines[i]);
  }
  EXPECT_EQ(Difference(got, want), "");
  // If the fonts drew nothing, both pictures would be bare ground and still compare equal. The two
  // counts rule that out.
  EXPECT_GT(Lit(got, kGrey), 60);
  EXPECT_GT(Lit(got, kShadow), 20);
}

TEST(ChatOverlayTest, ShowsOnlyTheNewest20AndNothingWhileTheHistoryIsShown) {
  TChatManager chat;
  for (int i = 0; i < 25; ++i) chat.AddChatLines("line " + std::to_string(i), 1, 0);
  TA2Image got = Scene();
  chat.DrawOverlay(got);
  TA2Image want = Scene();
  for (int i = 0; i < 20; ++i) {
    const std::string digits = std::to_string(i + 5);
    const std::u16string text = u"line " + std::u16string(digits.begin(), digits.end());
    client::WTextOut(want, 21, 21 + 16 * i, kShadow, text);
    client::WTextOut(want, 20, 20 + 16 * i, kGrey, text);
  }
  EXPECT_EQ(Difference(got, want), "");

  FakeHistory view;
  chat.SetHistoryView(&view);
  view.shown = true;
  TA2Image hidden = Scene();
  // The manager asks the view at each draw, so changing shown after SetHistoryView is enough.
  // Hiding loses no lines: the last picture of this test equals the first.
  chat.DrawOverlay(hidden);
  EXPECT_EQ(Difference(hidden, Scene()), "");
  view.shown = false;
  TA2Image again = Scene();
  chat.DrawOverlay(again);
  EXPECT_EQ(Difference(again, want), "");
}

TEST(ChatNoticeTest, DrawsTheNoticesAsPlainCodePageText) {
  TChatManager chat;
  chat.AddNotice("\xA4\xBD\xA7\x69 restart", 100);  // 公告
  chat.AddNotice("~\x1FU8:ok", 100);                // a marker is not decoded here
  TA2Image got = Scene();
  // Tick 120 is 20 after the stamp, well inside the wait, so the notices are drawn where they
  // entered.
  chat.NoticeTick(120, got);

  TA2Image want = Scene();
  // New notices enter at the bottom of three slots, so two of them fill slots 1 and 2, at y 327
  // and 342, while slot 0 stays empty.
  const std::pair<int, std::string> shown[] = {{1, "\xA4\xBD\xA7\x69 restart"}, {2, "~\x1FU8:ok"}};
  for (const auto& [i, text] : shown) {
    client::ATextOut(want, 21, 313 + 15 * i, kShadow, text);
    client::ATextOut(want, 20, 312 + 15 * i, kYellow, text);
  }
  EXPECT_EQ(Difference(got, want), "");
  EXPECT_GT(Lit(got, kYellow), 40);
}

TEST(ChatFrameTest, TheOverlaySwitchDecidesTheLinesAndTheNoticesAlwaysRun) {
  TChatManager chat;
  chat.AddChatLines("hello there", 1, 0);
  chat.AddNotice("notice", 0);

  TA2Image off = Scene();
  client::DrawChatFrame(chat, off, 10, false);
  EXPECT_EQ(Lit(off, kGrey), 0);
  EXPECT_GT(Lit(off, kYellow), 0);

  TA2Image on = Scene();
  client::DrawChatFrame(chat, on, 20, true);
  EXPECT_GT(Lit(on, kGrey), 0);
  EXPECT_GT(Lit(on, kYellow), 0);

  // Past the wait the notice scrolls away on the frame.
  TA2Image later = Scene();
  // The notice was stamped 0 and sat in slot 2. One frame moves it by one slot, however long the
  // gap, and restarts the wait: slot 1 at 600, slot 0 at 900, gone at 1200.
  client::DrawChatFrame(chat, later, 600, false);
  EXPECT_EQ(chat.Notices()[1], "notice");
  client::DrawChatFrame(chat, later, 900, false);
  client::DrawChatFrame(chat, later, 1200, false);
  EXPECT_EQ(chat.Notices(), (std::array<std::string, 3>{"", "", ""}));
  TA2Image empty = Scene();
  client::DrawChatFrame(chat, empty, 1201, false);
  EXPECT_EQ(Difference(empty, Scene()), "");
}

}  // namespace
