/*
 * Checks the size, place and timing of hints, first for the plain window drawn into the 640x480
 * picture and then for the scaled one shown as a layer of the real window. Time is the router's
 * own counter: a test moves the pointer, advances the counter and calls Tick, which shows the hint
 * after 500 ms and hides it 2500 ms later. The scaled tests repeat this over several window sizes
 * and compute the expected rectangles from the view's transform. The fixture's frame step has to
 * run before a layer can be looked up in the window or found gone from it.
 */
#include "client/ui/GameHint.h"

#include <gtest/gtest.h>

#include "A2TestUtil.h"
#include "client/ui/A2Label.h"
#include "client/ui/GameWindowSizes.h"
#include "client/ui/ScaledImage.h"
#include "client/ui/SupersampledText.h"
#include "platform/ScaledCursor.h"

namespace client {
namespace {

// The frame adds 6 to the width and 2 to the height, and an empty hint is just that frame. The
// last call allows exactly the width of one word, so the second word has to wrap and the height
// becomes two lines plus 2.
TEST(GameHint, RectOfEmptyAndWrappedHints) {
  TGameTextHintWindow w;
  const TRect empty = w.CalcHintRect(300, "");
  EXPECT_EQ(empty.Right, 6);
  EXPECT_EQ(empty.Bottom, 2);
  plat::FontRenderer& fr = plat::SharedFontRenderer();
  const int lineH = fr.MeasureText(w.Font, u"M").cy;
  const TRect one = w.CalcHintRect(300, "Hint");
  EXPECT_EQ(one.Right, fr.MeasureText(w.Font, u"Hint").cx + 6);
  EXPECT_EQ(one.Bottom, lineH + 2);
  const TRect two = w.CalcHintRect(fr.MeasureText(w.Font, u"Hint").cx, "Hint Hint");
  EXPECT_EQ(two.Bottom, 2 * lineH + 2);
  EXPECT_EQ(ShortHint("short|long"), "short");
}

TEST(GameHint, ShowsAfterThePauseAboveThePointerAndHidesLater) {
  test::Router r;
  TA2Form f;
  f.Width = 640;
  f.Height = 480;
  auto* l = f.Add<TA2Label>();
  l->SetBounds(100, 100, 50, 20);
  l->Hint = "Tip|more";
  l->ShowHint = true;
  // This label has a hint text but leaves ShowHint unset, which is what must keep it silent.
  auto* quiet = f.Add<TA2Label>();
  quiet->SetBounds(200, 100, 50, 20);
  quiet->Hint = "Never";
  f.Loaded();
  r.input.Attach(&f);
  f.FormShown();
  TGameTextHintWindow& w = r.input.Hints().Window();
  r.input.HandleEvent(test::Mouse(plat::EventType::MouseMove, 110, 105, plat::MouseButton::None));
  r.now += 499;
  r.input.Tick();
  EXPECT_FALSE(w.Showing());
  r.now += 1;
  r.input.Tick();
  ASSERT_TRUE(w.Showing());
  EXPECT_EQ(w.Text(), u"Tip");
  EXPECT_EQ(w.Rect().Left, 110);
  // The bottom edge is 105 - 6 - 4 = 95, ten pixels above the pointer.
  EXPECT_EQ(w.Rect().Bottom, 105 - 6 - 4);
  TA2Image frame(640, 480);
  r.input.DrawPopups(frame);
  EXPECT_EQ(frame.Pixel(111, w.Rect().Top + 1), MakeRGB555(31, 31, 28));
  r.now += 2500;
  r.input.Tick();
  EXPECT_FALSE(w.Showing());
  // A control that does not show hints gets none.
  r.input.HandleEvent(test::Mouse(plat::EventType::MouseMove, 210, 105, plat::MouseButton::None));
  r.now += 600;
  r.input.Tick();
  EXPECT_FALSE(w.Showing());
  // Near the top the hint goes below the pointer.
  l->Top = 2;
  r.input.HandleEvent(test::Mouse(plat::EventType::MouseMove, 110, 5, plat::MouseButton::None));
  r.now += 600;
  r.input.Tick();
  ASSERT_TRUE(w.Showing());
  // With the pointer at y 5 there is no room above, so the top is 5 + 20 + 6 = 31.
  EXPECT_EQ(w.Rect().Top, 5 + 20 + 6);
}

struct WindowCase {
  const char* name;
  plat::Point size;
  bool fullScreen;
};

// The smallest size is read from the size table, so the cases follow a change there.
std::vector<WindowCase> WindowCases() {
  const TClientSize smallest = WindowSizeAt(0);
  return {{"640x480", {640, 480}, false},
          {"1024x768", {1024, 768}, false},
          {"1920x1080 letterboxed", {1920, 1080}, true},
          {"smallest size entry", {smallest.Width, smallest.Height}, false}};
}

TEST(ScaledGameHint, RectGrowsTheGameFontPictureByTheViewScaleAndANinthMore) {
  const std::u16string longText(200, u'W');
  std::string longHint(200, 'W');
  for (const WindowCase& wc : WindowCases()) {
    SCOPED_TRACE(wc.name);
    const TViewTransform t(wc.size, 640, 480, false);
    const plat::Rect v = t.SurfaceRect();
    const int maxW = v.w - 6;
    const plat::Point s = t.ViewToSurfaceSize(maxW, v.h);
    const int lineH = WTextHeight(u"Mg");
    // The picture is enlarged by the view scale and then by 9/8, and the height loses 4. Where
    // view and surface have the same scale, s equals the view size and the 9/8 is all that is
    // left: an image of 40 by 24 gives 45 by 27 - 4 = 23.
    const auto expectRect = [&](plat::Point image) {
      return TRect{0, 0, MulDiv(image.x * 9, maxW, s.x * 8), MulDiv(image.y * 9, v.h, s.y * 8) - 4};
    };
    struct Case {
      std::string hint;
      int lines;
      int widest;
    } cases[] = {
        {"Tip", 1, WTextWidth(u"Tip")},
        {"one\ntwo2", 2, std::max(WTextWidth(u"one"), WTextWidth(u"two2"))},
        {"a\r\nbb", 2, WTextWidth(u"bb")},  // CR is dropped
    };
    // One hint object serves all three texts, so each call has to replace the size and picture of
    // the one before.
    TScaledGameHint h;
    for (const Case& c : cases) {
      const TRect r = h.CalcHintRect(t, maxW, c.hint);
      const plat::Point image{c.widest + 4, c.lines * lineH + 4};
      EXPECT_EQ(h.ImageSize(), image) << c.hint;
      const TRect e = expectRect(image);
      EXPECT_EQ(r.Right, e.Right) << c.hint;
      EXPECT_EQ(r.Bottom, e.Bottom) << c.hint;
      EXPECT_EQ(h.Image().Pixel(0, 0), RgbTo555(h.Color));
    }
    // A long line breaks where the next character would pass w * 8 / 9 - 4.
    const int limit = s.x * 8 / 9 - 4;
    h.CalcHintRect(t, maxW, longHint);
    const plat::Point img = h.ImageSize();
    // The widest line must fit the limit, and one more W must not, which pins the break to the
    // exact character.
    EXPECT_LE(img.x - 4, limit);
    EXPECT_GT(img.x - 4 + WTextWidth(u"W"), limit);
    EXPECT_EQ((img.y - 4) % lineH, 0);
    // Rounds the line count up: total width divided by line width, where the line width is img.x -
    // 4. If a W were 8 wide and a line held 69 of them, (1600 + 551) / 552 would give 3 lines.
    // This works because all the characters are equally wide.
    EXPECT_EQ((img.y - 4) / lineH, (WTextWidth(longText) + img.x - 5) / (img.x - 4));
  }
  // An empty hint keeps the plain window's size.
  TScaledGameHint h;
  const TRect e = h.CalcHintRect(TViewTransform({1280, 960}, 640, 480, false), 1274, "");
  EXPECT_EQ(e.Right, 6);
  EXPECT_EQ(e.Bottom, 2);
}

struct ScaledHintFixture : ::testing::Test {
  test::Router r;
  TA2Form f;
  TA2Label* label = nullptr;
  plat::NullWindow window;
  std::unique_ptr<TFullscreenView> view;
  TA2Image scene{640, 480};
  void SetUp() override {
    label = f.Add<TA2Label>();
    label->Hint = "Tip|more";
    label->ShowHint = true;
    f.Loaded();
    r.input.Attach(&f);
    f.FormShown();
  }
  // The router keeps a pointer to the view, so it is detached before the old view is destroyed and
  // given the new one last. The window gets its size before the view is built on it.
  void Show(const WindowCase& wc) {
    r.input.SetScaledView(nullptr);
    view.reset();
    window.SetFullScreen(wc.fullScreen);
    if (wc.fullScreen)
      window.SetDisplay({0, 0, wc.size.x, wc.size.y}, {0, 0, wc.size.x, wc.size.y});
    else
      window.SetSize(wc.size.x, wc.size.y);
    view = std::make_unique<TFullscreenView>(window);
    view->SetSceneImage(&scene, false);
    r.input.SetScaledView(view.get());
  }
  // An ASSERT here leaves this helper but not the calling test, which then goes on without the
  // move.
  void MoveTo(plat::Point windowPoint) {
    const auto s = view->ToSurface(
        test::Mouse(plat::EventType::MouseMove, windowPoint.x, windowPoint.y, plat::MouseButton::None));
    ASSERT_TRUE(s.has_value());
    r.input.HandleEvent(*s);
  }
  // The order matters: popups hand their layers to the view, the commit takes over this frame's
  // set, and the paint sends it to the window. A hint that is no longer shown loses its layer
  // here.
  void Frame() {
    r.input.DrawPopups(scene);
    view->CommitLayers();
    ASSERT_TRUE(view->Paint());
  }
};

TEST_F(ScaledHintFixture, PlacedAboveThePointerElseBelowAndKeptInsideTheView) {
  struct Where {
    const char* name;
    TRect control;   // surface
    plat::Point at;  // surface point the pointer is on
    bool below;
  } wheres[] = {
      {"middle", {100, 100, 150, 120}, {110, 105}, false},
      {"top edge", {100, 0, 150, 20}, {110, 3}, true},
      {"right edge", {600, 200, 640, 220}, {636, 205}, false},
  };
  for (const WindowCase& wc : WindowCases()) {
    Show(wc);
    const TViewTransform t = view->Transform();
    const plat::Rect v = t.SurfaceRect();
    for (const Where& w : wheres) {
      SCOPED_TRACE(std::string(wc.name) + ", " + w.name);
      r.input.Hints().Hide();
      // The pause starts when the pointer enters a control, so it has to leave the label before
      // each case.
      MoveTo({v.x + v.w / 2, v.y + v.h - 2});  // off the control first
      label->SetBounds(w.control.Left, w.control.Top, w.control.Right - w.control.Left,
                       w.control.Bottom - w.control.Top);
      const plat::Point p = t.SurfaceToView(w.at);
      MoveTo(p);
      r.now += 499;
      r.input.Tick();
      EXPECT_FALSE(r.input.Hints().Showing());
      r.now += 1;
      r.input.Tick();
      TScaledGameHint& hint = r.input.Hints().Scaled();
      ASSERT_TRUE(hint.Showing());
      EXPECT_EQ(hint.Text(), u"Tip");

      // A second hint object works out the expected size, so the one on screen is not compared
      // with itself.
      TScaledGameHint ref;
      const TRect size = ref.CalcHintRect(t, v.w - 6, "Tip");
      // Distances are taken from the drawn arrow, not from the pointer's point: its hot spot gives
      // the top edge and its height the bottom edge, both at the scaled cursor size.
      const plat::CursorImage ci =
          plat::DrawCursor(plat::Cursor::Arrow, view->ScaledCursorSize(plat::Cursor::Arrow, 32));
      const int top = p.y - ci.hotY;
      const int x = std::max(v.x, std::min(p.x, v.x + v.w - size.Right));
      int y = w.below ? top + ci.height + t.ScaledValue(6) : top - size.Bottom - t.ScaledValue(6) - 4;
      // The lower bound keeps 4 pixels free under the hint, matching the 4 taken off when it sits
      // above.
      y = std::max(v.y, std::min(y, v.y + v.h - size.Bottom - 4));
      const TRect& got = hint.Rect();
      EXPECT_EQ(got.Left, x);
      EXPECT_EQ(got.Top, y);
      EXPECT_EQ(got.Right - got.Left, size.Right);
      EXPECT_EQ(got.Bottom - got.Top, size.Bottom);
      EXPECT_GE(got.Left, v.x);
      EXPECT_LE(got.Right, v.x + v.w);
      EXPECT_EQ(w.below, got.Top > p.y);

      // Shown as the view's hint layer, smoothly filled with the hint colour at its corners.
      Frame();
      const plat::Layer* l = window.FindLayer(ViewHintLayer);
      ASSERT_NE(l, nullptr);
      EXPECT_EQ(l->dest, (plat::Rect{got.Left, got.Top, got.Right - got.Left, got.Bottom - got.Top}));
      EXPECT_EQ(l->argb.front(), Rgb555ToArgb(RgbTo555(hint.Color)))
          << test::SaveCapture(window, "scaled-hint");
      EXPECT_EQ(scene.Pixel(w.at.x, w.at.y), 0);  // nothing was drawn into the picture
    }
  }
}

TEST_F(ScaledHintFixture, HiddenAfterTheHidePauseAndGoneFromTheWindow) {
  Show({"1280x960", {1280, 960}, false});
  label->SetBounds(100, 100, 50, 20);
  MoveTo(view->Transform().SurfaceToView({110, 105}));
  r.now += 500;
  r.input.Tick();
  ASSERT_TRUE(r.input.Hints().Showing());
  Frame();
  ASSERT_NE(window.FindLayer(ViewHintLayer), nullptr);
  r.now += 2499;
  r.input.Tick();
  EXPECT_TRUE(r.input.Hints().Showing());
  r.now += 1;
  r.input.Tick();
  EXPECT_FALSE(r.input.Hints().Showing());
  Frame();
  EXPECT_EQ(window.FindLayer(ViewHintLayer), nullptr);
  // It does not come back until the pointer went to another control.
  r.now += 1000;
  r.input.Tick();
  EXPECT_FALSE(r.input.Hints().Showing());
  // A press hides it at once.
  MoveTo(view->Transform().SurfaceToView({300, 300}));
  // Leaving the label and coming back is what arms the hint again after it has timed out.
  MoveTo(view->Transform().SurfaceToView({110, 105}));
  r.now += 500;
  r.input.Tick();
  ASSERT_TRUE(r.input.Hints().Showing());
  // The press is far from the label, so hiding does not depend on what was hit.
  const auto down = view->ToSurface(test::Mouse(plat::EventType::MouseDown, 10, 10));
  r.input.HandleEvent(*down);
  EXPECT_FALSE(r.input.Hints().Showing());
  // A hint laid out for one window size is not shown in another.
  MoveTo(view->Transform().SurfaceToView({300, 300}));
  MoveTo(view->Transform().SurfaceToView({110, 105}));
  r.now += 500;
  r.input.Tick();
  Frame();
  ASSERT_NE(window.FindLayer(ViewHintLayer), nullptr);
  // The view is kept and just the window changes, so the next frame has to notice the new size and
  // drop the hint by itself.
  window.SetSize(1024, 768);
  Frame();
  EXPECT_FALSE(r.input.Hints().Showing());
  EXPECT_EQ(window.FindLayer(ViewHintLayer), nullptr);
}

}  // namespace
}  // namespace client
