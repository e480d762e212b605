/*
 * Turns game positions into window points and sends mouse, key and text events to the main form.
 * Cells and controls are first placed on the picture, then taken through the view's transform; the
 * event methods expect the resulting window points, so a caller converts first. The compound
 * gestures are built from the simple ones.
 */
#include "client/harness/DemoInput.h"

#include "client/base/GameForm.h"
#include "client/shell/FMain.h"
#include "client/shell/MainForm.h"

namespace client {

plat::Point TDemoInput::SurfacePoint(int aX, int aY) const {
  const TFullscreenView* view = main_.View();
  // Without a view the picture point is passed on unscaled.
  if (!view) return {aX, aY};
  return view->Transform().SurfaceToView({aX, aY});
}

plat::Point TDemoInput::ControlPoint(TGameForm& aForm, const TA2Control& aControl) const {
  const plat::Point origin = aControl.SurfaceOrigin();
  return SurfacePoint(aForm.Form().Left + origin.x + aControl.Width / 2,
                      aForm.Form().Top + origin.y + aControl.Height / 2);
}

plat::Point TDemoInput::CellPoint(int aCellX, int aCellY) const {
  const TBackScreen& screen = frm_.World().BackScreen();
  // Cells are 32 x 24 pixels and (16, 12) is half of that: cell (10, 5) gives map pixel (336,
  // 132), which the back screen turns into a picture point.
  return SurfacePoint(screen.ScreenX(aCellX * 32 + 16), screen.ScreenY(aCellY * 24 + 12));
}

// Calls the handler directly; the world script reads the hover state right after a MoveTo and
// relies on that.
void TDemoInput::Post(plat::Event e) { main_.HandleEvent(e); }

void TDemoInput::MoveTo(plat::Point aWindow, std::uint8_t aMods) {
  plat::Event e;
  e.type = plat::EventType::MouseMove;
  e.x = aWindow.x;
  e.y = aWindow.y;
  e.mods = aMods;
  Post(e);
}

void TDemoInput::Press(plat::Point aWindow, plat::MouseButton aButton, std::uint8_t aMods, int aClicks) {
  plat::Event e;
  e.type = plat::EventType::MouseDown;
  e.x = aWindow.x;
  e.y = aWindow.y;
  e.button = aButton;
  e.clicks = aClicks;
  e.mods = aMods;
  Post(e);
}

void TDemoInput::Release(plat::Point aWindow, plat::MouseButton aButton, std::uint8_t aMods) {
  plat::Event e;
  e.type = plat::EventType::MouseUp;
  e.x = aWindow.x;
  e.y = aWindow.y;
  e.button = aButton;
  e.mods = aMods;
  Post(e);
}

void TDemoInput::Click(plat::Point aWindow, std::uint8_t aMods) {
  MoveTo(aWindow, aMods);
  Press(aWindow, plat::MouseButton::Left, aMods);
  Release(aWindow, plat::MouseButton::Left, aMods);
}

void TDemoInput::DoubleClick(plat::Point aWindow) {
  // A whole single click comes first; the second press then carries a click count of 2.
  Click(aWindow);
  Press(aWindow, plat::MouseButton::Left, 0, 2);
  Release(aWindow, plat::MouseButton::Left);
}

void TDemoInput::Drag(plat::Point aFrom, plat::Point aTo) {
  MoveTo(aFrom);
  Press(aFrom, plat::MouseButton::Left);
  constexpr int kSteps = 4;
  // Multiplying before dividing makes the last move land exactly on aTo: from 0 to 10 the moves go
  // to 2, 5, 7 and 10.
  for (int i = 1; i <= kSteps; ++i)
    MoveTo({aFrom.x + (aTo.x - aFrom.x) * i / kSteps, aFrom.y + (aTo.y - aFrom.y) * i / kSteps});
  Release(aTo, plat::MouseButton::Left);
}

void TDemoInput::Key(std::uint16_t aVk, std::uint8_t aMods) {
  plat::Event e;
  e.type = plat::EventType::KeyDown;
  e.vk = aVk;
  e.mods = aMods;
  Post(e);
  e.type = plat::EventType::KeyUp;
  Post(e);
}

void TDemoInput::Type(const std::string& aUtf8) {
  plat::Event e;
  e.type = plat::EventType::TextInput;
  e.text = aUtf8;
  Post(e);
}

void TDemoInput::Compose(const std::string& aPreedit, const std::string& aCommitted) {
  plat::Event e;
  e.type = plat::EventType::TextEditing;
  e.text = aPreedit;
  e.editStart = 0;
  e.editLength = 0;
  Post(e);
  // An empty composition clears the preedit before the committed text arrives as ordinary input.
  e.text.clear();
  Post(e);
  Type(aCommitted);
}

}  // namespace client
