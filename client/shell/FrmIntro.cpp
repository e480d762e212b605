/*
 * Shows one picture for a single run of a timer. The timer is added disabled, ShowIntro enables
 * it, and TimerFired ends the run. Its callback captures this, so the destructor has to remove it
 * from the loop.
 */
#include "client/shell/FrmIntro.h"

#include "client/ui/A2Form.h"

namespace client {

TFrmIntro::TFrmIntro(plat::EventLoop& loop, const std::string& pictureName)
    : TFormShell("TFrmIntro"),
      loop_(loop),
      timer_(loop.AddTimer(
          kIntroMs, [this] { TimerFired(); }, false)) {
  picture_ = LoadFormPicture(pictureName);
}

TFrmIntro::TFrmIntro(plat::EventLoop& loop, TA2Image picture)
    : TFormShell("TFrmIntro"),
      loop_(loop),
      timer_(loop.AddTimer(
          kIntroMs, [this] { TimerFired(); }, false)),
      picture_(std::move(picture)) {}

TFrmIntro::~TFrmIntro() { loop_.RemoveTimer(timer_); }

void TFrmIntro::ShowIntro() {
  SetVisible(true);
  loop_.SetTimerEnabled(timer_, true);
}

bool TFrmIntro::TimerRunning() const { return loop_.TimerEnabled(timer_); }

void TFrmIntro::TimerFired() {
  // Stopped first, so one ShowIntro leads to one OnFinished. The intro is still visible while that
  // hook runs.
  loop_.SetTimerEnabled(timer_, false);
  if (OnFinished) OnFinished();
  SetVisible(false);
}

void TFrmIntro::Paint(TA2Image& backScreen) { backScreen.DrawImage(&picture_, 0, 0, false); }

}  // namespace client
