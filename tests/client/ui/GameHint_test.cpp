#include "client/ui/GameHint.h"

#include <gtest/gtest.h>

#include "A2TestUtil.h"
#include "client/ui/A2Label.h"

namespace client {
namespace {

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
  EXPECT_EQ(w.Rect().Top, 5 + 20 + 6);
}

}  // namespace
}  // namespace client
