#include "client/shell/ShellLoginHost.h"

#include "client/shell/FMain.h"
#include "platform/CodePage.h"
#include "platform/WebPage.h"

namespace client {
namespace {

constexpr int kModalIdleMs = 10;

std::u16string Decode(const std::string& gameText) {
  return plat::CodePage::DecodeLenient(gameText, plat::CodePage::kBig5);
}

// The frame and the event poll come back however the box ends, an error thrown from one of the
// loop's calls included: otherwise the window would stop answering for good.
class TModalPause {
 public:
  explicit TModalPause(TMainForm& main) : main_(main) { main_.PauseForModal(true); }
  ~TModalPause() {
    if (TFullscreenView* v = main_.View()) {
      v->ClearModalLayer();
      v->SetSceneImage(&main_.BackScreen(), false);
    }
    main_.PauseForModal(false);
  }
  TModalPause(const TModalPause&) = delete;
  TModalPause& operator=(const TModalPause&) = delete;

 private:
  TMainForm& main_;
};

}  // namespace

int TShellNoticeHost::RunModal(TNotice& notice) {
  TFullscreenView* view = main_.View();
  if (!view || main_.Closed()) return -1;
  const TModalPause pause(main_);
  plat::Window& window = main_.Window();
  // The box is a window layer at the window's resolution, so its text stays sharp while the
  // picture under it is scaled as every frame is.
  view->SetSceneImage(&main_.BackScreen(), false);
  TNoticePlacementTimer timer;
  while (notice.Result() == 0 && !main_.Closed()) {
    if (timer.Due(loop_.NowMs())) {
      notice.UpdatePlacement(RecordDialogArea(window), DialogArea(window));
      const TRect& a = notice.Area();
      view->SetCursorCell(plat::Cursor::Arrow, ScaledArrowCell(a.Right - a.Left, a.Bottom - a.Top));
    }
    for (const plat::Event& e : window.PollEvents()) {
      if (e.type == plat::EventType::Quit)
        notice.CloseRequest();
      else
        notice.HandleEvent(e);
      if (notice.Result() != 0) break;
    }
    if (notice.Result() != 0) break;
    view->SetModalLayer(&notice, notice.Revision(), notice.LayerRect(),
                        [&notice] { return notice.LayerPixels(); });
    view->Paint();
    loop_.RunOnce(kModalIdleMs);
  }
  return notice.Result();
}

TShellLoginHost::TShellLoginHost(TMainForm& main, TClientForms& forms, const TGameWindows& windows,
                                 const TMainDispatcher& dispatcher, plat::EventLoop& loop)
    : main_(main), forms_(forms), windows_(windows), dispatcher_(dispatcher), loop_(loop) {}

void TShellLoginHost::ShowBox(const std::string& caption, const std::string& text) {
  ShowGameMessage(Decode(text), Decode(caption), MB_OK);
}

void TShellLoginHost::AskOkCancel(const std::string& caption, const std::string& text,
                                  std::function<void(bool ok)> answer) {
  const int result = ShowGameMessage(Decode(text), Decode(caption), MB_OKCANCEL);
  if (answer) answer(result == IDOK);
}

bool TShellLoginHost::Visible(const char* name) const {
  const TFormShell* f = forms_.Find(name);
  return f && f->Visible();
}

TClientConfig* TShellLoginHost::Config() const { return windows_.main ? &windows_.main->Config() : nullptr; }

void TShellLoginHost::ShowCharacterWindow() {
  if (TFormShell* attrib = forms_.Find("TFrmAttrib")) forms_.Registry().Raise(attrib, false);
}

bool TShellLoginHost::DataVersionOk() const {
  return windows_.main && windows_.main->Animater().HasAction(51);
}

void TShellLoginHost::PlayClick() {
  if (windows_.main) windows_.main->PlayClick();
}

void TShellLoginHost::OpenWebPage(const std::string& url) { plat::OpenWebPage(url); }

std::string TShellLoginHost::RememberedServer(const std::string& def) const {
  TClientConfig* c = Config();
  return c ? c->Ini().ReadString("CLIENT", "NAMEOFLEND", def) : def;
}

void TShellLoginHost::RememberServer(const std::string& name) {
  if (TClientConfig* c = Config()) c->WriteNameOfLend(name);
}

std::string TShellLoginHost::FontName() const {
  const TClientConfig* c = Config();
  return c ? c->FontName() : "Arial";
}

std::uint32_t TShellLoginHost::GameTick() const { return plat::ProcessTick().Value(); }

int TShellLoginHost::Random(int n) {
  if (n <= 1) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(random_);
}

}  // namespace client
