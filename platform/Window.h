// The one game window: shows the 16-bit game picture scaled into the window and turns the
// system's input into our own event types, so that game code never sees SDL.
// All coordinates are window pixels (the drawable size, which differs from the window's
// screen size on high-DPI displays), except SetSize/SetPosition and display bounds, which
// are in the desktop's screen units.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Png.h"

namespace plat {

class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool Contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  bool operator==(const Rect&) const = default;
};

// Where a picture lands in a window and how points map between the two.
struct PictureTransform {
  Rect dest;  // the picture's place in the window; outside it the window is black
  int pictureW = 0;
  int pictureH = 0;
  // (p - dest origin) * picture size / dest size, rounded down; points in the black bars map
  // outside the picture (negative or beyond its size). An empty dest maps everything to 0,0.
  Point WindowToPicture(Point p) const;
  // dest origin + picture point * dest size / picture size, rounded half away from zero.
  Point PictureToWindow(Point p) const;
};
// keepAspect: the largest rectangle of the picture's shape, centred (bars left/right or
// top/bottom, split evenly with the odd pixel on the right/bottom). Otherwise the whole window.
PictureTransform FitPicture(int windowW, int windowH, int pictureW, int pictureH, bool keepAspect);
// The same within a part of the window; an empty area is the whole window.
PictureTransform FitPictureInto(const Rect& area, int windowW, int windowH, int pictureW, int pictureH,
                                bool keepAspect);

// Windows virtual-key values, so key handling reads as the game's rules are written.
namespace vk {
constexpr std::uint16_t Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
                        Pause = 0x13, Capital = 0x14, Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22,
                        End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
                        Snapshot = 0x2C, Insert = 0x2D, Delete = 0x2E, Numpad0 = 0x60, Multiply = 0x6A,
                        Add = 0x6B, Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F, F1 = 0x70, F12 = 0x7B,
                        OemSemicolon = 0xBA, OemPlus = 0xBB, OemComma = 0xBC, OemMinus = 0xBD,
                        OemPeriod = 0xBE, OemSlash = 0xBF, OemTilde = 0xC0, OemOpenBracket = 0xDB,
                        OemBackslash = 0xDC, OemCloseBracket = 0xDD, OemQuote = 0xDE;
// '0'-'9' and 'A'-'Z' are their ASCII values; F1 + n is function key n + 1; Numpad0 + n digit n.
}  // namespace vk

enum Modifier : std::uint8_t { kModShift = 1, kModCtrl = 2, kModAlt = 4 };
enum class MouseButton : std::uint8_t { None, Left, Middle, Right };
enum class Cursor : std::uint8_t { Arrow, IBeam, Hand };

enum class EventType {
  KeyDown,      // vk, mods, repeat
  KeyUp,        // vk, mods
  TextInput,    // text: committed UTF-8 text
  TextEditing,  // text: UTF-8 composition (empty when it ends); editStart/editLength: selection in characters
  MouseMove,    // x, y, mods
  MouseDown,    // x, y, button, clicks (2 for a double click), mods
  MouseUp,      // x, y, button, mods
  MouseWheel,   // x, y (pointer), wheel: 120 per notch, positive away from the user
  Resized,      // width, height: new drawable size
  Exposed,      // the window needs a repaint
  FocusGained,
  FocusLost,
  Minimized,
  Restored,
  Quit,  // close button or system quit request
};

struct Event {
  EventType type = EventType::Quit;
  std::uint16_t vk = 0;
  std::uint8_t mods = 0;
  bool repeat = false;
  std::string text;
  int editStart = 0;
  int editLength = 0;
  int x = 0;
  int y = 0;
  MouseButton button = MouseButton::None;
  int clicks = 0;
  int wheel = 0;
  int width = 0;
  int height = 0;
};

// A small picture drawn 1:1 above the scaled game picture, at window pixels: what must look
// sharp at the window's resolution (a hint, a menu) without stretching the whole picture.
struct Layer {
  Rect dest;                        // window pixels; argb holds dest.w * dest.h values, rows top first
  std::vector<std::uint32_t> argb;  // 0xAARRGGBB, straight alpha: 0 shows the picture, 255 covers it
};

// What a layer over a picture looks like where it is drawn (also the reference the tests use):
// each channel (src * a + dst * (255 - a) + 127) / 255. dst is 0x00RRGGBB.
std::uint32_t BlendLayerPixel(std::uint32_t dst, std::uint32_t argb);

struct WindowOptions {
  std::string caption;  // UTF-8
  int width = 640;      // screen units
  int height = 480;
  bool fullScreen = false;  // borderless, covering the whole display
  bool bordered = true;     // false: the game draws its own caption (see SetDragBand)
  bool keepAspect = true;
};

class Window {
 public:
  // The SDL window (video subsystem initialised as needed). Throws WindowError when no window
  // can be made.
  static std::unique_ptr<Window> Create(const WindowOptions& options);
  virtual ~Window() = default;

  // Shows a picture of 0RRRRRGGGGGBBBBB pixels (pitch in 16-bit words) scaled with linear
  // filtering into the picture area (FitPictureInto); the rest of the window is black. False
  // when drawing failed. The same picture in an unchanged window is not drawn again.
  virtual bool Present(const std::uint16_t* rgb555, int width, int height, int pitchWords) = 0;
  // Everything that happened since the last call, oldest first.
  virtual std::vector<Event> PollEvents() = 0;

  // Layers are drawn after the picture by every Present (and Capture), lowest id first, until
  // removed; setting an id again replaces it. False (and nothing kept) when the rectangle is
  // empty or the pixel count does not match it. Parts outside the window are cut off.
  virtual bool SetLayer(int id, const Layer& layer) = 0;
  virtual void RemoveLayer(int id) = 0;
  virtual std::vector<int> LayerIds() const = 0;

  virtual void SetKeepAspect(bool keep) = 0;
  virtual bool KeepAspect() const = 0;
  // The part of the window (window pixels) the picture is fitted into, so that a frame and a
  // caption drawn around it keep their own pixels; empty: the whole window.
  virtual void SetPictureArea(const Rect& area) = 0;
  virtual Rect PictureArea() const = 0;
  // The transform of the last presented picture for the current window size.
  virtual PictureTransform Transform() const = 0;

  virtual void SetFullScreen(bool on) = 0;
  virtual bool IsFullScreen() const = 0;
  virtual void SetBordered(bool on) = 0;
  // In a borderless window the top `pixels` rows drag the window (the game's own caption); 0: none.
  virtual void SetDragBand(int pixels) = 0;
  virtual void SetSize(int width, int height) = 0;  // screen units, windowed mode
  virtual Point Size() const = 0;                   // screen units
  virtual Point PixelSize() const = 0;              // drawable pixels
  virtual void SetPosition(int x, int y) = 0;
  virtual Point Position() const = 0;
  virtual void SetCaption(const std::string& utf8) = 0;
  virtual std::string Caption() const = 0;
  virtual bool HasFocus() const = 0;
  virtual bool IsMinimized() const = 0;
  // The display the window is on: whole area and the part not taken by panels and docks.
  virtual Rect DisplayBounds() const = 0;
  virtual Rect DisplayUsableBounds() const = 0;

  virtual void SetCursor(Cursor cursor) = 0;
  // TextInput and TextEditing events come only between StartTextInput and StopTextInput
  // (off at creation): start it while a text field has the focus.
  virtual void StartTextInput() = 0;
  virtual void StopTextInput() = 0;
  virtual bool TextInputActive() const = 0;
  // Where the caret is, so that the input method puts its candidate list beside it (window pixels).
  virtual void SetTextInputRect(const Rect& caret) = 0;
  virtual std::uint8_t CurrentModifiers() const = 0;

  virtual void SetClipboardText(const std::string& utf8) = 0;
  virtual std::string ClipboardText() const = 0;

  // The window's current content as RGBA (what the last Present drew).
  virtual Png::RgbaImage Capture() const = 0;
};

// A window without a display for tests: Present keeps the picture in memory, events come
// from PushEvent, and every setting is remembered.
class NullWindow final : public Window {
 public:
  explicit NullWindow(const WindowOptions& options = {});

  void PushEvent(const Event& e) { events_.push_back(e); }
  void SetDisplay(const Rect& bounds, const Rect& usable) {
    display_ = bounds;
    usable_ = usable;
  }
  // The last picture presented, tightly packed, and how many were presented.
  const std::vector<std::uint16_t>& LastPicture() const { return picture_; }
  Point LastPictureSize() const { return pictureSize_; }
  int PresentCount() const { return presents_; }
  Cursor CurrentCursor() const { return cursor_; }
  Rect TextInputRect() const { return textRect_; }
  int DragBand() const { return dragBand_; }
  bool Bordered() const { return bordered_; }
  // Focus and minimised state as the tests want them (no events are made).
  void SetFocus(bool on) { focus_ = on; }
  void SetMinimized(bool on) { minimized_ = on; }

  // The layer kept under an id; null when there is none.
  const Layer* FindLayer(int id) const;

  bool Present(const std::uint16_t* rgb555, int width, int height, int pitchWords) override;
  std::vector<Event> PollEvents() override;
  bool SetLayer(int id, const Layer& layer) override;
  void RemoveLayer(int id) override { layers_.erase(id); }
  std::vector<int> LayerIds() const override;
  void SetKeepAspect(bool keep) override { keepAspect_ = keep; }
  bool KeepAspect() const override { return keepAspect_; }
  void SetPictureArea(const Rect& area) override { area_ = area; }
  Rect PictureArea() const override { return area_; }
  PictureTransform Transform() const override;
  void SetFullScreen(bool on) override { fullScreen_ = on; }
  bool IsFullScreen() const override { return fullScreen_; }
  void SetBordered(bool on) override { bordered_ = on; }
  void SetDragBand(int pixels) override { dragBand_ = pixels; }
  void SetSize(int width, int height) override;
  Point Size() const override;
  Point PixelSize() const override { return Size(); }
  void SetPosition(int x, int y) override { position_ = {x, y}; }
  Point Position() const override { return position_; }
  void SetCaption(const std::string& utf8) override { caption_ = utf8; }
  std::string Caption() const override { return caption_; }
  bool HasFocus() const override { return focus_; }
  bool IsMinimized() const override { return minimized_; }
  Rect DisplayBounds() const override { return display_; }
  Rect DisplayUsableBounds() const override { return usable_; }
  void SetCursor(Cursor cursor) override { cursor_ = cursor; }
  void StartTextInput() override { textInput_ = true; }
  void StopTextInput() override { textInput_ = false; }
  bool TextInputActive() const override { return textInput_; }
  void SetTextInputRect(const Rect& caret) override { textRect_ = caret; }
  std::uint8_t CurrentModifiers() const override { return 0; }
  void SetClipboardText(const std::string& utf8) override { clipboard_ = utf8; }
  std::string ClipboardText() const override { return clipboard_; }
  Png::RgbaImage Capture() const override;

 private:
  std::vector<Event> events_;
  std::map<int, Layer> layers_;
  std::vector<std::uint16_t> picture_;
  Point pictureSize_;
  int presents_ = 0;
  bool keepAspect_;
  Rect area_;
  bool fullScreen_;
  bool bordered_;
  int dragBand_ = 0;
  Point size_;
  Point position_;
  std::string caption_;
  Rect display_{0, 0, 1920, 1080};
  Rect usable_{0, 0, 1920, 1040};
  Cursor cursor_ = Cursor::Arrow;
  bool textInput_ = false;
  Rect textRect_;
  std::string clipboard_;
  bool focus_ = true;
  bool minimized_ = false;
};

}  // namespace plat
