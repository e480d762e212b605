// The hint window: a control's hint (game text) decoded to Unicode, laid out word-wrapped in
// the hint font and drawn into the picture near the pointer after the hint pause.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "client/image/A2Img.h"
#include "client/ui/FullscreenView.h"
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

 protected:
  plat::FontSpec FontFor(std::u16string_view aText);
  plat::FontRenderer& fr_;

 private:
  std::u16string text_;
  TRect rect_;
  bool showing_ = false;
};

// The hint shown at the view's scale: its picture is laid out in surface pixels with the game
// font, then drawn smoothly into a window-pixel rectangle a little larger than the view's scale.
class TScaledGameHint final : public TGameTextHintWindow {
 public:
  using TGameTextHintWindow::TGameTextHintWindow;
  // Window pixels; aMaxWidth is a window width, the view's client is the transform's surface
  // rectangle. Builds the hint picture.
  TRect CalcHintRect(const TViewTransform& aView, int aMaxWidth, std::string_view aHint);
  const TA2Image& Image() const { return image_; }
  // The picture's used size (the image may be wider).
  plat::Point ImageSize() const { return imageSize_; }
  void ActivateHint(const TRect& aRect, std::string_view aHint);
  // Posts the hint as the view's hint layer; false when there is nothing to show. A hint laid
  // out for another window size is hidden instead.
  bool Paint(TFullscreenView& aView);

 private:
  TA2Image image_;
  plat::Rect laidOutIn_;
  plat::Point imageSize_;
  std::uint64_t revision_ = 0;
};

// Which control's hint shows when: the hint pause after the pointer came to a control with a
// hint, hidden again after the hide pause or when the pointer moves to another control.
class TGameHintTracker {
 public:
  explicit TGameHintTracker(plat::FontRenderer* aRenderer = nullptr)
      : window_(aRenderer), scaled_(aRenderer) {}
  std::uint32_t HintPause = 500;
  std::uint32_t HintHidePause = 2500;
  int CursorHeight = 20;  // the pointer's picture height below its hot spot

  // The control under the pointer (null for none) and the pointer on the picture.
  void MouseAt(TA2Control* aControl, plat::Point aPointer, std::uint32_t aNow);
  // Hides the hint; it comes back only after the pointer moved to another control.
  void Hide();
  void Forget(const TA2Control* aControl);
  // With a view the hint is laid out and placed in its window pixels (the pointer's last window
  // position, or the surface pointer mapped there); without one on the picture.
  void Tick(std::uint32_t aNow, plat::Point aScreen, TFullscreenView* aView = nullptr);
  // Into the picture, or as the view's layer when it was shown through a view.
  void Paint(TA2Image& aTarget, TFullscreenView* aView = nullptr);
  TGameTextHintWindow& Window() { return window_; }
  TScaledGameHint& Scaled() { return scaled_; }
  bool Showing() const { return window_.Showing() || scaled_.Showing(); }

 private:
  void ShowScaled(const std::string& aHint, TFullscreenView& aView);
  TGameTextHintWindow window_;
  TScaledGameHint scaled_;
  TA2Control* control_ = nullptr;
  plat::Point pointer_;
  std::uint32_t since_ = 0;
  bool waiting_ = false;
};

// The part of a hint before "|".
std::string ShortHint(std::string_view aHint);

}  // namespace client
