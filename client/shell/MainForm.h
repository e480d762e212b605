// The main form's window side: the one SDL window with the scaled view, the window sizes,
// the 30 ms frame, the application's key and mouse hook, and the start of the login flow
// (login form activated while the intro is shown). The world objects and the configuration
// stay with TFrmM; the game windows are the registered forms.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "client/base/ClientForms.h"
#include "client/base/QuitRequest.h"
#include "client/image/A2Img.h"
#include "client/shell/FMain.h"
#include "client/shell/FormInput.h"
#include "client/shell/FrameLoop.h"
#include "client/shell/GameBox.h"
#include "client/shell/GameWindows.h"
#include "client/shell/ShellNoticeHost.h"
#include "client/shell/WindowSizing.h"
#include "client/ui/FullscreenView.h"
#include "client/world/WorldHandlers.h"
#include "platform/EventLoop.h"
#include "platform/Window.h"

namespace client {

class TMainForm {
 public:
  static constexpr std::uint32_t kFrameMs = 30;
  static constexpr std::uint32_t kEventPollMs = 10;
  static constexpr std::uint32_t kActivityReportMs = 300000;
  // Mouse message kinds counted for the activity report: move, then down, up and double click
  // of the left, right and middle buttons.
  using MouseCounters = std::array<std::uint32_t, 10>;

  // None of these is owned; all outlive the main form. The windows' entries are read when
  // the view is made and the login flow starts, after the forms were created.
  TMainForm(plat::Window& window, plat::EventLoop& loop, TClientForms& forms, const TGameWindows& windows,
            bool windowed);
  ~TMainForm();
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  // After the forms exist: the first show. The view is created and the window sized on the
  // next pass of the loop, then the login flow starts.
  void Show();
  // Closing: the timers stop, the view goes, the message loop ends.
  void Close();
  bool Closed() const { return closed_; }

  // The window's events since the last pass (the event poll timer calls this).
  void PumpEvents();
  void HandleEvent(const plat::Event& e);
  // One frame, as the frame timer runs it.
  void Frame() { frame_.RunFrame(); }

  // The picture the frame composes and presents: the world's back screen once the main form
  // hands it over, the window side's own before that and after it went.
  TA2Image& BackScreen() { return frame_.Picture(); }
  // Null returns to the window side's own picture. The picture is not owned.
  void UsePicture(TA2Image* picture);
  TFrameSteps& Steps() { return frame_.Steps; }
  TFullscreenView* View() { return view_.get(); }
  TWindowSizing* Sizing() { return sizing_.get(); }
  TFormInput& Input() { return input_; }
  plat::Window& Window() { return window_; }
  plat::EventLoop& Loop() { return loop_; }
  bool FrameTimerEnabled() const;
  void StopFrameTimer();
  // A modal box runs its own loop over the window: the frame and the event poll pause.
  void PauseForModal(bool paused);
  // Read by every frame: once requested, the main form closes.
  TQuitRequest& Quit() { return quit_; }
  // The game's message box over this window.
  TGameBox Box() { return TGameBox(&noticeHost_); }
  // The login screen has been presented at least once.
  bool LoginScreenPresented() const { return loginPresented_; }
  // Who the player is in the world; the caption shows the name.
  TOwnCharacter& Own() { return own_; }
  // Set by the map entry: from then on the frame draws the world.
  bool WorldEntered() const { return worldEntered_; }
  void SetWorldEntered() { worldEntered_ = true; }
  // Shift gives bit 0, Ctrl bit 2, of the last left click; world click requests carry them.
  std::uint8_t ClickModifiers() const { return clickMods_; }
  const MouseCounters& Counters() const { return counters_; }

  // The login form's send gate, which every request of the game passes; the main form forwards
  // to it (false with no gate or when the gate refused the message).
  using SendGate = std::function<bool(std::span<const std::uint8_t>)>;
  void SetSendGate(SendGate gate) { sendGate_ = std::move(gate); }
  bool Send(std::span<const std::uint8_t> message) const { return sendGate_ && sendGate_(message); }

  // Hooks of the subsystems around the main form.
  std::function<void()> OnLoginScreenPresented;          // the connection's "login screen shown"
  std::function<void(const plat::Event&)> OnWorldMouse;  // mouse over the world view, every release
  std::function<void(bool active)> OnActiveChanged;      // the sound focus rule
  // Keys and text before the focused window (true when taken), and the window's focus changes.
  std::function<bool(const plat::Event&)> OnKeyboard;
  // Before the view takes the frame's layers: what the frame posts at the window's resolution.
  std::function<void(TFullscreenView&)> OnPostLayers;
  // True while someone else places the text input (a field with its own caret).
  std::function<bool()> TextInputOwned;
  // Every mouse event on the picture (surface points), after the window under it or the world
  // had it: what a drag carries is dropped here.
  std::function<void(const plat::Event&)> OnSurfaceMouse;

 private:
  void CreateView();
  void StartLoginFlow();
  void ShowLogin();
  bool HookKey(const plat::Event& e);
  void CountMouse(const plat::Event& e);
  void ReportActivity();
  void RefreshCaption();
  void Present(bool loginDrawn);
  void UpdateTextInput();
  void DropTransient();
  void ViewChanged();
  TFormShell* Form(const char* name) const { return forms_.Find(name); }

  plat::Window& window_;
  plat::EventLoop& loop_;
  TClientForms& forms_;
  const TGameWindows& windows_;
  TShellNoticeHost noticeHost_{*this, loop_};
  TQuitRequest quit_;
  bool windowed_;
  TA2Image backScreen_;
  std::unique_ptr<TFullscreenView> view_, retiredView_;
  std::unique_ptr<TWindowSizing> sizing_;
  TFrameLoop frame_;
  TFormInput input_;
  TCaptionWriter captionWriter_;
  TOwnCharacter own_;
  bool worldEntered_ = false;
  plat::EventLoop::TimerId frameTimer_ = 0, pollTimer_ = 0, activityTimer_ = 0;
  bool loginFlowStarted_ = false;
  bool loginPresented_ = false;
  bool framePaused_ = false;
  int modalDepth_ = 0;
  bool closed_ = false;
  std::uint8_t clickMods_ = 0;
  MouseCounters counters_{};
  SendGate sendGate_;
};

}  // namespace client
