// The hint window: a control's hint (game text) decoded to Unicode, laid out word-wrapped in
// the hint font and drawn into the picture near the pointer after the hint pause.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "client/image/A2Img.h"
#include "platform/FontRenderer.h"
#include "platform/Window.h"

namespace client {

class TA2Control;

class TGameTextHintWindow {
 public:
  explicit TGameTextHintWindow(plat::FontRenderer* aRenderer = nullptr);

  plat::FontSpec Font{"Arial", 0, 9};  // the screen's hint font
  std::uint32_t Color = 0xFFFFE1;      // 0x00RRGGBB, the hint background
  std::uint32_t FontColor = 0x000000;

  // The hint's size for a maximum width: word-wrapped text plus 6 to the right and 2 below.
  TRect CalcHintRect(int aMaxWidth, std::string_view aHint);
  // Decodes and keeps the hint and shows the window at aRect (picture pixels).
  void ActivateHint(const TRect& aRect, std::string_view aHint);
  void ReleaseHandle() { showing_ = false; }
  bool Showing() const { return showing_; }
  const std::u16string& Text() const { return text_; }
  const TRect& Rect() const { return rect_; }
  void Paint(TA2Image& aTarget);

 private:
  plat::FontSpec FontFor(std::u16string_view aText);
  plat::FontRenderer& fr_;
  std::u16string text_;
  TRect rect_;
  bool showing_ = false;
};

// Which control's hint shows when: the hint pause after the pointer came to a control with a
// hint, hidden again after the hide pause or when the pointer moves to another control.
class TGameHintTracker {
 public:
  explicit TGameHintTracker(plat::FontRenderer* aRenderer = nullptr) : window_(aRenderer) {}
  std::uint32_t HintPause = 500;
  std::uint32_t HintHidePause = 2500;
  int CursorHeight = 20;  // the pointer's picture height below its hot spot

  // The control under the pointer (null for none) and the pointer on the picture.
  void MouseAt(TA2Control* aControl, plat::Point aPointer, std::uint32_t aNow);
  // Hides the hint; it comes back only after the pointer moved to another control.
  void Hide();
  void Forget(const TA2Control* aControl);
  void Tick(std::uint32_t aNow, plat::Point aScreen);
  void Paint(TA2Image& aTarget);
  TGameTextHintWindow& Window() { return window_; }

 private:
  TGameTextHintWindow window_;
  TA2Control* control_ = nullptr;
  plat::Point pointer_;
  std::uint32_t since_ = 0;
  bool waiting_ = false;
};

// The part of a hint before "|".
std::string ShortHint(std::string_view aHint);

}  // namespace client
