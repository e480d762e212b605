// A small borderless window that shows one 32-bit picture scaled (linear filtering) over its
// whole client area: all the updater needs from the window system. Events come back as
// plain records; the caller runs its own loop and timers.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The monitor under the mouse (the primary one when the mouse is nowhere), its bounds and
// its work area; nullopt when no display is available.
struct MonitorRects {
  ScreenRect bounds;
  ScreenRect workArea;
};
std::optional<MonitorRects> MonitorUnderMouse();

struct WindowEvent {
  enum class Kind { None, CloseRequest, MouseMove, MouseUp, Exposed };
  Kind kind = Kind::None;
  int x = 0, y = 0;  // window coordinates for mouse events
};

// Pixels are 0xAARRGGBB, row-major, top row first.
struct Picture32 {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

class UpdaterWindow {
 public:
  UpdaterWindow();
  ~UpdaterWindow();
  UpdaterWindow(const UpdaterWindow&) = delete;
  UpdaterWindow& operator=(const UpdaterWindow&) = delete;

  // False (with the reason) when no window can be made, for instance without a display.
  bool Create(const std::string& title, const ScreenRect& placement, std::string* error);
  void Close();
  bool IsOpen() const;
  int Width() const;
  int Height() const;

  // Waits at most timeoutMs for one event.
  WindowEvent WaitEvent(int timeoutMs);
  void Present(const Picture32& picture);
  // A colour cursor for this window; false when the system refuses it.
  bool SetCursor(const Picture32& image, int hotX, int hotY);
  void ResetCursor();
  // The system's message box owned by this window, with one OK button.
  void ShowError(const std::string& caption, const std::string& text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
