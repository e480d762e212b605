/*
 * Tests the message box from its text layout through input and drawing to its place as a layer
 * over the game picture. Layout and element rectangles are in base units for a 480 high picture;
 * placing the box picks a scale and a position, and mouse events are then matched against the
 * scaled rectangles at that position. A result of 0 means not answered yet, and tests use it to
 * show that an input was ignored. Mouse tests therefore place the box first and add its position
 * to element coordinates, while key tests can skip this. Rendering tests compare whole pictures or
 * chosen pixels and save an image when they fail.
 */
#include "client/ui/GameMessageBox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "A2TestUtil.h"
#include "client/ui/FullscreenView.h"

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
  // Without this the final line feed would add an empty 51st line and the text would not be 1000
  // pixels high.
  tall.pop_back();
  // For the tall text, 50 lines of 20 give 1000 pixels. The box stops at 452, of which 106 is not
  // text area, so the scroll range is 1000 - 452 + 106 = 654. Sixty characters are 300 pixels and
  // give a width of 332; 120 would need more than 470 and are capped there.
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
  // (470 - 48) / 5 gives 84 characters in the first piece, which leaves 36 for the second.
  EXPECT_EQ(l.Lines[0].size(), std::size_t((470 - 48) / 5));
}

TEST(GameMessageBox, RewrapCutsSegmentsAndPieces) {
  struct Case {
    const char* name;
    std::u16string text;
    int width;
    std::u16string expect;
  };
  // At width 300 the run of i's would fit, so the cut after 128 comes from the segment limit
  // alone, and a text that ends exactly there gets no trailing break. In the surrogate row the
  // width of 3 would end the piece after the first half of the pair, so the cut moves back before
  // it and the pair stays whole.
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
  // Gives the middle of an element relative to the box's corner, taken from a separate box of the
  // same type. The caller adds the position of its own box.
  auto click = [](int id, unsigned type) {
    TNotice n(u"text", u"cap", type, true);
    const TRect r = n.ElementRect(id);
    return std::pair<int, int>((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  };
  plat::Event quit;
  quit.type = EventType::Quit;
  // A box with a Cancel button answers Esc and a close request with Cancel, and a lone OK answers
  // both with OK. Yes/No has no neutral answer, so both leave the result at 0 and the box stays
  // open.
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
    // At 640 by 480 the scale is 480, so base coordinates are also window pixels and need no
    // conversion.
    n.Place({0, 0, 640, 480});
    const auto [x, y] = click(c.id, c.type);
    const plat::Point p = n.Position();
    n.HandleEvent(Mouse(EventType::MouseDown, p.x + x, p.y + y));
    // The press alone must not answer; the release over the same element does.
    EXPECT_EQ(n.Result(), 0);
    n.HandleEvent(Mouse(EventType::MouseUp, p.x + x, p.y + y));
    EXPECT_EQ(n.Result(), c.result) << c.type << " " << c.id;
  }
  TNotice yesNo(u"text", u"cap", MB_YESNO, true);
  // An empty rectangle stands for an element the box does not have, which is why the click table
  // has no close case for Yes/No.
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
  // The release lands outside the pressed button, so the press is dropped and the box can still be
  // answered by keys.
  n.HandleEvent(Mouse(EventType::MouseUp, 5, 5));
  EXPECT_EQ(n.Result(), 0);
  n.HandleEvent(Key(vk::Tab));
  EXPECT_EQ(n.DefaultButton(), TNotice::kButton2);
  // Enter takes the current default button, so after Tab the same key gives Cancel instead of OK.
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
  // The same sum as in the layout test: the visible text height is 452 - 106 = 346, and the rest
  // has to be scrolled.
  EXPECT_EQ(range, n.Layout().TextHeight - 452 + 106);
  n.Place({0, 0, 640, 480});
  const plat::Point p = n.Position();
  n.HandleEvent(test::Wheel(p.x + 50, p.y + 50, -120));
  EXPECT_EQ(n.ScrollPos(), 48);
  const TRect down = n.ElementRect(TNotice::kScrollDown);
  n.HandleEvent(Mouse(EventType::MouseDown, p.x + down.Left + 3, p.y + down.Top + 3));
  n.HandleEvent(Mouse(EventType::MouseUp, p.x + down.Left + 3, p.y + down.Top + 3));
  // The arrow moves by the same step as a wheel notch, and the minimum allows for a range shorter
  // than two steps.
  EXPECT_EQ(n.ScrollPos(), std::min(96, range));
  // The 100 steps ask for 4800 pixels, so the position has to stop at the range and not run past
  // it.
  for (int i = 0; i < 100; ++i) n.ScrollBy(48);
  EXPECT_EQ(n.ScrollPos(), range);
  n.HandleEvent(test::Wheel(p.x + 50, p.y + 50, 120));
  EXPECT_EQ(n.ScrollPos(), range - 48);
  // Clicking the scroll arrow must not count as an answer.
  EXPECT_EQ(n.Result(), 0);
}

TEST(GameMessageBox, RenderedFrameButtonsAndIcon) {
  TNotice n(u"Hello", u"Caption", MB_OKCANCEL | MB_ICONINFORMATION, true);
  // The argument is the element to draw pressed, and 0 draws none that way.
  const TA2Image img = n.Render(0);
  const int W = n.Layout().W, H = n.Layout().H;
  ASSERT_EQ(W, 274);
  ASSERT_EQ(H, 150);
  // Collects all wrong points instead of stopping at the first, so one saved picture goes with the
  // full list.
  std::string failure = "";
  auto expectAt = [&](int x, int y, std::uint16_t c) {
    if (img.Pixel(x, y) != c) failure += std::to_string(x) + "," + std::to_string(y) + " ";
  };
  expectAt(0, 0, 0);  // black frame
  expectAt(W - 1, H - 1, 0);
  expectAt(3, 30, MakeRGB555(31, 31, 31));                           // white body
  expectAt(3, H - 5, RgbTo555(0xF0F0F0));                            // button strip
  // With H at 150 the icon's top is (150 - 102) / 2 + 27 = 51, and the point checked is x 25, y
  // 53.
  expectAt(14 + 11, (H - 102) / 2 + 27 + 2, MakeRGB555(2, 12, 27));  // information icon
  const TRect ok = n.ElementRect(TNotice::kButton1);
  expectAt(ok.Left, ok.Top, MakeRGB555(31, 31, 31));  // raised frame
  // The button's corner is white while raised and turns black when pressed, so one pixel tells the
  // two states apart.
  const TA2Image pressed = n.Render(TNotice::kButton1);
  if (pressed.Pixel(ok.Left, ok.Top) != 0) failure += "pressed ";
  EXPECT_EQ(failure, "") << test::SaveFrame(img, "notice");
  // The caption and the text were drawn in black somewhere in their places.
  int caption = 0, body = 0;
  // Glyph shapes depend on the font, so these loops just count black pixels. The ranges stay
  // inside the box frame, and the body range starts at x 48, right of the icon at 14 + 34.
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
        // The click is queued on the second call, and by then the run has placed the box, which
        // the test never does itself. Two presented pictures in the end show that the loop stops
        // once the answer is in.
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
  // A host that answers at once by pressing the first button, so that no window or event loop is
  // needed. It notes the caption and button count it was handed.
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
  // The host is a local object behind a global pointer, so the pointer has to be cleared before
  // the test returns. The checks in between are EXPECTs, which do not leave early and skip that.
  GameMessageHost() = &host;
  EXPECT_EQ(ShowGameMessage(u"x", u"", MB_YESNO), IDYES);
  EXPECT_EQ(host.caption, u"Eonmark");
  EXPECT_EQ(host.buttons, 2u);
  EXPECT_EQ(ShowGameMessageBytes("\xA4\xA4", "\xA4\xA4", MB_OK), IDOK);
  EXPECT_EQ(host.caption, u"中");
  GameMessageHost() = nullptr;
}

// A composed box as a picture a person can look at.
std::string SaveRgb(const TRgbBitmap& b, const std::string& name) {
  TA2Image img(b.Width, b.Height);
  for (int y = 0; y < b.Height; ++y)
    for (int x = 0; x < b.Width; ++x) {
      // Keeps the top five bits of each 8-bit channel: for 0xF0F0F0 each channel is 240, which
      // becomes 30.
      const std::uint32_t c = b.At(x, y);
      img.SetPixel(x, y, MakeRGB555((c >> 19) & 31, (c >> 11) & 31, (c >> 3) & 31));
    }
  return test::SaveFrame(img, name);
}

// Scales the four edges one by one rather than the width and height, so rectangles that share an
// edge still share it after rounding.
TRect Scaled(const TNotice& n, const TRect& r) {
  return {n.Scaled(r.Left), n.Scaled(r.Top), n.Scaled(r.Right), n.Scaled(r.Bottom)};
}

TEST(GameMessageBox, PlacementScalesToTheAreaAndKeepsADraggedBox) {
  // The scale is the area's height unless three quarters of its width is less: 1000 by 1080 gives
  // 750, and 1920 by 1080 gives 1080. It does not fall below 1, even for an area of one pixel. The
  // case that starts at 100, 50 checks that centring is relative to the area's corner.
  struct Case {
    TRect area;
    int scale;
  } cases[] = {
      {{0, 0, 640, 480}, 480},   {{0, 0, 1280, 960}, 960},   {{0, 0, 1920, 1080}, 1080},
      {{0, 0, 1000, 1080}, 750}, {{100, 50, 740, 530}, 480}, {{0, 0, 1, 1}, 1},
  };
  for (const Case& c : cases) {
    TNotice n(u"Hello", u"Caption", MB_OK, false);
    ASSERT_TRUE(n.Place(c.area));
    EXPECT_EQ(n.ScaleHeight(), c.scale);
    const plat::Point size = n.ScaledSize();
    EXPECT_EQ(size.x, MulDiv(n.Layout().W, c.scale, 480));
    EXPECT_EQ(size.y, MulDiv(n.Layout().H, c.scale, 480));
    const int w = c.area.Right - c.area.Left, h = c.area.Bottom - c.area.Top;
    EXPECT_EQ(n.Position(), (plat::Point{c.area.Left + (w - size.x) / 2, c.area.Top + (h - size.y) / 2}));
  }

  TNotice n(u"Hello", u"Caption", MB_OK, false);
  const TRect area{0, 0, 1280, 960}, other{0, 0, 640, 480};
  // The first argument is the owner's area if there is one, the second the fallback, and the
  // result tells whether the box was placed anew.
  EXPECT_TRUE(n.UpdatePlacement(std::nullopt, area));
  EXPECT_EQ(n.ScaleHeight(), 960);  // not placed yet: the fallback area
  const plat::Point start = n.Position();
  // Drag by the caption band (scaled): the same area again leaves the box where it was put.
  const int bandY = start.y + n.Scaled(27) - 1;
  n.HandleEvent(Mouse(EventType::MouseDown, start.x + 10, bandY));
  // The move is 30 right and 20 down, and the box has to follow by exactly that much.
  n.HandleEvent(Mouse(EventType::MouseMove, start.x + 40, bandY + 20, plat::MouseButton::None));
  n.HandleEvent(Mouse(EventType::MouseUp, start.x + 40, bandY + 20));
  const plat::Point dragged{start.x + 30, start.y + 20};
  EXPECT_EQ(n.Position(), dragged);
  // The area equals the one used for the last placement, so the dragged position survives. Placing
  // on each call would snap the box back to the centre.
  EXPECT_FALSE(n.UpdatePlacement(area, other));
  EXPECT_FALSE(n.UpdatePlacement(std::nullopt, other));  // owner gone: the box stays
  EXPECT_EQ(n.Position(), dragged);
  EXPECT_TRUE(n.UpdatePlacement(other, area));  // the owner changed size: placed anew
  EXPECT_EQ(n.ScaleHeight(), 480);
  EXPECT_EQ(n.Position(), (plat::Point{(640 - n.Layout().W) / 2, (480 - n.Layout().H) / 2}));
}

TEST(GameMessageBox, ScaledBoxAnswersAtItsScaledButtons) {
  TNotice n(u"text", u"cap", MB_OKCANCEL, false);
  n.Place({0, 0, 1280, 960});
  const plat::Point p = n.Position();
  const TRect base = n.ElementRect(TNotice::kButton2), cancel = Scaled(n, base);
  // Where the button would be unscaled is another part of the scaled box.
  n.HandleEvent(Mouse(EventType::MouseDown, p.x + base.Left + 2, p.y + base.Top + 2));
  n.HandleEvent(Mouse(EventType::MouseUp, p.x + base.Left + 2, p.y + base.Top + 2));
  EXPECT_EQ(n.Result(), 0);
  const int cx = p.x + (cancel.Left + cancel.Right) / 2, cy = p.y + (cancel.Top + cancel.Bottom) / 2;
  n.HandleEvent(Mouse(EventType::MouseDown, cx, cy));
  n.HandleEvent(Mouse(EventType::MouseUp, cx, cy));
  EXPECT_EQ(n.Result(), IDCANCEL);
}

TEST(GameMessageBox, ComposedAboveScale480RedrawsItsTextsCrisp) {
  const std::u16string body = u"A message long enough to need two lines in the box, drawn again sharp.";
  TNotice n(body, u"Caption", MB_OKCANCEL | MB_ICONWARNING, false);
  const int W = n.Layout().W, H = n.Layout().H;

  // At the picture's own scale the composition is the base picture plus the focus rectangle.
  n.Place({0, 0, 640, 480});
  // This picture serves as the reference for the composition at scale 480, where scaling changes
  // nothing.
  const TA2Image base = n.Render(0);
  const TRgbBitmap same = n.ComposeScaled(0);
  const TRect ok = n.ElementRect(TNotice::kButton1);
  const TRect focus{ok.Left + 4, ok.Top + 4, ok.Right - 4, ok.Bottom - 4};
  int differing = 0, focusDots = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // True on the one-pixel outline of the focus rectangle, which lies 4 pixels inside the
      // default button.
      const bool onFocus =
          (y == focus.Top || y == focus.Bottom - 1 || x == focus.Left || x == focus.Right - 1) &&
          x >= focus.Left && x < focus.Right && y >= focus.Top && y < focus.Bottom;
      // The focus outline is dotted, so its pixels are left out of the comparison, and the test
      // just asks that some of them are black.
      if (onFocus)
        focusDots += same.At(x, y) == 0;
      else
        differing += same.At(x, y) != Rgb555ToRgb(base.Pixel(x, y));
    }
  EXPECT_EQ(differing, 0) << SaveRgb(same, "notice-480");
  EXPECT_GT(focusDots, 0);

  // Doubled: the frame is 2 pixels, and caption, body and button captions are exactly what the
  // crisp renderer draws at that size in their scaled rectangles.
  n.Place({0, 0, 1280, 960});
  const TRgbBitmap big = n.ComposeScaled(0);
  ASSERT_EQ(big.Width, 2 * W);
  ASSERT_EQ(big.Height, 2 * H);
  std::string failure;
  for (plat::Point q : {plat::Point{0, 0}, {1, 1}, {2 * W - 2, 2 * H - 1}})
    if (big.At(q.x, q.y) != 0) failure += "frame " + std::to_string(q.x) + "," + std::to_string(q.y) + " ";
  // The point is just inside the doubled frame, 2 pixels from the left and from the bottom.
  if (big.At(2, 2 * H - 3) != Rgb555ToRgb(RgbTo555(0xF0F0F0))) failure += "face ";
  struct Text {
    const char* name;
    TRect rect;
    std::u16string text;
    std::uint32_t background;
    bool wrap, centre;
  };
  const std::uint32_t face = Rgb555ToRgb(RgbTo555(0xF0F0F0));
  const TRect cancel = n.ElementRect(TNotice::kButton2);
  // These are the base rectangles doubled: the caption's 6, 2, W - 36, 27 becomes 12, 4, 2 * (W -
  // 36), 54. They have to match the ones used in composing the box, or the texts will not line up
  // pixel for pixel.
  const Text texts[] = {
      {"caption", {12, 4, 2 * (W - 36), 54}, u"Caption", 0xFFFFFF, false, false},
      {"body", {2 * (34 + 13), 80, 2 * (W - 13), 2 * (H - 64)}, n.Layout().Body, 0xFFFFFF, true, false},
      {"ok", Scaled(n, {ok.Left + 16, ok.Top + 3, ok.Right - 16, ok.Bottom - 3}), n.ButtonCaption(1), face,
       false, true},
      {"cancel", Scaled(n, {cancel.Left + 16, cancel.Top + 3, cancel.Right - 16, cancel.Bottom - 3}),
       n.ButtonCaption(2), face, false, true},
  };
  for (const Text& t : texts) {
    // The reference is filled with a colour the box does not use there, so the match also shows
    // that the text drawing fills its whole rectangle with the background.
    TRgbBitmap want(big.Width, big.Height, 0x123456);
    ASSERT_TRUE(DrawSupersampledText(want, t.rect, t.text, 0, 0, 0, t.background, t.wrap, t.centre, 960,
                                     n.FaceName()))
        << t.name;
    int off = 0, dark = 0;
    for (int y = t.rect.Top; y < t.rect.Bottom; ++y)
      for (int x = t.rect.Left; x < t.rect.Right; ++x) {
        // The focus outline runs through the OK caption's rectangle. A pixel that is black in the
        // box but not in the reference is taken for one of its dots and not counted as a
        // difference.
        const bool onFocus = t.name == std::string("ok") && big.At(x, y) == 0 && want.At(x, y) != 0;
        off += !onFocus && big.At(x, y) != want.At(x, y);
        // Counts dark reference pixels by their low byte. Without this check, two blank rectangles
        // would compare as equal and the test would pass with no text drawn.
        dark += (want.At(x, y) & 255) < 128;
      }
    if (off) failure += std::string(t.name) + " ";
    EXPECT_GT(dark, 0) << t.name;
  }
  EXPECT_EQ(failure, "") << SaveRgb(big, "notice-960");
}

TEST(GameMessageBox, BoxIsAWindowLayerOverTheScaledPicture) {
  plat::NullWindow window({"t", 1280, 960});
  TFullscreenView view(window);
  TA2Image scene(640, 480);
  TNotice n(u"Hello", u"Caption", MB_OK | MB_ICONINFORMATION, false);
  n.Place({0, 0, 1280, 960});
  view.SetSceneImage(&scene, false);
  // Hands the box to the view with its revision, its rectangle and a function that supplies the
  // pixels. That function refers to the box, so the box has to outlive the layer.
  const auto post = [&] {
    view.SetModalLayer(&n, n.Revision(), n.LayerRect(), [&n] { return n.LayerPixels(); });
  };
  const TRgbBitmap box = n.ComposeScaled(0);
  const plat::Rect r = n.LayerRect();
  ASSERT_EQ((plat::Point{r.w, r.h}), (plat::Point{box.Width, box.Height}));
  // The scene goes to the window at its own size and is scaled there; a changed scene between
  // paints shows through around the box, which covers its rectangle exactly.
  for (const std::uint16_t sea : {MakeRGB555(3, 9, 20), MakeRGB555(20, 2, 2)}) {
    scene.Clear(sea);
    post();
    ASSERT_TRUE(view.Paint());
    ASSERT_EQ(window.LastPictureSize(), (plat::Point{640, 480}));
    EXPECT_EQ(window.LayerIds(), std::vector<int>{ViewModalLayer});
    const plat::Png::RgbaImage shown = window.Capture();
    int off = 0;
    for (int y = 0; y < 960; ++y)
      for (int x = 0; x < 1280; ++x) {
        // Inside the layer's rectangle the composed box is expected, outside it the scene colour.
        // The scene is one flat colour, so scaling it up cannot mix shades and an exact comparison
        // works.
        const bool inBox = x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
        const std::uint32_t c = inBox ? box.At(x - r.x, y - r.y) : Rgb555ToRgb(sea);
        const std::uint8_t* px = &shown.pixels[(static_cast<std::size_t>(y) * 1280 + x) * 4];
        off += px[0] != ((c >> 16) & 255) || px[1] != ((c >> 8) & 255) || px[2] != (c & 255);
      }
    if (off) {
      std::vector<std::uint32_t> argb;
      for (std::size_t i = 0; i < shown.pixels.size(); i += 4)
        argb.push_back(0xFF000000u | shown.pixels[i] << 16 | shown.pixels[i + 1] << 8 | shown.pixels[i + 2]);
      ADD_FAILURE() << off << " pixels differ " << test::SaveArgb(argb, 1280, 960, "notice-window");
    }
  }
  // Dragged: the same pixels move with it.
  n.HandleEvent(Mouse(EventType::MouseDown, r.x + 10, r.y + 10));
  n.HandleEvent(Mouse(EventType::MouseMove, r.x + 60, r.y + 30, plat::MouseButton::None));
  n.HandleEvent(Mouse(EventType::MouseUp, r.x + 60, r.y + 30));
  // The drag changes the box's own position, and the view learns of it when the layer is posted
  // again.
  post();
  ASSERT_TRUE(view.Paint());
  const plat::Layer* layer = window.FindLayer(ViewModalLayer);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->dest, (plat::Rect{r.x + 50, r.y + 20, r.w, r.h}));
  EXPECT_EQ(layer->argb, n.LayerPixels());
  // Taken down, the window shows the scaled picture alone again.
  view.ClearModalLayer();
  ASSERT_TRUE(view.Paint());
  EXPECT_TRUE(window.LayerIds().empty());
  EXPECT_EQ(window.LastPictureSize(), (plat::Point{640, 480}));
}

TEST(GameMessageBox, DialogAreaIsTheLastWindowThatQualified) {
  plat::NullWindow window({"t", 800, 600});
  // Sets a known remembered area, which the two undersized cases after it must fall back to.
  ASSERT_TRUE(RecordDialogArea(window).has_value());
  struct Case {
    int w, h;
    bool qualifies;
  } cases[] = {{299, 400, false}, {400, 179, false}, {300, 180, true}, {1024, 768, true}};
  TRect last{0, 0, 800, 600};
  for (const Case& c : cases) {
    window.SetSize(c.w, c.h);
    const std::optional<TRect> area = RecordDialogArea(window);
    EXPECT_EQ(area.has_value(), c.qualifies) << c.w << "x" << c.h;
    if (area) last = *area;
    // After 299 by 400 and 400 by 179 this still gives 800 by 600, since a window under 300 wide
    // or 180 high does not replace the remembered area. The limits themselves qualify.
    const TRect fallback = DialogArea(window);
    EXPECT_EQ(fallback.Right, last.Right) << c.w << "x" << c.h;
    EXPECT_EQ(fallback.Bottom, last.Bottom) << c.w << "x" << c.h;
  }
  EXPECT_EQ(last.Right, 1024);
  EXPECT_EQ(last.Bottom, 768);
}

TEST(GameMessageBox, PlacementTimerFiresAtOnceThenEvery120Ms) {
  TNoticePlacementTimer timer;
  // The first call is due whatever the time is. After that the wait runs from the last call that
  // was due: 5119 is 119 later and too early, 5120 fires, 5200 is 80 after that, and 5400 is 280
  // after it.
  const std::pair<std::uint64_t, bool> ticks[] = {{5000, true}, {5060, false}, {5119, false},
                                                  {5120, true}, {5200, false}, {5400, true}};
  for (const auto& [now, due] : ticks) EXPECT_EQ(timer.Due(now), due) << now;
}

TEST(GameMessageBox, ArrowCellFollowsTheNarrowerSideOfTheArea) {
  // The cell is 32 for a height of 480 and grows with the lesser of the height and three quarters
  // of the width. For 800 by 1200 that is 600, and 600 * 32 / 480 = 40; for 1024 by 768 it is
  // 51.2, cut to 51. An empty area still gives 1, so the cell never has size zero in these cases.
  struct Case {
    int w, h, cell;
  } cases[] = {{640, 480, 32},  {1280, 960, 64}, {1920, 1080, 72}, {800, 1200, 40},
               {1024, 768, 51}, {300, 180, 12},  {1, 1, 1},        {0, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(ScaledArrowCell(c.w, c.h), c.cell) << c.w << "x" << c.h;
}

}  // namespace
}  // namespace client
