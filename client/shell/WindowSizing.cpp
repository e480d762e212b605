/*
 * Keeps the window's size, caption strip and full-screen state together. Sizes from the command,
 * the step function or the configuration end in SetWindowed, which fits them to the usable screen
 * area and centres the window. stored_ holds the requested size and client_ the fitted one, while
 * fromPlayer_ decides whether leaving full screen restores stored_ or picks a size for the
 * monitor. OnBeforeChange and OnChanged bracket a change made after the start.
 */
#include "client/shell/WindowSizing.h"

#include <string>

#include "client/ui/GameMessageBox.h"

namespace client {
namespace {

constexpr char16_t kSizeCaption[] = u"視窗大小";

// Each byte becomes one UTF-16 unit, which is correct only for ASCII.
std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

TWindowSizing::TWindowSizing(plat::Window& window, TClientConfig& config, TGameBox box)
    : ShowMessage([box](const std::u16string& caption, const std::u16string& text) {
        box.Show(text, caption, MB_OK | MB_ICONINFORMATION);
      }),
      window_(window),
      config_(config) {}

bool TWindowSizing::RunWindowSizeCommand(std::u16string_view line) {
  TClientSize size;
  const int result = ParseWindowSizeCommand(line, size);
  // 0 means the line is not this command and is left to the caller. Any other result counts as
  // handled, even when the size is refused: 1 shows the usage, and a parsed size must still fit
  // the screen.
  if (result == 0) return false;
  if (result == 1) {
    if (ShowMessage) ShowMessage(kSizeCaption, u"用法：/windowsize 寬度x高度（至少 640x360）");
  } else if (!Fits(size, MaxClient())) {
    if (ShowMessage) ShowMessage(kSizeCaption, u"視窗超出螢幕可用範圍，請輸入更小的尺寸。");
  } else {
    ApplyWindowSize(size);
  }
  return true;
}

TClientSize TWindowSizing::WorkArea() const {
  const plat::Rect r = window_.DisplayUsableBounds();
  return {r.w, r.h};
}

void TWindowSizing::Start(bool windowed) {
  TClientSize size;
  fromPlayer_ = ParseConfiguredWindowSize(Widen(config_.WindowSizeText()), size);
  stored_ = fromPlayer_ ? size : DefaultWindowSize;
  // Done even when starting in full screen, so that client_ and the caption height hold windowed
  // values first.
  SetWindowed(stored_);
  viewReady_ = true;
  if (!windowed && !fullScreen_) ToggleFullScreen();
  Changed();
}

void TWindowSizing::ApplyWindowSize(TClientSize size, bool fromPlayer) {
  stored_ = size;
  // Once set, this stays set: the false passed when full screen is left does not clear it.
  fromPlayer_ |= fromPlayer;
  config_.WriteWindowSize(size.Width, size.Height);
  // In full screen the size is only recorded and saved; the window itself stays as it is.
  if (fullScreen_) return;
  // Leaving full screen applies its size inside the toggle, which does the rest once.
  if (toggling_) {
    SetWindowed(size);
    return;
  }
  if (OnBeforeChange) OnBeforeChange();
  SetWindowed(size);
  Changed();
}

void TWindowSizing::StepWindowSize(int direction) {
  if (fullScreen_ || toggling_ || !viewReady_) return;
  // The prefix reaches the free function, which the member of the same name hides. Getting the
  // same size back means there is no further step.
  const TClientSize next = client::StepWindowSize(client_, direction, MaxClient());
  if (next == client_) return;
  ApplyWindowSize(next);
}

void TWindowSizing::ToggleFullScreen() {
  if (toggling_) return;
  toggling_ = true;
  if (OnBeforeChange) OnBeforeChange();
  if (!fullScreen_) {
    captionHeight_ = 0;
    window_.SetDragBand(0);
    // The window covers the whole monitor even where no window manager carries out the
    // full-screen request.
    const plat::Rect monitor = window_.DisplayBounds();
    if (monitor.w > 0 && monitor.h > 0) {
      window_.SetPosition(monitor.x, monitor.y);
      window_.SetSize(monitor.w, monitor.h);
    }
    window_.SetFullScreen(true);
    fullScreen_ = true;
  } else {
    window_.SetFullScreen(false);
    // Cleared before ApplyWindowSize, which would otherwise return at its full-screen test without
    // resizing the window.
    fullScreen_ = false;
    const plat::Rect monitor = window_.DisplayBounds();
    const TClientSize size =
        fromPlayer_ ? stored_ : WindowSizeForMonitor({monitor.w, monitor.h}, MaxClient());
    ApplyWindowSize(size, false);
  }
  toggling_ = false;
  Changed();
}

void TWindowSizing::SetWindowed(TClientSize size) {
  const TClientSize fit = FitSize(size, MaxClient());
  client_ = fit;
  captionHeight_ = client::CaptionHeight(fit);
  // Adds two columns and, besides the caption, one row: a 1280x720 client with a caption of 30
  // gives a window of 1282x751.
  const int w = fit.Width + 2, h = fit.Height + captionHeight_ + 1;
  const plat::Rect work = window_.DisplayUsableBounds();
  window_.SetBordered(false);
  window_.SetSize(w, h);
  window_.SetPosition(work.x + (work.w - w) / 2, work.y + (work.h - h) / 2);
  // The drawn caption drags the window; the band is in drawable pixels.
  const plat::Point s = window_.Size(), px = window_.PixelSize();
  // Scales the caption from window units to pixels: 30 in a window 751 high with 1502 pixel rows
  // gives 60. A height of 0 would divide by zero, so the caption is then used unscaled.
  window_.SetDragBand(s.y > 0 ? captionHeight_ * px.y / s.y : captionHeight_);
  // Boxes opened later are placed over the window as it is now.
  RecordDialogArea(window_);
}

void TWindowSizing::Changed() {
  if (OnChanged) OnChanged();
}

}  // namespace client
