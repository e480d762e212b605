// Input routing for the surface-drawn forms: the form and control under the mouse, mouse
// capture while a button is held, the keyboard focus, Tab order, text input and popups.
// Mouse positions are picture pixels (the caller maps window pixels onto the picture).
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "client/ui/A2Form.h"
#include "client/ui/GameHint.h"

namespace client {

class TScaledEditPopup;
class TFullscreenView;

class TA2Input final : public TA2FormHost {
 public:
  // aClipboard is not owned and may be null; aClock gives monotonic milliseconds.
  TA2Input(plat::Clipboard* aClipboard, std::function<std::uint32_t()> aClock,
           plat::Point aScreen = {640, 480});
  ~TA2Input() override;
  TA2Input(const TA2Input&) = delete;
  TA2Input& operator=(const TA2Input&) = delete;

  void Attach(TA2Form* aForm);
  void Detach(TA2Form* aForm);
  // The forms that take input, front first. Without it: attached forms that are shown, the
  // last attached first.
  std::function<std::vector<TA2Form*>()> FormsFrontToBack;
  // Text input should run (an edit has the focus), with the caret on the picture.
  std::function<void(bool aOn, const TRect& aCaret)> OnTextInputState;
  // True traditional captions for the edit menu (the game code page is 950).
  bool TraditionalMenus = true;

  // True when the event was for the forms (mouse, keys and text while a form takes them).
  bool HandleEvent(const plat::Event& aEvent);
  // Once per frame: caret blinking and the input method's caret rectangle.
  void Tick();
  // Draws the open popup and the hint above everything; call after the forms are drawn. With a
  // view they are posted to it at the window's resolution instead of drawn into the picture.
  void DrawPopups(TA2Image& aTarget);
  // The view popups and hints are shown in; without one the main form's (ActiveView).
  void SetScaledView(TFullscreenView* aView) { view_ = aView; }
  TFullscreenView* ScaledView() const;
  TA2Popup* Popup() const { return popup_; }
  TA2Form* FormAt(int x, int y) const;
  // The pointer's shape over a picture point: the I-beam over edits, else the arrow.
  plat::Cursor CursorAt(int x, int y) const;
  TA2Control* Focus() const { return focus_; }
  TA2Control* Hovered() const { return hover_; }
  TA2Control* Captured() const { return capture_; }
  TGameHintTracker& Hints() { return hints_; }

  // TA2FormHost
  plat::Clipboard* Clipboard() override { return clipboard_; }
  std::uint32_t NowMs() override { return clock_ ? clock_() : 0; }
  plat::Point ScreenSize() override { return screen_; }
  TA2Control* FocusedControl() override { return focus_; }
  void SetFocusedControl(TA2Control* aControl) override;
  void OpenPopup(TA2Popup* aPopup) override;
  void ClosePopup(TA2Popup* aPopup) override;
  bool ShowEditMenu(TA2Edit& aEdit, plat::Point aSurfacePoint) override;
  void Forget(TA2Control* aControl) override;

 private:
  std::vector<TA2Form*> InputForms() const;
  void MouseDown(const plat::Event& e);
  void MouseMove(const plat::Event& e);
  void MouseUp(const plat::Event& e);
  void KeyDown(const plat::Event& e);
  void Text(const plat::Event& e);
  void UpdateHover(int x, int y);
  void UpdateTextInput();
  plat::Point Local(const TA2Control* c, int x, int y) const;

  plat::Clipboard* clipboard_;
  std::function<std::uint32_t()> clock_;
  plat::Point screen_;
  std::vector<TA2Form*> forms_;
  TA2Control* focus_ = nullptr;
  TA2Control* capture_ = nullptr;
  TA2Form* captureForm_ = nullptr;
  TA2Control* hover_ = nullptr;
  TA2Popup* popup_ = nullptr;
  bool popupCapture_ = false;
  std::unique_ptr<TScaledEditPopup> editMenu_;
  TFullscreenView* view_ = nullptr;
  plat::Point lastMouse_;
  TGameHintTracker hints_;
  bool textInputOn_ = false;
  TRect textRect_;
};

}  // namespace client
