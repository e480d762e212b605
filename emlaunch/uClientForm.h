// The updater's window: a borderless form that paints its background, five lines, a progress
// bar, the status, a byte counter and the publisher's name onto one small canvas, scaled to
// the window. A 100 ms timer copies the worker's status record; closing while the update runs
// cancels it, closing after a failed run starts the installed client.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "emlaunch/uClientFormCanvas.h"
#include "emlaunch/uClientFormWorker.h"
#include "emlaunch/uPatchClient.h"

namespace emlaunch {

inline constexpr char FormCaption[] = "emlaunch";

struct TWindowLayout {
  bool wide = false;
  plat::ScreenRect window;  // placement on the screen
  TRect closeButton;        // in window coordinates
  TRect status;             // in window coordinates
};

// Places the window for a monitor: its size is the canvas times 9/4, shrunk to the work area
// with the canvas's aspect kept, and centred in the work area. nullopt for an empty work area.
std::optional<TWindowLayout> LayoutWindow(const plat::ScreenRect& bounds, const plat::ScreenRect& workArea);

std::string ByteCounterText(std::int64_t bytes);

// The standard arrow at 225 percent, and its hot spot.
TCanvas ScaledArrowCursor(int& hotX, int& hotY);

class TFrmMain {
 public:
  using TStartLocal = std::function<bool(const TPath& folder)>;
  using TShowError = std::function<void(const std::string& text, const std::string& caption)>;

  TFrmMain(std::unique_ptr<TUpdateWorker> worker, TStartLocal startLocal, TShowError showError,
           plat::FontRenderer& fonts);
  ~TFrmMain();

  // Builds the canvases for the monitor, lays the window out and starts the worker and timer.
  void FormCreate(const plat::MonitorRects& monitor);
  const TWindowLayout& Layout() const { return layout_; }

  // True when the window may close now.
  bool FormCloseQuery();
  void UiTimerTimer();
  void MouseMove(int x, int y);
  // A click inside the close button asks to close, as the button would.
  bool IsCloseButton(int x, int y) const { return layout_.closeButton.Contains(x, y); }

  bool TimerEnabled() const { return timerEnabled_; }
  int TimerInterval() const { return timerInterval_; }
  bool CloseRequested() const { return closeRequested_; }
  bool NeedsRepaint() const { return dirty_; }
  const TCanvas& Paint();

  // What the labels show, for the window's tests.
  const std::string& StatusCaption() const { return status_; }
  const std::string& StatusHint() const { return hint_; }
  const std::string& ByteCaption() const { return byteCaption_; }
  const std::array<std::string, 5>& LineCaptions() const { return labels_; }
  int GaugeProgress() const { return gauge_; }
  bool HintVisible() const { return hintShown_ && mouseInStatus_; }

 private:
  void BuildBackground();
  void DrawLabelText(const std::string& caption, const TRect& design, bool bold);
  void DrawProgress();
  void DrawHint();

  std::unique_ptr<TUpdateWorker> worker_;
  TStartLocal startLocal_;
  TShowError showError_;
  plat::FontRenderer& fonts_;
  TWindowLayout layout_;
  TCanvas background_;
  TCanvas work_;
  std::string status_ = "Connecting...";
  std::string hint_;
  bool hintShown_ = false;
  bool mouseInStatus_ = false;
  std::string byteCaption_ = "0 Byte";
  std::array<std::string, 5> labels_;
  int gauge_ = 0;
  bool cancelAsked_ = false;
  bool finalTick_ = false;
  bool timerEnabled_ = false;
  int timerInterval_ = 100;
  bool closeRequested_ = false;
  bool dirty_ = true;
};

// Window mode: runs the form until it closes; returns the program's exit code.
int RunClientForm(const TPath& folder, const TEndpoint& endpoint);

}  // namespace emlaunch
