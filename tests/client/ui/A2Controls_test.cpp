/*
 * Drives form controls the way a user would: mouse events go into the test router's input object,
 * which routes them to the attached form and the control under the pointer. The tests then read
 * back control state, callback counts or surface pixels. The fixture puts its form at (100, 50),
 * so a mouse position is the control's position plus that offset, while pixel checks use form
 * coordinates. A test adds controls, calls Show, sends events and repaints before looking at
 * pixels. The gauge, alignment and file-loading tests need no input and work on bare objects.
 */
#include <gtest/gtest.h>

#include "A2TestUtil.h"
#include "client/ui/A2Button.h"
#include "client/ui/A2Gauge.h"
#include "client/ui/A2Label.h"
#include "client/ui/PaintLabel.h"

namespace client {
namespace {

using plat::EventType;
using test::Mouse;

struct FormFixture : ::testing::Test {
  test::Router r;
  TA2Form form;
  void SetUp() override {
    form.Left = 100;
    form.Top = 50;
    form.Width = 200;
    form.Height = 100;
  }
  // Loads the form, attaches it to the router's input and then shows it. Mouse events sent before
  // this do not reach the form, so tests call it once their controls are in place.
  void Show() {
    form.Loaded();
    r.input.Attach(&form);
    form.FormShown();
  }
};

TEST_F(FormFixture, ButtonFollowsTheCapturedMouse) {
  auto* b = form.Add<TA2Button>();
  b->SetBounds(10, 10, 60, 23);
  int clicks = 0;
  b->OnClick = [&](TA2Control&) { ++clicks; };
  Show();
  struct Step {
    plat::Event e;
    bool down;
    int clicks;
  };
  // The button covers x 10 to 69 and y 10 to 32 in the form, so mouse (115, 65) is form point (15,
  // 15), inside it, and (300, 65) is (200, 15), outside. The moves carry no button: the press
  // alone keeps the mouse captured. The click count is cumulative over the steps.
  const Step steps[] = {
      {Mouse(EventType::MouseDown, 115, 65), true, 0},
      {Mouse(EventType::MouseMove, 300, 65, plat::MouseButton::None), false, 0},  // outside: up again
      {Mouse(EventType::MouseMove, 120, 70, plat::MouseButton::None), true, 0},   // back in
      {Mouse(EventType::MouseUp, 120, 70), false, 1},
      {Mouse(EventType::MouseDown, 115, 65), true, 1},
      {Mouse(EventType::MouseUp, 30, 20), false, 1},  // released outside: no click
  };
  int i = 0;
  for (const Step& s : steps) {
    r.input.HandleEvent(s.e);
    EXPECT_EQ(b->Down(), s.down) << "step " << i;
    EXPECT_EQ(clicks, s.clicks) << "step " << i;
    ++i;
  }
  b->bsRadio = true;  // only the program moves a radio button
  r.Click(115, 65);
  EXPECT_FALSE(b->Down());
}

TEST_F(FormFixture, ButtonDrawsPicturesAndTheSelectedCaptionColour) {
  auto* b = form.Add<TA2Button>();
  auto up = std::make_unique<TA2Image>(8, 4);
  up->Clear(MakeRGB555(1, 2, 3));
  auto down = std::make_unique<TA2Image>(8, 4);
  down->Clear(MakeRGB555(4, 5, 6));
  b->SetUpImage(std::move(up));
  b->SetDownImage(std::move(down));
  // The width comes from the picture here; no bounds have been set yet.
  EXPECT_EQ(b->Width, 8);
  b->Left = 4;
  Show();
  form.PaintControls();
  EXPECT_EQ(form.Surface().Pixel(5, 1), MakeRGB555(1, 2, 3));
  // Mouse (106, 51) is form point (6, 1), inside the 8 by 4 picture that starts at x 4.
  r.input.HandleEvent(Mouse(EventType::MouseDown, 106, 51));
  form.PaintControls();
  EXPECT_EQ(form.Surface().Pixel(5, 1), MakeRGB555(4, 5, 6));
  r.input.HandleEvent(Mouse(EventType::MouseUp, 106, 51));

  // The caption is drawn in FontSelColor while the mouse is over the button.
  b->SetUpImage(nullptr);
  b->SetBounds(20, 20, 60, 20);
  b->SetCaption("OK");
  // Wipes the surface, repaints and returns the first non-zero pixel inside the button's bounds,
  // or 0 if nothing was drawn. The wipe matters, because otherwise the caption of the previous
  // call could still be found.
  auto colourOf = [&] {
    form.Surface().Clear(0);
    form.PaintControls();
    for (int y = 20; y < 40; ++y)
      for (int x = 20; x < 80; ++x)
        if (form.Surface().Pixel(x, y)) return form.Surface().Pixel(x, y);
    return std::uint16_t{0};
  };
  EXPECT_EQ(colourOf(), MakeRGB555(31, 31, 31));
  // A plain move to form point (30, 25), inside the new bounds, is enough to change the caption
  // colour; no button is pressed.
  r.input.HandleEvent(Mouse(EventType::MouseMove, 130, 75, plat::MouseButton::None));
  EXPECT_EQ(colourOf(), 31);
}

// Checking one radio-style box clears the other one on the form, and a second click does not
// uncheck it. A plain box toggles on each click and takes no part in the exclusion, which is why
// it starts out checked.
TEST_F(FormFixture, RadioCheckBoxesExcludeEachOther) {
  auto* a = form.Add<TA2CheckBox>();
  a->SetBounds(0, 0, 50, 16);
  a->RadioStyle = true;
  auto* b = form.Add<TA2CheckBox>();
  b->SetBounds(0, 20, 50, 16);
  b->RadioStyle = true;
  auto* plain = form.Add<TA2CheckBox>();
  plain->SetBounds(0, 40, 50, 16);
  plain->SetChecked(true);
  Show();
  r.Click(105, 55);
  EXPECT_TRUE(a->Checked());
  r.Click(105, 55);  // a checked radio box stays checked
  EXPECT_TRUE(a->Checked());
  r.Click(105, 75);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(plain->Checked());  // other styles are left alone
  r.Click(105, 95);
  EXPECT_FALSE(plain->Checked());
  r.Click(105, 95);
  EXPECT_TRUE(plain->Checked());
}

TEST_F(FormFixture, CheckBoxPaintsItsBoxAndNothingWhenDisabled) {
  auto* c = form.Add<TA2CheckBox>();
  // The height of 13 equals the box picture's height, so the box starts exactly at the control's
  // top left corner and pixels can be compared one to one with an offset of 2.
  c->SetBounds(2, 2, 40, 13);
  c->ShowCaption = false;
  Show();
  form.PaintControls();
  EXPECT_EQ(form.Surface().Pixel(8, 8), MakeRGB555(31, 31, 31));  // white inside the box
  c->SetChecked(true);
  form.Surface().Clear(0);
  form.PaintControls();
  const TA2Image& box = TA2CheckBox::BoxImage(true);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) ASSERT_EQ(form.Surface().Pixel(2 + x, 2 + y), box.Pixel(x, y));
  // A disabled box is skipped when painting, so the surface keeps the 0 it was just cleared to.
  c->SetEnabled(false);
  form.Surface().Clear(0);
  form.PaintControls();
  EXPECT_EQ(form.Surface().Pixel(8, 8), 0);
}

TEST(A2Label, CaptionAlignment) {
  struct Case {
    TAlignment a;
    int width, text, left;
  };
  // Centring halves the spare room, (50 - 20) / 2 = 15, and gives 0 when the text is wider than
  // the label. Right alignment takes the whole spare room, 50 - 20 = 30. For text 20 pixels too
  // wide the two differ: right alignment returns 20, the size of the overrun.
  const Case cases[] = {
      {TAlignment::taLeftJustify, 50, 20, 0},  {TAlignment::taCenter, 50, 20, 15},
      {TAlignment::taCenter, 50, 70, 0},       {TAlignment::taRightJustify, 50, 20, 30},
      {TAlignment::taRightJustify, 50, 50, 0}, {TAlignment::taRightJustify, 50, 70, 20},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AlignedTextLeft(c.a, c.width, c.text), c.left) << c.width << " " << c.text;
}

TEST_F(FormFixture, RightAlignedCaptionEndsAtTheRightEdge) {
  auto* l = form.Add<TA2Label>();
  l->SetBounds(10, 10, 80, 14);
  l->Alignment = TAlignment::taRightJustify;
  Show();
  // There is no PaintControls call after this: setting the caption of a shown label has to bring
  // the form's surface up to date by itself.
  l->SetCaption("Abc");
  TA2Image expect(200, 100);
  // The label spans x 10 to 89, so the text must start its own width before x 90. The rest of the
  // compared area must be 0 on both pictures.
  ATextOut(expect, 10 + 80 - ATextWidth("Abc"), 10, MakeRGB555(31, 31, 31), "Abc");
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(form.Surface().Pixel(x, y), expect.Pixel(x, y)) << x << "," << y;
}

TEST_F(FormFixture, DoubleClickFiresDblClickInsteadOfASecondClick) {
  auto* l = form.Add<TA2Label>();
  l->SetBounds(0, 0, 20, 20);
  int clicks = 0, doubles = 0;
  l->OnClick = [&](TA2Control&) { ++clicks; };
  l->OnDblClick = [&](TA2Control&) { ++doubles; };
  Show();
  // The first press counts as a click and the second one fires only OnDblClick, so each counter
  // ends at 1.
  r.DoubleClick(105, 55);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubles, 1);
}

TEST_F(FormFixture, ClicksBesideControlsGoToTheForm) {
  std::vector<std::string> got;
  form.OnMouseDown = [&](plat::MouseButton, std::uint8_t, int x, int y) {
    got.push_back("down " + std::to_string(x) + "," + std::to_string(y));
  };
  form.OnMouseUp = [&](plat::MouseButton, std::uint8_t, int x, int y) {
    got.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  };
  auto* l = form.Add<TA2Label>();
  l->SetBounds(0, 0, 20, 20);
  auto* off = form.Add<TA2Label>();
  off->SetBounds(40, 0, 20, 20);
  off->SetEnabled(false);  // a disabled control lets the form have the click
  Show();
  // Form point (5, 5) lies on the enabled label, which keeps the click, so the form's handlers
  // record nothing. The next click, at (45, 5), falls on the disabled label and reaches the form
  // in form coordinates.
  r.Click(105, 55);
  r.Click(145, 55);
  r.Click(10, 10);  // outside every form
  EXPECT_EQ(got, (std::vector<std::string>{"down 45,5", "up 45,5"}));
}

TEST_F(FormFixture, GaugeLikeProgressBarShowsItsShare) {
  auto* p = form.Add<TA2ProgressBar>();
  auto pic = std::make_unique<TA2Image>(100, 4);
  pic->Clear(MakeRGB555(9, 9, 9));
  p->SetPicture(std::move(pic));
  p->SetBounds(0, 0, 100, 4);
  p->Value = 25;
  Show();
  form.PaintControls();
  // A value of 25 fills a quarter of the 100 pixel width, which is x 0 to 24; x 25 is the first
  // pixel left dark.
  EXPECT_EQ(form.Surface().Pixel(24, 1), MakeRGB555(9, 9, 9));
  EXPECT_EQ(form.Surface().Pixel(25, 1), 0);
  p->MaxValue = 0;  // an empty range draws nothing instead of dividing by zero
  form.Surface().Clear(0);
  form.PaintControls();
  EXPECT_EQ(form.Surface().Pixel(0, 1), 0);
}

TEST_F(FormFixture, ItemLabelCentresTheDyedIconOnItsBackColour) {
  auto* cell = form.Add<TA2ILabel>();
  cell->SetBounds(10, 10, 8, 8);
  TA2Image icon(4, 2);
  icon.Clear(MakeRGB555(20, 0, 0));
  cell->SetImage(&icon);
  cell->SetBackColor(MakeRGB555(0, 0, 9));
  Show();
  form.PaintControls();
  EXPECT_EQ(form.Surface().Pixel(10, 10), MakeRGB555(0, 0, 9));
  EXPECT_EQ(form.Surface().Pixel(12, 13), MakeRGB555(20, 0, 0));  // (8-4)/2, (8-2)/2
  EXPECT_EQ(form.Surface().Pixel(18, 10), 0);                     // nothing beyond the label
  std::vector<TRect> drawn;
  // With a handler set, the label leaves its area to it. The handler gets the label's rectangle in
  // form coordinates with an exclusive bottom edge: 10 + 8 = 18.
  cell->OnAdxDraw = [&](TA2Control&, TA2Image&, const TRect& rc) { drawn.push_back(rc); };
  form.Surface().Clear(0);
  form.PaintControls();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].Left, 10);
  EXPECT_EQ(drawn[0].Bottom, 18);
  EXPECT_EQ(form.Surface().Pixel(12, 13), 0);  // the handler draws instead
}

TEST_F(FormFixture, SpeedButtonGroupsStayDownOneAtATime) {
  auto* a = form.Add<TA2SpeedButton>();
  a->SetBounds(0, 0, 20, 20);
  a->GroupIndex = 1;
  auto* b = form.Add<TA2SpeedButton>();
  b->SetBounds(30, 0, 20, 20);
  b->GroupIndex = 1;
  Show();
  r.Click(105, 55);
  EXPECT_TRUE(a->Down);
  r.Click(135, 55);
  EXPECT_FALSE(a->Down);
  EXPECT_TRUE(b->Down);
  form.PaintControls();
  // The top left corner pixel tells the two frames apart, dark for the pressed button and white
  // for the released one.
  EXPECT_EQ(form.Surface().Pixel(30, 0), MakeRGB555(16, 16, 16));  // sunken frame
  EXPECT_EQ(form.Surface().Pixel(0, 0), MakeRGB555(31, 31, 31));   // raised frame
}

// A missing background file is tolerated and the form is filled with its Color instead, while a
// missing up-box file makes Loaded throw EImageError.
TEST(A2Form, MissingUpBoxRaisesAndMissingBackgroundIsIgnored) {
  TA2Form f;
  f.Width = 10;
  f.Height = 10;
  f.Color = MakeRGB555(1, 2, 3);
  f.ImageFileName = "no-such-background.bmp";
  f.Loaded();
  EXPECT_EQ(f.Surface().Pixel(5, 5), MakeRGB555(1, 2, 3));
  TA2Form g;
  g.UpBoxFileName = "no-such-up-box.bmp";
  EXPECT_THROW(g.Loaded(), EImageError);
}

TEST(A2Gauge, BarWidthAndRangeChecks) {
  struct Case {
    int min, max, progress, filled;
  };
  // The expected widths fit a share rounded up to whole pixels: 2 of 3 is 66.7 and gives 67, 1 of
  // 300 is 0.3 and still gives 1. Progress above the maximum fills the bar, and a minimum other
  // than 0 is subtracted first: (15 - 10) / (20 - 10) is 50 percent.
  const Case cases[] = {{0, 100, 0, 0}, {0, 100, 50, 50},   {0, 100, 1, 1},  {0, 300, 1, 1},
                        {0, 3, 2, 67},  {0, 100, 250, 100}, {10, 20, 15, 50}};
  for (const Case& c : cases) {
    TA2Gauge g;
    g.SetBounds(0, 0, 100, 4);
    g.SetForeColor(0x0000FF);  // red as a COLORREF
    g.SetMaxValue(c.max);
    g.SetMinValue(c.min);
    g.SetProgress(c.progress);
    const TA2Image& bar = g.Bar();
    int red = 0;
    for (int x = 0; x < 100; ++x) red += bar.Pixel(x, 2) == MakeRGB555(31, 0, 0);
    EXPECT_EQ(red, c.filled) << c.min << ".." << c.max << " " << c.progress;
    // The last pixel of the top row is white unless the bar is completely full.
    EXPECT_EQ(bar.Pixel(99, 0) == MakeRGB555(31, 31, 31), c.filled < 100);
  }
  TA2Gauge g;
  try {
    // Each limit is checked against the other one as it stands. With the maximum still at its
    // default of 100 the minimum may be at most 99, and after the minimum becomes 5 the maximum
    // must be at least 6.
    g.SetMinValue(101);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Value must be between -2147483647 and 99");
  }
  g.SetMinValue(5);
  try {
    g.SetMaxValue(4);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Value must be between 6 and 2147483647");
  }
}

TEST(A2Gauge, BarFollowsEverySizeChange) {
  TA2Gauge g;
  g.SetBounds(0, 0, 100, 4);
  g.SetForeColor(0x0000FF);
  g.SetProgress(50);
  // This first call builds a bar for the old size, so a stale one would show up in the loop below.
  ASSERT_EQ(g.Bar().Width(), 100);
  // Progress stays at 50 percent, so the filled part is half of each width. A height of 0 must
  // still give a bar one pixel high, which is why the pixels are counted on row 0.
  const struct {
    int width, height, filled;
  } sizes[] = {{200, 4, 100}, {40, 4, 20}, {40, 9, 20}, {40, 0, 20}};
  for (const auto& s : sizes) {
    g.Width = s.width;  // layout moves bounds without a setter
    g.Height = s.height;
    const TA2Image& bar = g.Bar();
    EXPECT_EQ(bar.Width(), s.width) << s.width << "x" << s.height;
    EXPECT_EQ(bar.Height(), std::max(s.height, 1));
    int red = 0;
    for (int x = 0; x < bar.Width(); ++x) red += bar.Pixel(x, 0) == MakeRGB555(31, 0, 0);
    EXPECT_EQ(red, s.filled) << s.width << "x" << s.height;
  }
}

TEST_F(FormFixture, ImageControlAndPaintLabel) {
  auto* img = form.Add<TA2ImageExA>();
  img->SetBounds(0, 0, 4, 4);
  auto pic = std::make_unique<TA2Image>(4, 4);
  pic->Clear(MakeRGB555(7, 7, 7));
  pic->SetPixel(1, 1, 0);
  img->SetPicture(std::move(pic));
  img->Transparent = true;
  auto* pl = form.Add<TPaintLabel>();
  pl->SetBounds(0, 0, 36, 36);
  int downs = 0;
  pl->OnMouseDown = [&](TA2Control&, plat::MouseButton, std::uint8_t, int, int) { ++downs; };
  Show();
  // The clear colour is not 0, so a transparent pixel can be told from one painted with the
  // picture's 0.
  form.Surface().Clear(MakeRGB555(1, 0, 0));
  form.PaintControls();
  EXPECT_EQ(form.Surface().Pixel(0, 0), MakeRGB555(7, 7, 7));
  EXPECT_EQ(form.Surface().Pixel(1, 1), MakeRGB555(1, 0, 0));  // transparent, and the label paints nothing
  EXPECT_EQ(form.Surface().Pixel(20, 20), MakeRGB555(1, 0, 0));
  r.Click(102, 52);
  EXPECT_EQ(downs, 1);  // the label on top takes the mouse
}

}  // namespace
}  // namespace client
