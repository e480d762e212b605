#include "client/ui/GameMessageBox.h"

#include <gtest/gtest.h>

#include "A2TestUtil.h"

namespace client {
namespace {

using plat::EventType;
using test::Key;
using test::Mouse;
namespace vk = plat::vk;

int FiveEach(std::u16string_view t) { return 5 * static_cast<int>(t.size()); }
int OneEach(std::u16string_view t) { return static_cast<int>(t.size()); }

TEST(GameMessageBox, LayoutSizes) {
  struct Case {
    const char* name;
    std::u16string text;
    int icon;
    int w, h, range;
  };
  std::u16string tall;
  for (int i = 0; i < 50; ++i) tall += u"a\n";
  tall.pop_back();
  const Case cases[] = {
      {"one line of 100 pixels with an icon", std::u16string(20, u'x'), 34, 274, 150, 0},
      {"1000 pixels high", tall, 0, 282, 452, 654},
      {"wide text grows the box", std::u16string(60, u'x'), 0, 332, 150, 0},
      {"and stops at 470", std::u16string(120, u'x'), 0, 470, 150, 0},
  };
  for (const Case& c : cases) {
    const TNoticeLayout l = LayoutNotice(c.text, c.icon, FiveEach, 20);
    EXPECT_EQ(l.W, c.w) << c.name;
    EXPECT_EQ(l.H, c.h) << c.name;
    EXPECT_EQ(l.ScrollRange, c.range) << c.name;
  }
  // A word too wide for the line is cut into pieces of the narrower width.
  const TNoticeLayout l = LayoutNotice(std::u16string(120, u'x'), 0, FiveEach, 20);
  EXPECT_EQ(l.Lines.size(), 2u);
  EXPECT_EQ(l.Lines[0].size(), std::size_t((470 - 48) / 5));
}

TEST(GameMessageBox, RewrapCutsSegmentsAndPieces) {
  struct Case {
    const char* name;
    std::u16string text;
    int width;
    std::u16string expect;
  };
  const Case cases[] = {
      {"128 characters per segment", std::u16string(129, u'i'), 300, std::u16string(128, u'i') + u"\r\ni"},
      {"exactly 128 at the end", std::u16string(128, u'i'), 300, std::u16string(128, u'i')},
      {"pieces by width", u"iiiiiiiiii", 4, u"iiii\r\niiii\r\nii"},
      {"breaks kept", u"ab\ncd", 10, u"ab\ncd"},
      {"no high surrogate at a piece's end", u"ab\xD83D\xDE00", 3, u"ab\r\n\xD83D\xDE00"},
  };
  for (const Case& c : cases) EXPECT_EQ(RewrapNoticeText(c.text, c.width, OneEach), c.expect) << c.name;
}

TEST(GameMessageBox, AnswersByTypeAndInput) {
  struct Case {
    const char* name;
    unsigned type;
    plat::Event event;
    int result;
  };
  auto click = [](int id, unsigned type) {
    TNotice n(u"text", u"cap", type, true);
    const TRect r = n.ElementRect(id);
    return std::pair<int, int>((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  plat::Event quit;
  quit.type = EventType::Quit;
  const Case cases[] = {
      {"OK: Esc", MB_OK, Key(vk::Escape), IDOK},
      {"OK: Enter", MB_OK, Key(vk::Return), IDOK},
      {"OK: close request", MB_OK, quit, IDOK},
      {"OK/Cancel: Esc", MB_OKCANCEL, Key(vk::Escape), IDCANCEL},
      {"OK/Cancel: Enter", MB_OKCANCEL, Key(vk::Return), IDOK},
      {"OK/Cancel: close request", MB_OKCANCEL, quit, IDCANCEL},
      {"Yes/No: Esc is ignored", MB_YESNO, Key(vk::Escape), 0},
      {"Yes/No: close request is ignored", MB_YESNO, quit, 0},
      {"Yes/No: Enter", MB_YESNO, Key(vk::Return), IDYES},
  };
  for (const Case& c : cases) {
    TNotice n(u"text", u"cap", c.type | MB_ICONINFORMATION, true);
    n.HandleEvent(c.event);
    EXPECT_EQ(n.Result(), c.result) << c.name;
  }
  struct ClickCase {
    unsigned type;
    int id;
    int result;
  };
  const ClickCase clicks[] = {
      {MB_OK, TNotice::kButton1, IDOK},           {MB_OK, TNotice::kClose, IDOK},
      {MB_OKCANCEL, TNotice::kButton2, IDCANCEL}, {MB_OKCANCEL, TNotice::kClose, IDCANCEL},
      {MB_YESNO, TNotice::kButton1, IDYES},       {MB_YESNO, TNotice::kButton2, IDNO},
  };
  for (const ClickCase& c : clicks) {
    TNotice n(u"text", u"cap", c.type, true);
    n.Place({0, 0, 640, 480});
    const auto [x, y] = click(c.id, c.type);
    const plat::Point p = n.Position();
    n.HandleEvent(Mouse(EventType::MouseDown, p.x + x, p.y + y));
    EXPECT_EQ(n.Result(), 0);
    n.HandleEvent(Mouse(EventType::MouseUp, p.x + x, p.y + y));
    EXPECT_EQ(n.Result(), c.result) << c.type << " " << c.id;
  }
  TNotice yesNo(u"text", u"cap", MB_YESNO, true);
  EXPECT_EQ(yesNo.ElementRect(TNotice::kClose).Right, 0);  // no cross
  EXPECT_EQ(yesNo.ButtonCaption(1), u"是");
  EXPECT_EQ(TNotice(u"t", u"c", MB_OKCANCEL, false).ButtonCaption(1), u"确定");
  EXPECT_EQ(TNotice(u"t", u"c", MB_OKCANCEL, false).FaceName(), "Microsoft YaHei");
}

TEST(GameMessageBox, PressReleasedElsewhereDoesNothingAndTabMovesTheDefault) {
  TNotice n(u"text", u"cap", MB_OKCANCEL, true);
  n.Place({0, 0, 640, 480});
  const TRect r = n.ElementRect(TNotice::kButton1);
  const plat::Point p = n.Position();
  n.HandleEvent(Mouse(EventType::MouseDown, p.x + r.Left + 2, p.y + r.Top + 2));
  n.HandleEvent(Mouse(EventType::MouseUp, 5, 5));
  EXPECT_EQ(n.Result(), 0);
  n.HandleEvent(Key(vk::Tab));
  EXPECT_EQ(n.DefaultButton(), TNotice::kButton2);
  n.HandleEvent(Key(vk::Return));
  EXPECT_EQ(n.Result(), IDCANCEL);
}

TEST(GameMessageBox, LongTextScrollsBy48WithinItsRange) {
  std::u16string text;
  for (int i = 0; i < 60; ++i) text += u"line\r\n";
  TNotice n(text, u"cap", MB_OK, true);
  ASSERT_TRUE(n.Scrolling());
  EXPECT_EQ(n.Layout().H, 452);
  const int range = n.Layout().ScrollRange;
  EXPECT_EQ(range, n.Layout().TextHeight - 452 + 106);
  n.Place({0, 0, 640, 480});
  const plat::Point p = n.Position();
  n.HandleEvent(test::Wheel(p.x + 50, p.y + 50, -120));
  EXPECT_EQ(n.ScrollPos(), 48);
  const TRect down = n.ElementRect(TNotice::kScrollDown);
  n.HandleEvent(Mouse(EventType::MouseDown, p.x + down.Left + 3, p.y + down.Top + 3));
  n.HandleEvent(Mouse(EventType::MouseUp, p.x + down.Left + 3, p.y + down.Top + 3));
  EXPECT_EQ(n.ScrollPos(), std::min(96, range));
  for (int i = 0; i < 100; ++i) n.ScrollBy(48);
  EXPECT_EQ(n.ScrollPos(), range);
  n.HandleEvent(test::Wheel(p.x + 50, p.y + 50, 120));
  EXPECT_EQ(n.ScrollPos(), range - 48);
  EXPECT_EQ(n.Result(), 0);
}

TEST(GameMessageBox, RenderedFrameButtonsAndIcon) {
  TNotice n(u"Hello", u"Caption", MB_OKCANCEL | MB_ICONINFORMATION, true);
  const TA2Image img = n.Render(0);
  const int W = n.Layout().W, H = n.Layout().H;
  ASSERT_EQ(W, 274);
  ASSERT_EQ(H, 150);
  std::string failure = "";
  auto expectAt = [&](int x, int y, std::uint16_t c) {
    if (img.Pixel(x, y) != c) failure += std::to_string(x) + "," + std::to_string(y) + " ";
  };
  expectAt(0, 0, 0);  // black frame
  expectAt(W - 1, H - 1, 0);
  expectAt(3, 30, MakeRGB555(31, 31, 31));                           // white body
  expectAt(3, H - 5, RgbTo555(0xF0F0F0));                            // button strip
  expectAt(14 + 11, (H - 102) / 2 + 27 + 2, MakeRGB555(2, 12, 27));  // information icon
  const TRect ok = n.ElementRect(TNotice::kButton1);
  expectAt(ok.Left, ok.Top, MakeRGB555(31, 31, 31));  // raised frame
  const TA2Image pressed = n.Render(TNotice::kButton1);
  if (pressed.Pixel(ok.Left, ok.Top) != 0) failure += "pressed ";
  EXPECT_EQ(failure, "") << test::SaveFrame(img, "notice");
  // The caption and the text were drawn in black somewhere in their places.
  int caption = 0, body = 0;
  for (int y = 1; y < 27; ++y)
    for (int x = 6; x < W - 36; ++x) caption += img.Pixel(x, y) == 0;
  for (int y = 41; y < H - 65; ++y)
    for (int x = 48; x < W - 14; ++x) body += img.Pixel(x, y) == 0;
  EXPECT_GT(caption, 0) << test::SaveFrame(img, "notice-caption");
  EXPECT_GT(body, 0);
}

TEST(GameMessageBox, RunsModalOnAWindowUntilAnswered) {
  plat::NullWindow window({"t", 640, 480});
  TNotice n(u"text", u"cap", MB_OKCANCEL, true);
  int frames = 0;
  const int answer = RunNoticeOnWindow(
      window, n, [&](TA2Image& f) { f.Clear(MakeRGB555(0, 0, 9)); },
      [&] {
        if (++frames == 2) {
          const TRect r = n.ElementRect(TNotice::kButton2);
          const plat::Point p = n.Position();
          window.PushEvent(Mouse(EventType::MouseDown, p.x + r.Left + 5, p.y + r.Top + 5));
          window.PushEvent(Mouse(EventType::MouseUp, p.x + r.Left + 5, p.y + r.Top + 5));
        }
      });
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(window.PresentCount(), 2);
  // The picture around the box is what the caller composed.
  EXPECT_EQ(window.LastPicture()[0], MakeRGB555(0, 0, 9));
}

TEST(GameMessageBox, GameMessagesGoThroughTheHost) {
  struct Host : TNoticeHost {
    std::u16string caption;
    unsigned buttons = 0;
    int RunModal(TNotice& n) override {
      caption = n.Caption();
      buttons = n.ButtonCount();
      n.Command(TNotice::kButton1, true);
      return n.Result();
    }
  } host;
  GameMessageHost() = &host;
  EXPECT_EQ(ShowGameMessage(u"x", u"", MB_YESNO), IDYES);
  EXPECT_EQ(host.caption, u"Eonmark");
  EXPECT_EQ(host.buttons, 2u);
  EXPECT_EQ(ShowGameMessageBytes("\xA4\xA4", "\xA4\xA4", MB_OK), IDOK);
  EXPECT_EQ(host.caption, u"中");
  GameMessageHost() = nullptr;
}

}  // namespace
}  // namespace client
