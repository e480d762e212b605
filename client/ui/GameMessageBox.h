// The game's own message box: caption, icon, wrapped (and when long, scrolled) text, OK /
// OK-Cancel / Yes-No buttons and a close cross. It is laid out at 640 x 480 units and drawn at
// the scale of the area it is centred on, its texts sharp above scale 480. It runs modal on the
// caller's event loop through a host; without one the system's message box stands in.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/image/A2Img.h"
#include "client/ui/SupersampledText.h"
#include "platform/Window.h"

namespace client {

// The usual message-box style bits and answers.
constexpr unsigned MB_OK = 0x00, MB_OKCANCEL = 0x01, MB_YESNO = 0x04;
constexpr unsigned MB_ICONERROR = 0x10, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7;

struct TNoticeLayout {
  int W = 0, H = 0;
  int TextHeight = 0;
  int ScrollRange = 0;
  int IconSpace = 0;
  std::u16string Body;                // the text as drawn (rewrapped when it had to be)
  std::vector<std::u16string> Lines;  // Body laid out in the text width
};

// Cuts the text into pieces that fit aWidth (CR and LF kept, at most 128 characters per
// segment) joined by CR LF.
std::u16string RewrapNoticeText(std::u16string_view aText, int aWidth, const TTextWidthFn& aWidthOf);
TNoticeLayout LayoutNotice(std::u16string_view aText, int aIconSpace, const TTextWidthFn& aWidthOf,
                           int aLineHeight);

// The area scaled dialogs centre on, in window pixels: the window's client area when the window
// is shown and at least 300 x 180 (then it is also remembered); nullopt otherwise.
std::optional<TRect> RecordDialogArea(const plat::Window& aWindow);
// The last recorded area; before any, the window's display.
TRect DialogArea(const plat::Window& aWindow);

// The arrow's cell (32 pixels unscaled) enlarged for an area: by its height when the area is
// relatively wider than 640 x 480, else by its width; at least 1.
int ScaledArrowCell(int aWidth, int aHeight);

// The box's placement is checked on creation and again every 120 ms.
class TNoticePlacementTimer {
 public:
  bool Due(std::uint64_t aNowMs);

 private:
  std::optional<std::uint64_t> last_;
};

class TNotice {
 public:
  // Element identifiers.
  static constexpr int kButton1 = 1, kButton2 = 2, kScrollUp = 103, kScrollDown = 104, kClose = 105;

  TNotice(std::u16string aText, std::u16string aCaption, unsigned aType, bool aTraditional,
          plat::FontRenderer* aRenderer = nullptr);

  const TNoticeLayout& Layout() const { return layout_; }
  const std::u16string& Caption() const { return caption_; }
  int ButtonCount() const { return twoButtons_ ? 2 : 1; }
  bool YesNo() const { return (type_ & 0x0F) == MB_YESNO; }
  bool Scrolling() const { return layout_.ScrollRange > 0; }
  int ScrollPos() const { return scroll_; }
  int DefaultButton() const { return default_; }
  std::u16string ButtonCaption(int aId) const;
  const std::string& FaceName() const { return face_; }
  // An element's rectangle inside the box; empty when the box does not have it.
  TRect ElementRect(int aId) const;

  // Centres the box on the area at the area's scale, S = min(height, width * 480 / 640); an
  // area equal to the current one changes nothing (a box the player dragged stays). True when
  // the box was placed anew.
  bool Place(const TRect& aArea);
  // The owner's area when it qualifies; else, only while the box is not placed yet, aFallback.
  bool UpdatePlacement(const std::optional<TRect>& aOwnerArea, const TRect& aFallback);
  plat::Point Position() const { return pos_; }
  const TRect& Area() const { return area_; }
  int ScaleHeight() const { return scale_; }
  // A base length at the box's scale.
  int Scaled(int n) const { return MulDiv(n, scale_, 480); }
  plat::Point ScaledSize() const { return {Scaled(layout_.W), Scaled(layout_.H)}; }

  // 0 while the box runs, else the answer.
  int Result() const { return result_; }
  // Events with mouse positions in the placement's pixels; true when the box used it.
  bool HandleEvent(const plat::Event& aEvent);
  // A command as a button sends it (a click, Enter, or the keyboard's cancel as fromWindow false).
  void Command(int aId, bool aFromButtonWindow);
  void CloseRequest();
  void ScrollBy(int aDelta);

  // The box's base picture (W x H) with the given element pressed (0 none).
  TA2Image Render(int aPressed) const;
  // The base stretched to the scale; above 480 its texts drawn again crisp at that size.
  TRgbBitmap ComposeScaled(int aPressed) const;
  // Draws the box at its position, at its scale, into a picture of window pixels.
  void Paint(TA2Image& aTarget) const;
  // The box as a window layer: its window rectangle and opaque pixels (0xAARRGGBB); the
  // revision changes whenever the pixels do.
  plat::Rect LayerRect() const;
  std::vector<std::uint32_t> LayerPixels() const;
  std::uint64_t Revision() const;

 private:
  int ElementAt(int x, int y) const;  // in scaled box coordinates
  void HandleKey(std::uint16_t aVk);
  void PaintFrame(TA2Image& img, const TRect& r, bool aPushed) const;
  void PaintText(TA2Image& img, const TRect& r, std::u16string_view t, std::uint16_t c, bool centre) const;

  plat::FontRenderer& fr_;
  std::u16string caption_;
  unsigned type_;
  bool traditional_;
  bool twoButtons_;
  std::string face_;
  plat::FontSpec font_;
  TNoticeLayout layout_;
  int scroll_ = 0;
  int default_ = 1;
  int result_ = 0;
  bool placed_ = false;
  TRect area_;
  int scale_ = 480;
  plat::Point pos_;
  int pressed_ = 0;  // element held with the mouse
  int hot_ = 0;      // the held element while the mouse is over it
  bool dragging_ = false;
  plat::Point grab_;
  const TRgbBitmap& Composed() const;
  // The last picture composed and the revision it showed.
  mutable TRgbBitmap cache_{0, 0};
  mutable std::optional<std::uint64_t> cacheKey_;
};

// Runs a notice modal; -1 when it could not be shown.
class TNoticeHost {
 public:
  virtual ~TNoticeHost() = default;
  virtual int RunModal(TNotice& aNotice) = 0;
};

// A modal loop on a window: polls its events (mouse mapped onto the picture), draws the picture
// from aCompose with the box over it and presents, until the box has its answer. A quit request
// counts as closing the box; aIdle waits between frames (null: no wait).
int RunNoticeOnWindow(plat::Window& aWindow, TNotice& aNotice, const std::function<void(TA2Image&)>& aCompose,
                      const std::function<void()>& aIdle, int aWidth = 640, int aHeight = 480);

// Shows the box through the host (null: the system's box) and answers the button chosen.
int ShowNotice(TNoticeHost* aHost, const std::u16string& aText, const std::u16string& aCaption,
               unsigned aType, bool aTraditional);
int ShowNoticeOk(TNoticeHost* aHost, const std::u16string& aText, const std::u16string& aCaption,
                 bool aTraditional);

// The host the game's messages go through (the main window sets it; null: the system's box).
TNoticeHost*& GameMessageHost();
// An empty caption becomes "Eonmark"; traditional captions for code page 950.
int ShowGameMessage(const std::u16string& aText, const std::u16string& aCaption, unsigned aFlags);
int ShowGameMessageBytes(std::string_view aText, std::string_view aCaption, unsigned aFlags);

}  // namespace client
