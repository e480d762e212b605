// The intro window: the picture "bmps:intro.bmp" over the whole back screen for 7000 ms while
// the login form connects; then the login form takes over.
#pragma once
#include <functional>
#include <string>

#include "client/base/ClientForms.h"
#include "platform/EventLoop.h"

namespace client {

class TFrmIntro : public TFormShell {
 public:
  static constexpr std::uint32_t kIntroMs = 7000;
  static constexpr char kPicture[] = "bmps:intro.bmp";

  // Loads the picture (none when it cannot be read); the timer starts disabled.
  TFrmIntro(plat::EventLoop& loop, const std::string& pictureName = kPicture);
  // With a picture already in memory.
  TFrmIntro(plat::EventLoop& loop, TA2Image picture);
  ~TFrmIntro() override;

  // Shows the intro and starts its timer.
  void ShowIntro();
  // When the timer fires: show the login form and give its account field the focus. The intro
  // hides itself afterwards.
  std::function<void()> OnFinished;
  bool TimerRunning() const;

  plat::Rect Bounds() const override { return {0, 0, 640, 480}; }
  void Paint(TA2Image& backScreen) override;

 private:
  void TimerFired();

  plat::EventLoop& loop_;
  plat::EventLoop::TimerId timer_;
  TA2Image picture_;
};

}  // namespace client
