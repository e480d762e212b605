// The window base class, through a tiny window that states only its controls and handlers.
#include "client/base/GameForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/ui/A2Button.h"
#include "client/ui/A2Edit.h"

namespace {

using plat::Event;
using plat::EventType;

constexpr std::uint16_t kFormColour = client::MakeRGB555(0, 0, 20);
constexpr std::uint16_t kMarkColour = client::MakeRGB555(31, 0, 0);
constexpr std::uint16_t kPopupColour = client::MakeRGB555(0, 31, 0);
constexpr std::uint16_t kBackColour = client::MakeRGB555(5, 5, 5);

// 80 x 40 at 100, 50 of the back screen: a button, an edit, and a mark its own paint handler
// puts in the corner.
class TinyWindow final : public client::TGameForm {
 public:
  TinyWindow() : TGameForm("TTiny", [this] { return now; }) {
    form_.Left = 100;
    form_.Top = 50;
    form_.Width = 80;
    form_.Height = 40;
    form_.Color = kFormColour;
    form_.Loaded();
    button = form_.Add<client::TA2Button>();
    button->SetBounds(5, 5, 30, 12);
    button->OnClick = [this](client::TA2Control&) { log.push_back("click"); };
    edit = form_.Add<client::TA2Edit>();
    edit->SetBounds(40, 20, 35, 16);
    form_.OnAdxPaint = [this](client::TA2Image& surface) {
      log.push_back("paint");
      surface.FillRect({0, 0, 2, 2}, kMarkColour);
    };
  }
  client::TA2Input& Router() { return input_; }

  std::uint32_t now = 0;
  std::vector<std::string> log, changes;
  client::TA2Button* button = nullptr;
  client::TA2Edit* edit = nullptr;

 private:
  void Shown() override { changes.push_back("shown"); }
  void Hidden() override { changes.push_back("hidden"); }
};

// A popup over the window's right edge, filled in one colour.
class Popup final : public client::TA2Popup {
 public:
  client::TRect Bounds() const override { return {170, 60, 200, 70}; }
  void Paint(client::TA2Image& target) override { target.FillRect(Bounds(), kPopupColour); }
  void MouseDown(plat::MouseButton, int, int) override {}
  void MouseMove(int, int) override {}
  void MouseUp(plat::MouseButton, int, int) override {}
  void MouseWheel(int) override {}
  bool KeyDown(std::uint16_t, std::uint8_t) override { return false; }
  void Dismissed() override {}
  const client::TA2Control* Owner() const override { return nullptr; }
};

Event Mouse(EventType type, int x, int y) {
  Event e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.clicks = 1;
  e.button = type == EventType::MouseMove ? plat::MouseButton::None : plat::MouseButton::Left;
  return e;
}

void Click(client::TFormShell& form, int x, int y) {
  for (EventType t : {EventType::MouseMove, EventType::MouseDown, EventType::MouseUp})
    EXPECT_TRUE(form.Input(Mouse(t, x, y)));
}

TEST(GameFormTest, VisibilityShowsAndHidesTheFormOncePerChange) {
  TinyWindow w;
  EXPECT_EQ(w.Name(), "TTiny");
  EXPECT_EQ(w.Bounds(), (plat::Rect{100, 50, 80, 40}));
  EXPECT_FALSE(w.Visible());
  EXPECT_FALSE(w.Form().Shown());
  w.SetVisible(true);
  w.SetVisible(true);
  EXPECT_TRUE(w.Visible());
  EXPECT_TRUE(w.Form().Shown());
  w.SetVisible(false);
  w.SetVisible(false);
  EXPECT_FALSE(w.Form().Shown());
  EXPECT_EQ(w.changes, (std::vector<std::string>{"shown", "hidden"}));
}

TEST(GameFormTest, PaintsTheFormAtItsPlaceThenThePopupAboveIt) {
  TinyWindow w;
  w.SetVisible(true);
  client::TA2Image back(640, 480);
  back.Clear(kBackColour);
  Popup popup;
  w.Router().SetScaledView(nullptr);
  w.Form().Host->OpenPopup(&popup);
  w.Paint(back);
  EXPECT_EQ(w.log.back(), "paint");
  EXPECT_EQ(back.Pixel(100, 50), kMarkColour);   // the window's own paint handler
  EXPECT_EQ(back.Pixel(150, 80), kFormColour);   // the form's surface
  EXPECT_EQ(back.Pixel(99, 50), kBackColour);    // outside the form: untouched
  EXPECT_EQ(back.Pixel(175, 65), kPopupColour);  // the popup over the form ...
  EXPECT_EQ(back.Pixel(195, 65), kPopupColour);  // ... and beyond its edge
  EXPECT_EQ(back.Pixel(150, 89), kFormColour);
  EXPECT_EQ(back.Pixel(150, 90), kBackColour);
  w.Form().Host->ClosePopup(&popup);
}

TEST(GameFormTest, InputReachesTheControlsAndTheFocusedEditTakesText) {
  TinyWindow w;
  w.SetVisible(true);
  // Nothing focused: no text input, no caret, the arrow everywhere.
  EXPECT_FALSE(w.WantsTextInput());
  EXPECT_EQ(w.CaretRect().Right, 0);
  EXPECT_EQ(w.CursorAt({120, 80}), plat::Cursor::Arrow);
  EXPECT_EQ(w.CursorAt({145, 75}), plat::Cursor::IBeam);  // over the edit

  Click(w, 110, 60);  // the button, in back-screen pixels
  EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "click"), 1);

  Click(w, 150, 78);  // the edit takes the focus
  EXPECT_TRUE(w.edit->Focused());
  EXPECT_TRUE(w.WantsTextInput());
  const client::TRect caret = w.CaretRect();
  EXPECT_GT(caret.Bottom, caret.Top);
  Event text;
  text.type = EventType::TextInput;
  text.text = "ab";
  EXPECT_TRUE(w.Input(text));
  EXPECT_EQ(w.edit->Text(), "ab");
  EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "click"), 1);
}

}  // namespace
