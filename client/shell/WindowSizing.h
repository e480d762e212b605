// The main window's size: the windowed client size from [WINDOW] Size, the size steps, full
// screen and back, and the drawn caption's height. The size rules themselves are the pure
// functions of GameWindowSizes; this applies them to the real window.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "client/shell/ClientConfig.h"
#include "client/shell/GameBox.h"
#include "client/ui/GameWindowSizes.h"
#include "platform/Window.h"

namespace client {

class TWindowSizing {
 public:
  // Neither is owned; both outlive the sizing. Its messages go to the box (the system's when
  // the box has no host).
  TWindowSizing(plat::Window& window, TClientConfig& config, TGameBox box = TGameBox());

  // After the first show: the configured size (1024x768 when absent or invalid) fitted to the
  // work area and centred, then full screen unless the program was started windowed.
  void Start(bool windowed);
  // Stores the size, writes the configuration and, unless full screen, sizes the window. A size
  // the player chose (command, keys) is kept for leaving full screen.
  void ApplyWindowSize(TClientSize size, bool fromPlayer = true);
  // -1 (Ctrl+Alt+PgUp) or +1 (Ctrl+Alt+PgDn); ignored in full screen, during a toggle and
  // before the view exists.
  void StepWindowSize(int direction);
  void ToggleFullScreen();
  // A chat line tried as "/windowsize W x H" first: false when it is not the command (it goes
  // out as chat); otherwise the line is used up, and a wrong or too large size is explained.
  bool RunWindowSizeCommand(std::u16string_view line);
  // The information box of the command (caption, text); the game's message box by default.
  std::function<void(const std::u16string& caption, const std::u16string& text)> ShowMessage;

  bool FullScreen() const { return fullScreen_; }
  bool SizeFromPlayer() const { return fromPlayer_; }
  TClientSize StoredSize() const { return stored_; }
  // The windowed client size last set on the window.
  TClientSize ClientSize() const { return client_; }
  // 0 in full screen.
  int CaptionHeight() const { return captionHeight_; }
  TClientSize WorkArea() const;
  TClientSize MaxClient() const { return MaxClientSize(WorkArea()); }
  void SetViewReady(bool ready) { viewReady_ = ready; }

  // Before a size change: close any open drop-down list and hide the hint.
  std::function<void()> OnBeforeChange;
  // After a change: the view switches its caption bar and repaints smoothed.
  std::function<void()> OnChanged;

 private:
  void SetWindowed(TClientSize size);
  void Changed();

  plat::Window& window_;
  TClientConfig& config_;
  bool fullScreen_ = false;
  bool fromPlayer_ = false;
  bool toggling_ = false;
  bool viewReady_ = false;
  TClientSize stored_ = DefaultWindowSize;
  TClientSize client_ = DefaultWindowSize;
  int captionHeight_ = 0;
};

}  // namespace client
