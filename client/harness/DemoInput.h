// What the scripted player does with the mouse and the keyboard: events posted to the main
// form as the window would deliver them, at window pixels, so everything below the window
// (routing, the world input, the windows) runs as for a person.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Window.h"

namespace client {

class TA2Control;
class TFrmM;
class TGameForm;
class TMainForm;

class TDemoInput {
 public:
  TDemoInput(TMainForm& aMain, TFrmM& aFrm) : main_(aMain), frm_(aFrm) {}

  // The window point over the middle of a map cell, or of a point of the 640 x 480 picture.
  plat::Point CellPoint(int aCellX, int aCellY) const;
  plat::Point SurfacePoint(int aX, int aY) const;
  // The middle of a control of a game window.
  plat::Point ControlPoint(TGameForm& aForm, const TA2Control& aControl) const;

  void MoveTo(plat::Point aWindow, std::uint8_t aMods = 0);
  void Press(plat::Point aWindow, plat::MouseButton aButton, std::uint8_t aMods = 0, int aClicks = 1);
  void Release(plat::Point aWindow, plat::MouseButton aButton, std::uint8_t aMods = 0);
  void Click(plat::Point aWindow, std::uint8_t aMods = 0);
  void DoubleClick(plat::Point aWindow);
  // A left-button drag in a few moves, as a hand makes it.
  void Drag(plat::Point aFrom, plat::Point aTo);
  void Key(std::uint16_t aVk, std::uint8_t aMods = 0);
  void Type(const std::string& aUtf8);
  // An input method's composition: the preedit text, then the committed text.
  void Compose(const std::string& aPreedit, const std::string& aCommitted);

 private:
  void Post(plat::Event e);

  TMainForm& main_;
  TFrmM& frm_;
};

}  // namespace client
