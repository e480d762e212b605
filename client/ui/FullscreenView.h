// The scaled view: shows the 640x480 back screen picture in whatever size the main window has,
// keeping its shape (black bars where the window is wider or taller), and maps window pixels
// back to surface pixels for the mouse, the caret of the input method, hints and cursors.
// In windowed mode the client area inside the game's own caption bar and 1-pixel frame is
// exactly the chosen size; the caption is drawn at the window's resolution above it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/image/A2Img.h"
#include "platform/ScaledCursor.h"
#include "platform/Window.h"

namespace client {

// The frame around a captioned window, in window pixels.
inline constexpr int ViewFrame = 1;

// The client area of a captioned window: 1 pixel in from the left, right and bottom, below a
// caption band of the client's caption height. Empty when the window is too small for one.
plat::Rect CaptionedClientArea(plat::Point windowPixels);

// Window pixels to surface pixels and back for one window size; pure, so every size is testable.
class TViewTransform {
 public:
  // captioned: the window shows the drawn caption bar and frame around the surface.
  TViewTransform(plat::Point windowPixels, int surfaceW, int surfaceH, bool captioned);

  // Outside the surface (bars, caption, frame) the result lies outside 0..SW-1 / 0..SH-1.
  plat::Point ViewToSurface(plat::Point p) const;
  plat::Point SurfaceToView(plat::Point p) const;
  plat::Point ViewToSurfaceSize(int w, int h) const;
  // A length in surface pixels at the view's scale (fonts, cursors, hint offsets); n itself
  // for an empty window.
  int ScaledValue(int n) const;
  bool InsideSurface(plat::Point view) const;
  // The window rows above the client area (the drawn caption band); 0 without a caption.
  int CaptionBand() const { return clientArea_.y; }
  // Where the picture is fitted: the client area inside caption and frame, else the window.
  const plat::Rect& ClientArea() const { return clientArea_; }
  // The surface's rectangle in the window.
  plat::Rect SurfaceRect() const;
  // The scale height of what is laid out in 640x480 units and drawn at the window's resolution
  // (the edit menu): min(height, width * 480 / 640) of the surface's rectangle, at least 1.
  int ScaleHeight() const;

  const plat::PictureTransform& Picture() const { return picture_; }
  int PictureW() const { return picture_.pictureW; }
  int PictureH() const { return picture_.pictureH; }
  bool Captioned() const { return captioned_; }

 private:
  plat::PictureTransform picture_;
  plat::Rect clientArea_;
  int surfaceW_, surfaceH_;
  bool captioned_;
};

// Window layers of the view, drawn in this order above the picture.
inline constexpr int ViewCaptionLayer = 5;  // the drawn caption bar in windowed mode
inline constexpr int ViewPopupLayer = 10;   // the open drop-down list or edit menu
inline constexpr int ViewHintLayer = 20;
inline constexpr int ViewModalLayer = 30;  // a modal message box

// Something over the picture that takes the mouse in window pixels before anything else (the
// edit menu while it is open, as a tracked popup menu does).
class TWindowMouseTarget {
 public:
  virtual ~TWindowMouseTarget() = default;
  // True when the event was used.
  virtual bool WindowMouse(const plat::Event& aEvent) = 0;
  // The view is going away while this is its target.
  virtual void ViewGone() {}
  // The window changes size or loses the focus: close.
  virtual void CancelMouse() {}
};

class TFullscreenView;

// A popup that can show itself at the view's scale; false when it cannot (it is then drawn into
// the picture instead).
class TScaledPopup {
 public:
  virtual ~TScaledPopup() = default;
  virtual bool PostScaled(TFullscreenView& aView) = 0;
};

// What the view last handed the window for one layer, so unchanged pixels are not rebuilt.
struct TViewLayerCache {
  const void* owner = nullptr;
  std::uint64_t revision = 0;
  plat::Rect dest;
  std::vector<std::uint32_t> argb;
  bool uploaded = false;
};

class TFullscreenView {
 public:
  // The window is not owned and outlives the view.
  explicit TFullscreenView(plat::Window& window, int surfaceW = 640, int surfaceH = 480);
  ~TFullscreenView();
  TFullscreenView(const TFullscreenView&) = delete;
  TFullscreenView& operator=(const TFullscreenView&) = delete;

  // The frame loop's picture for the next paint; the first-paint callback runs once after the
  // next successful paint when asked for.
  void SetSceneImage(const TA2Image* image, bool notifyFirstPaint);
  // Presents the picture (with the caption bar in windowed mode); false when nothing was shown.
  bool Paint();
  std::function<void()> OnFirstPaint;

  // Windowed mode draws the caption bar with this text.
  void SetCaptioned(bool on);
  bool Captioned() const { return captioned_; }
  void SetCaptionText(std::u16string text) { captionText_ = std::move(text); }
  // The scene picture's edges are smoothed before it is stretched (on from the start; set again
  // by a size change or a toggle).
  void SetSmoothing(bool on) { smoothing_ = on; }
  bool Smoothing() const { return smoothing_; }

  TViewTransform Transform() const;
  plat::Point WindowPixels() const { return window_.PixelSize(); }
  plat::Point ViewToSurface(plat::Point p) const { return Transform().ViewToSurface(p); }
  int ScaledValue(int n) const { return Transform().ScaledValue(n); }

  // A window mouse event with its point turned into surface pixels; nullopt when the view has
  // no picture or an empty client area (nothing is forwarded then).
  std::optional<plat::Event> ToSurface(const plat::Event& e) const;
  // The pointer's last window position seen by ToSurface; none before the first.
  std::optional<plat::Point> Pointer() const { return pointer_; }

  // Something the forms show at the window's resolution this frame, drawn 1:1 above the picture.
  // Posted while the forms paint; CommitLayers (at the frame's present) makes the posted set the
  // shown one, so what is not posted again disappears. The pixels (dest.w * dest.h, 0xAARRGGBB)
  // are asked for only when the owner, its revision or the rectangle changed.
  void PostLayer(int id, const void* owner, std::uint64_t revision, const plat::Rect& dest,
                 const std::function<std::vector<std::uint32_t>()>& pixels);
  void CommitLayers();
  // The layers shown by the next paint, lowest first.
  std::vector<int> ShownLayers() const { return shown_; }

  // A modal box at the window's resolution above everything else. While it is up the other
  // layers are taken down (and kept for afterwards). The pixels are asked for only when the
  // owner, its revision or the size changed: a box that is only moved is handed over again as is.
  void SetModalLayer(const void* owner, std::uint64_t revision, const plat::Rect& dest,
                     const std::function<std::vector<std::uint32_t>()>& pixels);
  void ClearModalLayer();
  bool ModalUp() const { return modal_.has_value(); }

  // Window-pixel mouse events go to this target first (null: none).
  void SetMouseTarget(TWindowMouseTarget* target) { mouseTarget_ = target; }
  TWindowMouseTarget* MouseTarget() const { return mouseTarget_; }
  // True when the target used the event.
  bool RouteWindowMouse(const plat::Event& e);
  // Closes the target (before a size change, on focus loss).
  void CancelMouseTarget() {
    if (mouseTarget_) mouseTarget_->CancelMouse();
  }

  // Text input runs only while an edit has the focus; the caret (surface pixels) places the
  // input method's candidate list.
  void SetTextFocus(bool editFocused, const TRect& caret);

  // The cursor shape for the pointer's control, drawn at the view's scale (the system's own
  // cursor when a scaled one cannot be made).
  void SetCursorShape(plat::Cursor cursor);
  // The shape drawn in a cell of the given pixels (32 unscaled), for a size the caller chose.
  void SetCursorCell(plat::Cursor cursor, int cellPixels);
  plat::Cursor CursorShape() const { return cursor_; }
  // The pixel size a cursor of `base` pixels is drawn at: scaled, the I-beam at most 4/3 of it.
  int ScaledCursorSize(plat::Cursor cursor, int base) const;

  const TA2Image* SceneImage() const { return image_; }

 private:
  void SyncLayers();
  void SyncCaption(const TViewTransform& aTransform);

  plat::Window& window_;
  int surfaceW_, surfaceH_;
  const TA2Image* image_ = nullptr;
  bool firstPaintPending_ = false;
  bool captioned_ = false;
  bool smoothing_ = true;
  std::u16string captionText_, stripText_;
  TA2Image captionStrip_;
  TA2Image smoothed_, smoothedFrom_;
  TViewLayerCache caption_;
  std::optional<TViewLayerCache> modal_;
  plat::Cursor cursor_ = plat::Cursor::Arrow;
  int cursorSize_ = 0;
  std::unique_ptr<plat::ScaledCursors> cursors_;
  mutable std::optional<plat::Point> pointer_;
  std::map<int, TViewLayerCache> layers_;
  std::vector<int> posted_, shown_;
  TWindowMouseTarget* mouseTarget_ = nullptr;
};

// The view the game windows are shown in (the main form's), for popups and hints that draw at
// its scale; null while there is none. A view clears it when it goes.
TFullscreenView* ActiveView();
void SetActiveView(TFullscreenView* view);

}  // namespace client
