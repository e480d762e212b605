/*
 * Composes whole forms onto a target picture and checks the pixels: fades, darkening, paint order,
 * hints and a complete window against a golden image. A form is set up, loaded and shown, and
 * DrawToSurface then paints it at its Left and Top in the target. Each such call also counts as
 * one frame of a fade. Most tests compare against colours or text drawn separately; input is
 * attached only where the mouse or keyboard matters.
 */
#include "client/ui/A2Form.h"

#include <gtest/gtest.h>

#include "A2TestUtil.h"
#include "client/ui/A2Button.h"
#include "client/ui/A2ComboBox.h"
#include "client/ui/A2Edit.h"
#include "client/ui/A2Label.h"
#include "client/ui/A2ListBox.h"
#include "tests/support/Golden.h"

namespace client {
namespace {

int CountColour(const TA2Image& img, std::uint16_t c) {
  int n = 0;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) n += img.Pixel(x, y) == c;
  return n;
}

TEST(A2Form, ShowMethodsFadeOverFourFrames) {
  struct Case {
    TShowMethod method;
    std::vector<bool> fullWhileShown;  // frame 1..4 after showing: whole window drawn
    std::vector<bool> anyWhileHidden;  // frame 1..4 after hiding: anything drawn
  };
  // Without a method the window appears and vanishes at once. Dithering draws part of the window
  // for three frames and completes on the fourth, in both directions.
  const Case cases[] = {
      {TShowMethod::FSM_NONE, {true, true, true, true}, {false, false, false, false}},
      {TShowMethod::FSM_DITHER, {false, false, false, true}, {true, true, true, false}},
  };
  const std::uint16_t colour = MakeRGB555(10, 20, 30);
  for (const Case& c : cases) {
    TA2Form f;
    f.Left = 4;
    f.Top = 4;
    f.Width = f.Height = 16;
    f.Color = colour;
    f.ShowMethod = c.method;
    f.Loaded();
    f.FormShown();
    for (int frame = 0; frame < 4; ++frame) {
      // A fresh target for every frame, so pixels from an earlier one are not counted again.
      TA2Image target(32, 32);
      f.DrawToSurface(target);
      // The form is 16 by 16, so 256 matching pixels mean the whole window was drawn.
      EXPECT_EQ(CountColour(target, colour) == 256, c.fullWhileShown[frame])
          << static_cast<int>(c.method) << " shown frame " << frame + 1 << " "
          << test::SaveFrame(target, "fade");
    }
    f.FormHidden();
    for (int frame = 0; frame < 4; ++frame) {
      TA2Image target(32, 32);
      f.DrawToSurface(target);
      EXPECT_EQ(CountColour(target, colour) > 0, c.anyWhileHidden[frame])
          << static_cast<int>(c.method) << " hidden frame " << frame + 1;
    }
  }
}

TEST(A2Form, DarkenWithShadowColourDarkensEverythingBeneath) {
  TA2Form f;
  f.Width = 8;
  f.Height = 4;
  f.Color = ShadowKeyColor;
  f.ShowMethod = TShowMethod::FSM_DARKEN;
  f.Loaded();
  f.FormShown();
  TA2Image target(12, 4);
  target.Clear(MakeRGB555(20, 12, 3));
  f.DrawToSurface(target);
  // Each channel drops by 5 and stops at 0: (20, 12, 3) becomes (15, 7, 0). The form is 8 wide, so
  // x 8 keeps its colour.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(target.Pixel(x, 2), MakeRGB555(15, 7, 0)) << x;
  EXPECT_EQ(target.Pixel(8, 2), MakeRGB555(20, 12, 3));
}

TEST(A2Form, PaintOrderBackImageAndControlPositions) {
  TA2Form f;
  f.Width = 20;
  f.Height = 10;
  std::vector<std::string> order;
  f.OnAdxPaintStart = [&](TA2Image&) { order.push_back("start"); };
  f.OnAdxPaint = [&](TA2Image&) { order.push_back("end"); };
  auto* panel = f.Add<TA2Panel>();
  panel->SetBounds(5, 2, 10, 6);
  panel->TransParent = true;
  auto* inner = f.Add<TA2Label>();
  // Bounds are relative to the parent, so the label lands at 5 + 1 and 2 + 1 in the form.
  inner->Parent = panel;
  inner->SetBounds(1, 1, 2, 2);
  inner->Color = MakeRGB555(3, 3, 3);
  f.Loaded();
  TA2Image back(24, 12);
  back.Clear(MakeRGB555(0, 9, 0));
  f.SetBackImage(&back);
  EXPECT_EQ(f.Surface().Width(), 24);  // the background's size wins
  f.FormShown();
  // Showing the form may already have painted it; only the draw below should be recorded.
  order.clear();
  TA2Image target(30, 20);
  f.DrawToSurface(target);
  EXPECT_EQ(order, (std::vector<std::string>{"start", "end"}));
  EXPECT_EQ(target.Pixel(6, 3), MakeRGB555(3, 3, 3));  // 5+1, 2+1
  // Inside the panel but beside the label: the transparent panel lets the background through.
  EXPECT_EQ(target.Pixel(8, 3), MakeRGB555(0, 9, 0));
  panel->SetVisible(false);  // a hidden container hides what it holds
  f.DrawToSurface(target);
  EXPECT_EQ(target.Pixel(6, 3), MakeRGB555(0, 9, 0));
  // A control in a hidden container must not be found by the mouse either.
  EXPECT_EQ(f.ControlAt(6, 3), nullptr);
}

TEST(A2Form, HintOfTheLabelUnderTheMouseIsDrawnWithShadow) {
  test::Router r;
  TA2Form f;
  f.Left = 10;
  f.Top = 40;
  f.Width = 100;
  f.Height = 40;
  auto* label = f.Add<TA2Label>();
  label->SetBounds(20, 20, 30, 12);
  label->Hint = "Hi";
  f.Loaded();
  r.input.Attach(&f);
  f.FormShown();
  TA2Image target(160, 120);
  f.DrawToSurface(target);
  EXPECT_EQ(f.HintText(), "");
  // The label lies at x 30 to 59 and y 60 to 71 on the target, since the form's position is added
  // to its own, so (35, 65) is inside it.
  r.input.HandleEvent(test::Mouse(plat::EventType::MouseMove, 35, 65, plat::MouseButton::None));
  EXPECT_TRUE(label->MouseInside());
  f.DrawToSurface(target);
  EXPECT_EQ(f.HintText(), "Hi");
  // White text one pixel up and left of its dark shadow, 10 pixels above the label.
  TA2Image expect(160, 120);
  // The shadow starts at the label's left edge, 30, and at 60 - 10 = 50. It is drawn first so that
  // the white text covers it where they overlap.
  ATextOut(expect, 30, 50, MakeRGB555(1, 1, 1), "Hi");
  ATextOut(expect, 29, 49, MakeRGB555(31, 31, 31), "Hi");
  for (int y = 40; y < 60; ++y)
    for (int x = 20; x < 60; ++x) ASSERT_EQ(target.Pixel(x, y), expect.Pixel(x, y)) << x << "," << y;
  r.input.HandleEvent(test::Mouse(plat::EventType::MouseMove, 5, 5, plat::MouseButton::None));
  EXPECT_FALSE(label->MouseInside());
}

// A whole window composed the way the frame loop does it, against a golden picture a person
// checked.
TEST(A2Form, ComposedWindowMatchesGolden) {
  test::Router r;
  TA2Form f;
  f.Left = 20;
  f.Top = 30;
  f.Width = 300;
  f.Height = 200;
  f.Color = MakeRGB555(4, 6, 8);
  auto* title = f.Add<TA2Label>();
  title->SetBounds(10, 6, 280, 14);
  title->Alignment = TAlignment::taCenter;
  auto* button = f.Add<TA2Button>();
  auto up = std::make_unique<TA2Image>(60, 23);
  up->Clear(MakeRGB555(10, 10, 14));
  button->SetUpImage(std::move(up));
  button->SetBounds(220, 168, 60, 23);
  auto* edit = f.Add<TA2Edit>();
  edit->SetBounds(10, 30, 125, 16);
  auto* list = f.Add<TA2ListBox>();
  list->SetBounds(10, 56, 144, 100);
  list->DrawSelBG = true;
  for (int i = 0; i < 12; ++i) list->Add("row " + std::to_string(i));
  list->ItemIndex = 1;
  auto* check = f.Add<TA2CheckBox>();
  check->SetBounds(170, 56, 100, 16);
  auto* combo = f.Add<TA2ComboBox>();
  combo->SetBounds(170, 90, 110, 20);
  combo->SetItemsText("alpha\nbeta");
  combo->ItemIndex = 0;
  f.Loaded();
  r.input.Attach(&f);
  f.FormShown();
  title->SetCaption("Window");
  check->SetCaption("Remember");
  check->SetChecked(true);
  // Typed text goes to the focused control, so the focus has to be set before Type.
  r.input.SetFocusedControl(edit);
  r.Type("account");
  combo->SetDroppedDown(true);
  TA2Image frame(640, 480);
  frame.Clear(MakeRGB555(0, 0, 6));
  f.DrawToSurface(frame);
  // The dropped list is a popup and not part of the form's own surface. It is drawn after the form
  // so that it lies on top.
  r.input.DrawPopups(frame);
  EXPECT_TRUE(
      eontest::MatchesGolden(eontest::PictureOf(frame), "tests/golden/client/ui/composed-window.png"));
}

}  // namespace
}  // namespace client
