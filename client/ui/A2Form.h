// The surface a game window is composed on and the base of every control painted onto it.
// A game window owns one TA2Form; the form owns its controls, paints them onto its 16-bit
// surface once per frame and puts the surface on the back screen at the window's position.
// Input reaches the controls through TA2Input (A2Input.h), which knows nothing of the main form.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/image/A2Img.h"
#include "platform/Window.h"

namespace plat {
class Clipboard;
}  // namespace plat

namespace client {

enum class TShowMethod { FSM_NONE, FSM_DITHER, FSM_DARKEN };
enum class TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };
enum class TDrawItemState { TIS_None, TIS_Select, TIS_Over };
enum class TDrawScrollState {
  TSS_None,
  TSS_TopMoving,
  TSS_BottomMoving,
  TSS_TrackMoving,
  TSS_TopClick,
  TSS_BottomClick,
  TSS_TrackClick
};
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TTextLayout { tlTop, tlCenter, tlBottom };

// Lines clipped to the picture (a line may end on the last column or row).
inline void DrawHLine(TA2Image& aImage, int x, int y, std::uint16_t aColor, int aLength) {
  aImage.FillRect({x, y, x + aLength, y + 1}, aColor);
}
inline void DrawVLine(TA2Image& aImage, int x, int y, std::uint16_t aColor, int aLength) {
  aImage.FillRect({x, y, x + 1, y + aLength}, aColor);
}

class TA2Form;
class TA2Control;
class TA2Edit;

using TOnAdxPaint = std::function<void(TA2Image& aAnsImage)>;
using TOnAdxDraw = std::function<void(TA2Control& aSender, TA2Image& aSurface, const TRect& aRect)>;
using TOnAdxDrawItem = std::function<void(TA2Image& aSurface, int aIndex, const std::string& aStr,
                                          const TRect& aRect, TDrawItemState aState)>;
using TOnAdxScrollDraw = std::function<void(TA2Image& aSurface, const TRect& aRect, TDrawScrollState aState)>;

using TNotifyEvent = std::function<void(TA2Control& aSender)>;
using TMouseEvent =
    std::function<void(TA2Control& aSender, plat::MouseButton aButton, std::uint8_t aMods, int x, int y)>;
using TMouseMoveEvent = std::function<void(TA2Control& aSender, std::uint8_t aMods, int x, int y)>;
// Set aKey to 0 to stop the key.
using TKeyEvent = std::function<void(TA2Control& aSender, std::uint16_t& aKey, std::uint8_t aMods)>;
// A typed character in the game code page (one or two bytes); clear it to drop the character.
using TKeyPressEvent = std::function<void(TA2Control& aSender, std::string& aChar)>;

// Something drawn above every form while it is open (a drop-down list, the edit menu); it gets
// the mouse first. Coordinates are surface pixels.
class TA2Popup {
 public:
  virtual ~TA2Popup() = default;
  virtual TRect Bounds() const = 0;
  virtual void Paint(TA2Image& aTarget) = 0;
  virtual void MouseDown(plat::MouseButton aButton, int x, int y) = 0;
  virtual void MouseMove(int x, int y) = 0;
  virtual void MouseUp(plat::MouseButton aButton, int x, int y) = 0;
  virtual void MouseWheel(int aDelta) = 0;
  // True when the key was used.
  virtual bool KeyDown(std::uint16_t aKey, std::uint8_t aMods) = 0;
  // The popup was closed from outside (a click elsewhere, focus change).
  virtual void Dismissed() = 0;
  // The control it belongs to: the popup closes when that control goes.
  virtual const TA2Control* Owner() const = 0;
};

// What the window system gives a form and its controls.
class TA2FormHost {
 public:
  virtual ~TA2FormHost() = default;
  virtual plat::Clipboard* Clipboard() = 0;  // may be null
  virtual std::uint32_t NowMs() = 0;         // monotonic milliseconds
  virtual plat::Point ScreenSize() = 0;      // the picture the forms are drawn on
  virtual TA2Control* FocusedControl() = 0;
  virtual void SetFocusedControl(TA2Control* aControl) = 0;
  // At most one popup is open; opening another dismisses the first.
  virtual void OpenPopup(TA2Popup* aPopup) = 0;
  virtual void ClosePopup(TA2Popup* aPopup) = 0;
  // The edit's context menu; false when none could be shown.
  virtual bool ShowEditMenu(TA2Edit& aEdit, plat::Point aSurfacePoint) = 0;
  // Called by a form or control that is going away.
  virtual void Forget(TA2Control* aControl) = 0;
};

class TA2Control {
 public:
  TA2Control() = default;
  virtual ~TA2Control();
  TA2Control(const TA2Control&) = delete;
  TA2Control& operator=(const TA2Control&) = delete;

  std::string Name;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::string Hint;       // game code page
  bool ShowHint = false;  // the hint window shows Hint after a pause
  int Tag = 0;
  bool TabStop = false;

  TA2Form* ADXForm = nullptr;    // the form whose surface it paints on (not owned)
  TA2Control* Parent = nullptr;  // a container between it and the form; null: the form

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool aVisible);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool aEnabled);
  void SetBounds(int aLeft, int aTop, int aWidth, int aHeight);

  // Visible, with every container between it and the form visible too.
  bool Showing() const;
  // Left/Top plus those of its containers: the top-left corner on the form's surface.
  plat::Point SurfaceOrigin() const;
  TRect SurfaceRect() const;
  bool MouseInside() const { return mouseInside_; }
  bool Focused() const;
  TA2FormHost* Host() const;

  virtual void AdxPaint() {}
  virtual bool CanFocus() const { return false; }
  virtual plat::Cursor CursorShape() const { return plat::Cursor::Arrow; }
  virtual bool WantsTextInput() const { return false; }
  // The caret on the surface for the input method's candidate list; empty when none.
  virtual TRect CaretRect() const { return {}; }

  // Input, in the control's own client coordinates. The defaults fire the events.
  virtual void MouseDown(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, int aClicks);
  virtual void MouseMove(std::uint8_t aMods, int x, int y, bool aCaptured);
  virtual void MouseUp(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, bool aInside);
  virtual void MouseWheel(int aDelta, std::uint8_t aMods);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual void KeyDown(std::uint16_t& aKey, std::uint8_t aMods);
  virtual void TextInput(const std::string& aGameBytes);
  virtual void DoEnter();
  virtual void DoExit();
  virtual void Tick() {}  // once per frame: caret blinking

  TNotifyEvent OnClick, OnDblClick, OnEnter, OnExit, OnChange, OnMouseEnter, OnMouseLeave;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;

 protected:
  // Paints only when the control may appear: with a form and a surface, showing.
  bool CanPaint() const;
  TA2Image* Surface() const;
  void Repaint();  // AdxPaint now when the form is shown (caption setters)
  bool clicked_ = false;

 private:
  bool visible_ = true;
  bool enabled_ = true;
  bool mouseInside_ = false;
};

class TA2Form {
 public:
  TA2Form();
  ~TA2Form();
  TA2Form(const TA2Form&) = delete;
  TA2Form& operator=(const TA2Form&) = delete;

  // The owner window's place on the back screen and its size.
  int Left = 0, Top = 0, Width = 640, Height = 480;
  std::uint32_t Color = 0;  // low 16 bits: the RGB555 fill
  TOnAdxPaint OnAdxPaint, OnAdxPaintStart;
  std::string ImageFileName, UpBoxFileName, DownBoxFileName, LeftBoxFileName, RightBoxFileName;
  TShowMethod ShowMethod = TShowMethod::FSM_NONE;
  bool TransParent = false;

  // Owner-level input: the owner window's own handlers (clicks that hit no control, and key
  // preview when KeyPreview is set).
  std::function<void(plat::MouseButton aButton, std::uint8_t aMods, int x, int y)> OnMouseDown, OnMouseUp;
  std::function<void(std::uint8_t aMods, int x, int y)> OnMouseMove;
  std::function<void(std::uint16_t& aKey, std::uint8_t aMods)> OnKeyDown;
  bool KeyPreview = false;
  bool Enabled = true;

  // Creates a control on this form; the form owns it and paints it in creation order.
  template <typename T, typename... Args>
  T* Add(Args&&... aArgs) {
    auto c = std::make_unique<T>(std::forward<Args>(aArgs)...);
    T* raw = c.get();
    raw->ADXForm = this;
    owned_.push_back(std::move(c));
    return raw;
  }
  const std::vector<std::unique_ptr<TA2Control>>& Controls() const { return owned_; }

  // After the owner set its size and file names: up box, surface, background image.
  // Throws the BMP loader's error for a missing up box image.
  void Loaded();
  void SetBackBitmap(const TBitmapView* aBitmap);
  // A background that cannot be read (missing file, damaged pack) leaves the surface in Color.
  void LoadBackImage(const std::string& aFileName);
  void SetBackImage(const TA2Image* aImage);  // a copy; null clears it

  // The owner window was shown or hidden.
  void FormShown();
  void FormHidden();
  bool Shown() const { return shown_; }
  int FadeLevel() const { return fadeLevel_; }
  // Something to draw this frame: shown, or still fading out.
  bool Drawing() const { return shown_ || fadeLevel_ != 4; }

  void PaintControls();
  void DrawToSurface(TA2Image& aTarget);
  void SetHintText(int x, int y, const std::string& aText);
  const std::string& HintText() const { return hintText_; }

  TA2Image& Surface() { return surface_; }
  const TA2Image& BackImage() const { return backImage_; }
  const TA2Image* UpBoxImage() const { return upBoxImage_.get(); }

  TA2FormHost* Host = nullptr;  // set by the input router when the form is attached

  // Front-most control at a surface point that is showing and enabled (containers last).
  TA2Control* ControlAt(int x, int y) const;
  // The next control that takes the focus by Tab, after aFrom (null: the first).
  TA2Control* NextTabStop(const TA2Control* aFrom, bool aBackwards) const;

 private:
  void Refill();

  std::vector<std::unique_ptr<TA2Control>> owned_;
  TA2Image surface_;
  TA2Image backImage_;
  std::unique_ptr<TA2Image> upBoxImage_;
  bool shown_ = false;
  int fadeLevel_ = 4;
  std::string hintText_;
  int hintX_ = 0, hintY_ = 0;
};

// A window's background picture, or an empty picture when the file or the bitmap pack cannot
// give it: such windows go on without their picture.
TA2Image LoadFormPicture(const std::string& aFileName);

}  // namespace client
