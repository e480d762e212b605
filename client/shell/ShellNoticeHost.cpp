#include "client/shell/ShellNoticeHost.h"

#include "client/shell/MainForm.h"
#include "client/ui/FullscreenView.h"

namespace client {
namespace {

constexpr int kModalIdleMs = 10;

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

}  // namespace client
