#include "client/shell/MainForm.h"

#include <ctime>
#include <stdexcept>

#include "client/net/uRequests.h"
#include "client/shell/FrmIntro.h"
#include "platform/CodePage.h"

namespace client {
namespace {

constexpr plat::Rect kSurface{0, 0, 640, 480};

bool IsMouse(plat::EventType t) {
  return t == plat::EventType::MouseMove || t == plat::EventType::MouseDown ||
         t == plat::EventType::MouseUp || t == plat::EventType::MouseWheel;
}

}  // namespace

TMainForm::TMainForm(plat::Window& window, plat::EventLoop& loop, TClientForms& forms,
                     const TGameWindows& windows, bool windowed)
    : window_(window),
      loop_(loop),
      forms_(forms),
      windows_(windows),
      windowed_(windowed),
      backScreen_(kSurface.w, kSurface.h),
      frame_(forms.Registry(), backScreen_),
      input_(forms.Registry()) {
  frameTimer_ = loop_.AddTimer(
      kFrameMs, [this] { Frame(); }, false);
  pollTimer_ = loop_.AddTimer(
      kEventPollMs, [this] { PumpEvents(); }, true);
  activityTimer_ = loop_.AddTimer(kActivityReportMs, [this] { ReportActivity(); });
  TFrameSteps& s = frame_.Steps;
  s.refreshCaption = [this] { RefreshCaption(); };
  s.quitRequested = [this] { return quit_.Requested(); };
  s.closeMainForm = [this] { Close(); };
  s.canDraw = [this] { return view_ != nullptr; };
  // Until the world draws the scene, the picture starts every frame black.
  s.world = [this] { BackScreen().Clear(0); };
  s.present = [this](bool loginDrawn) { Present(loginDrawn); };
}

TMainForm::~TMainForm() {
  if (ActiveView() == view_.get() || ActiveView() == retiredView_.get()) SetActiveView(nullptr);
  loop_.RemoveTimer(frameTimer_);
  loop_.RemoveTimer(pollTimer_);
  loop_.RemoveTimer(activityTimer_);
}

bool TMainForm::FrameTimerEnabled() const { return loop_.TimerEnabled(frameTimer_); }

void TMainForm::StopFrameTimer() {
  framePaused_ = false;  // a modal box must not start it again
  loop_.SetTimerEnabled(frameTimer_, false);
}

void TMainForm::PauseForModal(bool paused) {
  if (paused) {
    if (modalDepth_++ > 0) return;
    framePaused_ = FrameTimerEnabled();
    loop_.SetTimerEnabled(frameTimer_, false);
    loop_.SetTimerEnabled(pollTimer_, false);
    return;
  }
  if (modalDepth_ == 0 || --modalDepth_ > 0 || closed_) return;
  if (framePaused_) loop_.SetTimerEnabled(frameTimer_, true);
  loop_.SetTimerEnabled(pollTimer_, true);
}

void TMainForm::Show() {
  // The first show posts itself the call that creates the view and sizes the window.
  loop_.Post([this] {
    if (closed_) return;
    CreateView();
    StartLoginFlow();
  });
}

void TMainForm::CreateView() {
  TFrmM* frm = windows_.main;
  if (!frm) throw std::logic_error("the main form is missing");
  view_ = std::make_unique<TFullscreenView>(window_, kSurface.w, kSurface.h);
  // The game windows' popups and hints are drawn at this view's scale.
  SetActiveView(view_.get());
  sizing_ = std::make_unique<TWindowSizing>(window_, frm->Config(), Box());
  sizing_->OnChanged = [this] { ViewChanged(); };
  sizing_->OnBeforeChange = [this] { DropTransient(); };
  view_->OnFirstPaint = [this] {
    TFormShell* login = Form("TFrmLogOn");
    TFormShell* intro = Form("TFrmIntro");
    if (window_.HasFocus() && login && login->Visible() && !(intro && intro->Visible()))
      input_.SetFocus(login);
  };
  sizing_->Start(windowed_);
}

void TMainForm::ViewChanged() {
  if (!view_ || !sizing_) return;
  view_->SetCaptioned(!sizing_->FullScreen() && sizing_->CaptionHeight() > 0);
  view_->SetSmoothing(true);
  view_->SetSceneImage(&BackScreen(), false);
  view_->Paint();
}

void TMainForm::UsePicture(TA2Image* picture) {
  frame_.SetPicture(picture ? *picture : backScreen_);
  // A view kept after closing must not point at a picture that is about to go either.
  for (TFullscreenView* v : {view_.get(), retiredView_.get()})
    if (v) v->SetSceneImage(&BackScreen(), false);
}

void TMainForm::StartLoginFlow() {
  if (loginFlowStarted_) return;
  loginFlowStarted_ = true;
  loop_.SetTimerEnabled(frameTimer_, true);
  // The login form's activation checks the data version and starts connecting while the
  // intro is shown.
  if (TFormShell* login = Form("TFrmLogOn")) {
    login->SetVisible(true);
    login->Activated();
    login->SetVisible(false);
  }
  TFormShell* intro = Form("TFrmIntro");
  TFrmIntro* shownIntro = windows_.intro;
  if (!shownIntro) {
    // Without the intro picture the login form follows at once.
    if (intro) intro->SetVisible(false);
    ShowLogin();
    return;
  }
  shownIntro->OnFinished = [this] { ShowLogin(); };
  shownIntro->ShowIntro();
}

void TMainForm::ShowLogin() {
  TFormShell* login = Form("TFrmLogOn");
  if (!login) return;
  login->SetVisible(true);
  forms_.Registry().BringToFront(login);
  // The login form puts its caret into the account field when it gets the focus.
  input_.SetFocus(nullptr);
  input_.SetFocus(login);
}

void TMainForm::Close() {
  if (closed_) return;
  closed_ = true;
  loop_.SetTimerEnabled(frameTimer_, false);
  loop_.SetTimerEnabled(activityTimer_, false);
  loop_.SetTimerEnabled(pollTimer_, false);
  // Closing can come from inside a paint or a modal box drawing through the view, so the view
  // lives on, unused, until the main form goes.
  retiredView_ = std::move(view_);
  if (ActiveView() == retiredView_.get()) SetActiveView(nullptr);
  loop_.Quit();
}

void TMainForm::PumpEvents() {
  for (const plat::Event& e : window_.PollEvents()) {
    HandleEvent(e);
    if (closed_) return;
  }
  UpdateTextInput();
}

bool TMainForm::HookKey(const plat::Event& e) {
  if (e.type != plat::EventType::KeyDown) return false;
  const bool ctrlAlt = (e.mods & (plat::kModCtrl | plat::kModAlt)) == (plat::kModCtrl | plat::kModAlt);
  if (ctrlAlt && (e.vk == plat::vk::Prior || e.vk == plat::vk::Next)) {
    if (!e.repeat && sizing_) sizing_->StepWindowSize(e.vk == plat::vk::Prior ? -1 : +1);
    return true;
  }
  if ((e.mods & plat::kModAlt) && e.vk == plat::vk::Return) {
    // The Enter is swallowed so that no chat line is sent with it.
    if (!e.repeat && sizing_) sizing_->ToggleFullScreen();
    return true;
  }
  // A modal box polls the window itself, so this runs only while the main form is the active one.
  if (e.vk == plat::vk::Snapshot && window_.HasFocus()) Send(BuildCaptureNotice());
  return false;
}

void TMainForm::ReportActivity() {
  Send(BuildInputReport(counters_));
  counters_.fill(0);
}

void TMainForm::CountMouse(const plat::Event& e) {
  int base;
  switch (e.button) {
    case plat::MouseButton::Left:
      base = 1;
      break;
    case plat::MouseButton::Right:
      base = 4;
      break;
    case plat::MouseButton::Middle:
      base = 7;
      break;
    default:
      base = -1;
  }
  if (e.type == plat::EventType::MouseMove) {
    ++counters_[0];
  } else if (base > 0 && e.type == plat::EventType::MouseDown) {
    ++counters_[static_cast<std::size_t>(base + (e.clicks >= 2 ? 2 : 0))];
  } else if (base > 0 && e.type == plat::EventType::MouseUp) {
    ++counters_[static_cast<std::size_t>(base + 1)];
  }
  if (e.button == plat::MouseButton::Left && e.type != plat::EventType::MouseMove) {
    clickMods_ =
        static_cast<std::uint8_t>(((e.mods & plat::kModShift) ? 1 : 0) | ((e.mods & plat::kModCtrl) ? 4 : 0));
  }
}

void TMainForm::HandleEvent(const plat::Event& e) {
  using plat::EventType;
  switch (e.type) {
    case EventType::Quit:
      Close();
      return;
    case EventType::Resized:
    case EventType::Exposed:
      if (view_) view_->Paint();
      return;
    case EventType::FocusGained:
    case EventType::FocusLost:
      if (e.type == EventType::FocusLost) DropTransient();
      if (OnKeyboard) OnKeyboard(e);
      if (OnActiveChanged) OnActiveChanged(e.type == EventType::FocusGained);
      return;
    case EventType::Minimized:
    case EventType::Restored:
      if (OnActiveChanged) OnActiveChanged(e.type == EventType::Restored && window_.HasFocus());
      return;
    case EventType::KeyDown:
    case EventType::KeyUp:
    case EventType::TextInput:
    case EventType::TextEditing:
      if (HookKey(e)) return;
      if (OnKeyboard && OnKeyboard(e)) return;
      input_.Keyboard(e);
      return;
    default:
      break;
  }
  if (!IsMouse(e.type)) return;
  CountMouse(e);
  if (!view_) return;
  // An open menu at the window's resolution takes the mouse before anything on the picture.
  if (view_->RouteWindowMouse(e)) {
    if (e.type == plat::EventType::MouseMove) view_->SetCursorShape(plat::Cursor::Arrow);
    return;
  }
  const auto surface = view_->ToSurface(e);
  if (!surface) return;
  // Over the caption, the frame or the bars only a window holding the capture hears of it.
  const bool inside = view_->Transform().InsideSurface({e.x, e.y});
  if (!inside && !input_.Capture()) {
    view_->SetCursorShape(plat::Cursor::Arrow);
    return;
  }
  TFormShell* form = input_.Mouse(*surface);
  if (e.type == plat::EventType::MouseMove)
    view_->SetCursorShape(form && inside ? form->CursorAt({surface->x, surface->y}) : plat::Cursor::Arrow);
  // The world view holds no capture of its own: it also hears of a release over a window, so
  // that what a press on the world began (walking, a drag) ends with it.
  if (OnWorldMouse && (!form || surface->type == plat::EventType::MouseUp)) OnWorldMouse(*surface);
  if (OnSurfaceMouse) OnSurfaceMouse(*surface);
}

void TMainForm::DropTransient() {
  if (view_) view_->CancelMouseTarget();
  for (TFormShell* f : forms_.Registry().Order()) f->DropTransient();
}

void TMainForm::UpdateTextInput() {
  if (!view_ || (TextInputOwned && TextInputOwned())) return;
  TFormShell* target = input_.KeyTarget();
  const bool wants = target && target->WantsTextInput();
  view_->SetTextFocus(wants, wants ? target->CaretRect() : TRect{});
}

void TMainForm::RefreshCaption() {
  const std::string caption = MainCaption(own_.Name, std::time(nullptr));
  const std::u16string wide = plat::CodePage::DecodeLenient(caption, plat::CodePage::kBig5);
  if (view_) view_->SetCaptionText(wide);
  if (!captionWriter_.NeedsWrite(caption, reinterpret_cast<std::uintptr_t>(&window_))) return;
  window_.SetCaption(plat::CodePage::Utf16ToUtf8(wide).value_or("Eonmark"));
}

void TMainForm::Present(bool loginDrawn) {
  TFormShell* intro = Form("TFrmIntro");
  const bool introHidden = !(intro && intro->Visible());
  view_->SetSceneImage(&BackScreen(), loginDrawn && introHidden);
  if (OnPostLayers) OnPostLayers(*view_);
  // What the windows posted while they painted this frame (a popup, a hint) goes over the picture.
  view_->CommitLayers();
  view_->Paint();
  if (loginDrawn && introHidden) {
    loginPresented_ = true;
    if (OnLoginScreenPresented) OnLoginScreenPresented();
  }
}

}  // namespace client
