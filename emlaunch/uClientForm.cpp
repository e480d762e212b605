/*
 * Runs the update window: it picks the window's place on the monitor, draws onto a small canvas
 * and turns mouse, close and timer events into form state. RunClientForm builds the worker and the
 * form, then loops over window events; a timer tick copies the worker's snapshot into the
 * captions, and the loop presents a new Paint when something changed. FormCreate must come before
 * painting or hit tests, because it sets the layout, builds the canvases and starts the thread.
 * The thread never touches form members; the form reaches it through Snapshot, Terminate and
 * WaitFor.
 */
#include "emlaunch/uClientForm.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "eon/Deploy.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"

namespace emlaunch {
namespace {

// These rectangles are in the 294 x 206 design space, with right and bottom exclusive.
// MapDesignRect moves them to the wide canvas where needed.
constexpr std::array<TRect, 5> kLineRects = {TRect{12, 71, 281, 86},
                                             {12, 87, 281, 102},
                                             {12, 103, 281, 118},
                                             {12, 119, 281, 134},
                                             {12, 135, 281, 150}};
constexpr TRect kProgressRect{9, 155, 200, 172};
constexpr TRect kCloseRect{205, 156, 284, 172};
constexpr TRect kStatusRect{10, 179, 164, 194};
constexpr TRect kByteRect{170, 179, 233, 194};
constexpr TRect kCompanyRect{239, 179, 283, 194};
constexpr char kCompany[] = "Norvale";

// Rounds v * to / from to the nearest integer by working in doubled units; the product is 64-bit
// so it cannot overflow an int. Scale(205, 661, 294) is 271304 / 588 = 461, where the exact value
// is 460.9.
int Scale(int v, int to, int from) {
  return static_cast<int>((static_cast<long long>(v) * to * 2 + from) / (from * 2));
}

TRect ToWindow(const TRect& canvasRect, int winW, int winH, int canvasW, int canvasH) {
  return {Scale(canvasRect.left, winW, canvasW), Scale(canvasRect.top, winH, canvasH),
          Scale(canvasRect.right, winW, canvasW), Scale(canvasRect.bottom, winH, canvasH)};
}

std::u16string Display(const std::string& utf8) {
  return plat::CodePage::DecodeLenient(utf8, plat::CodePage::kUtf8);
}

// X is black, o is white and a dot stays transparent. The terminating zero of each row ends the
// inner loop in ScaledArrowCursor.
constexpr const char* kArrow[] = {
    "X...........", "XX..........", "XoX.........", "XooX........", "XoooX.......",
    "XooooX......", "XoooooX.....", "XooooooX....", "XoooooooX...", "XooooooooX..",
    "XoooooXXXXX.", "XooXooX.....", "XoX.XooX....", "XX..XooX....", "X....XooX...",
    ".....XooX...", "......XooX..", "......XooX..", ".......XX...",
};

}  // namespace

std::optional<TWindowLayout> LayoutWindow(const plat::ScreenRect& bounds, const plat::ScreenRect& work) {
  if (work.w < 1 || work.h < 1) return std::nullopt;
  TWindowLayout layout;
  // Wide means a ratio of at least 7:4, taken from the whole monitor so that a taskbar does not
  // change the choice. 1920 x 1080 gives 7680 >= 7560 and is wide; 1920 x 1200 gives 7680 < 8400
  // and is not.
  layout.wide = static_cast<long long>(bounds.w) * 4 >= static_cast<long long>(bounds.h) * 7;
  const int canvasW = layout.wide ? WideWidth : DesignWidth;
  const int canvasH = layout.wide ? WideHeight : DesignHeight;
  int w = canvasW * 9 / 4, h = canvasH * 9 / 4;
  if (work.w < w || work.h < h) {
    // Cross-multiplying finds the tighter side without fractions. A 661 x 463 window in a 600 x
    // 400 work area compares 264400 < 277800, so height decides and the window becomes 571 x 400.
    if (static_cast<long long>(work.h) * w < static_cast<long long>(work.w) * h) {
      w = Scale(w, work.h, h);
      h = work.h;
    } else {
      h = Scale(h, work.w, w);
      w = work.w;
    }
  }
  layout.window = {work.x + (work.w - w) / 2, work.y + (work.h - h) / 2, w, h};
  // The hit areas take the same two steps as the picture, design to canvas and then canvas to
  // window, so clicks match what is drawn.
  layout.closeButton = ToWindow(MapDesignRect(kCloseRect, layout.wide), w, h, canvasW, canvasH);
  layout.status = ToWindow(MapDesignRect(kStatusRect, layout.wide), w, h, canvasW, canvasH);
  return layout;
}

std::string ByteCounterText(std::int64_t bytes) {
  // Division truncates: 1023 shows "1023 Byte", while 1024 and 2047 both show "1KB".
  return bytes < 1024 ? std::to_string(bytes) + " Byte" : std::to_string(bytes / 1024) + "KB";
}

TCanvas ScaledArrowCursor(int& hotX, int& hotY) {
  // 32 * 225 / 100 is 72. Each target pixel takes the source pixel at index * 32 / 72, so targets
  // 0 to 2 read source 0 and target 3 reads source 1; nothing is blended and the edges stay hard.
  constexpr int kBase = 32, kScaled = kBase * 225 / 100;
  TCanvas base = MakeCanvas(kBase, kBase, 0);
  for (int y = 0; y < static_cast<int>(std::size(kArrow)); ++y) {
    for (int x = 0; kArrow[y][x]; ++x) {
      const char c = kArrow[y][x];
      if (c != '.') base.pixels[static_cast<std::size_t>(y) * kBase + x] = c == 'X' ? clBlack : clWhite;
    }
  }
  TCanvas scaled = MakeCanvas(kScaled, kScaled, 0);
  for (int y = 0; y < kScaled; ++y) {
    for (int x = 0; x < kScaled; ++x) {
      scaled.pixels[static_cast<std::size_t>(y) * kScaled + x] =
          base.pixels[static_cast<std::size_t>(y * kBase / kScaled) * kBase + x * kBase / kScaled];
    }
  }
  // The arrow's tip is the top left pixel, which scaling leaves in place.
  hotX = hotY = 0;
  return scaled;
}

TFrmMain::TFrmMain(std::unique_ptr<TUpdateWorker> worker, TStartLocal startLocal, TShowError showError,
                   plat::FontRenderer& fonts)
    : worker_(std::move(worker)),
      startLocal_(std::move(startLocal)),
      showError_(std::move(showError)),
      fonts_(fonts) {
  // The worker already holds its opening lines before its thread starts, so the first paint can
  // show them.
  const TUpdateSnapshot snap = worker_->Snapshot();
  labels_ = snap.lines;
}

TFrmMain::~TFrmMain() {
  timerEnabled_ = false;
  // Terminate has to precede WaitFor, or the join would last until the update ended by itself.
  worker_->Terminate();
  worker_->WaitFor();
}

void TFrmMain::FormCreate(const plat::MonitorRects& monitor) {
  if (auto layout = LayoutWindow(monitor.bounds, monitor.workArea)) layout_ = *layout;
  BuildBackground();
  timerInterval_ = 100;
  timerEnabled_ = true;
  worker_->Start();
}

void TFrmMain::BuildBackground() {
  TCanvas base = BackgroundPicture();
  const TCanvas banner = BannerPicture(fonts_);
  CopyRect(base, 10, 10, banner, {0, 0, 274, 54});
  if (!layout_.wide) {
    background_ = std::move(base);
  } else {
    background_ = MakeCanvas(WideWidth, WideHeight, clBlack);
    // The cuts at 10, 200, 66 and 153 are the breakpoints of MapDesignX and MapDesignY and must
    // change with them. The corner cells keep their size; the middle column grows from 190 to 216
    // and the middle row shrinks from 87 to 61.
    const int xs[] = {0, 10, 200, DesignWidth};
    const int ys[] = {0, 66, 153, DesignHeight};
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        const TRect cell{xs[col], ys[row], xs[col + 1], ys[row + 1]};
        StretchRect(background_, MapDesignRect(cell, true), base, cell);
      }
    }
  }
  work_ = MakeCanvas(background_.width, background_.height, clBlack);
  dirty_ = true;
}

bool TFrmMain::FormCloseQuery() {
  const TUpdateSnapshot snap = worker_->Snapshot();
  // While the run is going this only asks it to stop and refuses to close. A later timer tick sees
  // the run finished and sets closeRequested_, and the loop then calls this method again.
  if (!snap.finished) {
    cancelAsked_ = true;
    worker_->Terminate();
    status_ = "Cancelling update...";
    dirty_ = true;
    return false;
  }
  // A cancelled run counts as not succeeded, so it launches the installed client too. If that
  // fails the error is shown and the window still closes.
  if (!snap.succeeded) {
    try {
      startLocal_(worker_->Folder());
    } catch (const std::exception& e) {
      showError_(e.what(), "Cannot start Client.exe");
    }
  }
  return true;
}

void TFrmMain::UiTimerTimer() {
  if (!timerEnabled_) return;
  const TUpdateSnapshot snap = worker_->Snapshot();
  // After a cancel the snapshot is no longer copied, so "Cancelling update..." stays on screen
  // until the window closes.
  if (!cancelAsked_) {
    const std::string bytes = ByteCounterText(snap.bytes);
    const int gauge = std::clamp(snap.filePercent, 0, 100);
    const bool changed = status_ != snap.status || hint_ != snap.error || byteCaption_ != bytes ||
                         gauge_ != gauge || labels_ != snap.lines;
    status_ = snap.status;
    hint_ = snap.error;
    hintShown_ = !snap.error.empty();
    gauge_ = gauge;
    byteCaption_ = bytes;
    labels_ = snap.lines;
    if (changed) dirty_ = true;
  }
  if (!snap.finished) return;
  // A failed run stops the timer without asking to close, leaving its error available until the
  // user closes the window. A cancelled run asks to close at once, a successful one on the second
  // tick that finds it finished.
  if (!snap.succeeded || cancelAsked_ || finalTick_) {
    timerEnabled_ = false;
    if (snap.succeeded || cancelAsked_) closeRequested_ = true;
  } else {
    // Keep the final state on screen for one more tick.
    finalTick_ = true;
    timerInterval_ = 350;
  }
}

void TFrmMain::MouseMove(int x, int y) {
  const bool inside = layout_.status.Contains(x, y);
  if (inside != mouseInStatus_ && hintShown_) dirty_ = true;
  mouseInStatus_ = inside;
}

void TFrmMain::DrawLabelText(const std::string& caption, const TRect& design, bool bold) {
  if (caption.empty()) return;
  TRect r = MapDesignRect(design, layout_.wide);
  int pixels = 12;
  // The wide canvas squeezes the five rows to about 11 pixels each: the first maps to 70..80 and
  // the next starts at 81. The box is widened to 12 and the font reduced to fit. Boxes then
  // overlap by a pixel, but DrawText sets glyph pixels only.
  if (layout_.wide && design.top < 153) {
    r.bottom = r.top + 12;
    pixels = 10;
  }
  DrawText(work_, fonts_, r, Display(caption), {pixels, bold, false, clWhite});
}

void TFrmMain::DrawProgress() {
  const TRect bar = MapDesignRect(kProgressRect, layout_.wide);
  // The fill stays inside a one-pixel border. On the design canvas the inside is 189 wide, so 50
  // percent fills 94 pixels.
  const TRect filled{bar.left + 1, bar.top + 1, bar.left + 1 + gauge_ * (bar.Width() - 2) / 100,
                     bar.bottom - 1};
  FillRect(work_, bar, clBlack);
  if (filled.Width() > 0) FillRect(work_, filled, clOlive);
  const std::u16string text = Display(std::to_string(gauge_) + "%");
  DrawText(work_, fonts_, bar, text, {11, false, true, clWhite});
  // The same text is drawn again in the same place, limited to the filled part, so letters turn
  // yellow exactly where the bar passes under them.
  if (filled.Width() > 0) DrawText(work_, fonts_, bar, text, {11, false, true, clYellow}, &filled);
}

void TFrmMain::DrawHint() {
  // The status hint: a small tip box just above the status text.
  const TRect status = MapDesignRect(kStatusRect, layout_.wide);
  const TRect box{status.left, status.top - 15, work_.width - 6, status.top - 1};
  FillRect(work_, box, clBlack);
  FillRect(work_, {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, RGB(255, 255, 225));
  DrawText(work_, fonts_, {box.left + 3, box.top + 1, box.right - 2, box.bottom}, Display(hint_),
           {10, false, false, clBlack});
}

const TCanvas& TFrmMain::Paint() {
  // Restoring the background erases the last frame; both canvases were made the same size in
  // BuildBackground.
  work_.pixels = background_.pixels;
  for (std::size_t i = 0; i < 5; ++i) DrawLabelText(labels_[i], kLineRects[i], true);
  DrawProgress();
  DrawLabelText(status_, kStatusRect, false);
  DrawLabelText(byteCaption_, kByteRect, false);
  DrawLabelText(kCompany, kCompanyRect, false);
  // The hint comes last because its box covers part of the progress bar.
  if (HintVisible()) DrawHint();
  dirty_ = false;
  return work_;
}

int RunClientForm(const TPath& folder, const TEndpoint& endpoint) {
  // fonts and window are declared before the form because it holds references to both; destruction
  // runs in reverse, so the form joins its worker while they still exist.
  plat::FontRenderer fonts;
  plat::UpdaterWindow window;
  auto worker = std::make_unique<TUpdateWorker>(
      folder,
      [endpoint](const TPath& f, const TUpdateCallbacks& c) { return RunUpdate(f, true, c, endpoint); },
      deploy::HomePage);
  TFrmMain form(
      std::move(worker), StartLocalClientLocked,
      [&window](const std::string& text, const std::string& caption) { window.ShowError(caption, text); },
      fonts);
  const std::optional<plat::MonitorRects> monitor = plat::MonitorUnderMouse();
  std::string error = "no display";
  if (monitor) form.FormCreate(*monitor);
  // The worker is already running if Create fails; leaving the function destroys the form, which
  // stops and joins it.
  if (!monitor || !window.Create(FormCaption, form.Layout().window, &error)) {
    std::fprintf(stderr, "emlaunch: cannot open the updater window: %s\n", error.c_str());
    return 1;
  }
  int hotX = 0, hotY = 0;
  window.SetCursor(ScaledArrowCursor(hotX, hotY), hotX, hotY);
  std::uint64_t nextTick = plat::MonotonicMs() + static_cast<std::uint64_t>(form.TimerInterval());
  for (;;) {
    const std::uint64_t now = plat::MonotonicMs();
    // Waits for at most 50 ms, and not at all when a tick is overdue. A tick 80 ms away is reached
    // by waits of 50 and 30.
    const int wait = form.TimerEnabled()
                         ? static_cast<int>(nextTick > now ? std::min<std::uint64_t>(nextTick - now, 50) : 0)
                         : 50;
    const plat::WindowEvent ev = window.WaitEvent(wait);
    bool wantClose = ev.kind == plat::WindowEvent::Kind::CloseRequest ||
                     (ev.kind == plat::WindowEvent::Kind::MouseUp && form.IsCloseButton(ev.x, ev.y));
    if (ev.kind == plat::WindowEvent::Kind::MouseMove) form.MouseMove(ev.x, ev.y);
    const bool exposed = ev.kind == plat::WindowEvent::Kind::Exposed;
    if (form.TimerEnabled() && plat::MonotonicMs() >= nextTick) {
      form.UiTimerTimer();
      // Counting from the present means late ticks are not made up, and an interval changed by the
      // tick applies at once.
      nextTick = plat::MonotonicMs() + static_cast<std::uint64_t>(form.TimerInterval());
      if (form.CloseRequested()) wantClose = true;
    }
    if (wantClose && form.FormCloseQuery()) break;
    if (form.NeedsRepaint() || exposed) window.Present(form.Paint());
  }
  window.ResetCursor();
  window.Close();
  return 0;
}

}  // namespace emlaunch
