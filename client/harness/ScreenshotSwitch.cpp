/*
 * Hooks a counter onto the main form's login-screen callback and, at the chosen call, writes one
 * capture of the window. A callback set earlier is kept and runs first.
 */
#include "client/harness/ScreenshotSwitch.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "client/shell/MainForm.h"
#include "platform/Png.h"

namespace client {

TScreenshotSwitch TScreenshotSwitch::FromEnvironment() {
  TScreenshotSwitch s;
  if (const char* f = std::getenv("EON_CLIENT_SCREENSHOT")) s.file = f;
  if (const char* e = std::getenv("EON_CLIENT_SCREENSHOT_EXIT")) s.exitAfter = std::string(e) == "1";
  return s;
}

void InstallScreenshotSwitch(TMainForm& main, const TScreenshotSwitch& settings) {
  if (settings.file.empty()) return;
  // Shared, because copies of the callback must go on with the same count.
  auto frames = std::make_shared<int>(0);
  auto previous = main.OnLoginScreenPresented;
  main.OnLoginScreenPresented = [&main, settings, frames, previous] {
    if (previous) previous();
    // A negative count marks the capture as done. With 10 set, nine calls only count and the tenth
    // captures.
    if (*frames < 0 || ++*frames < settings.framesAfterLogin) return;
    *frames = -1;
    try {
      plat::Png::WriteRgba(settings.file, main.Window().Capture());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "Client: screenshot failed: %s\n", e.what());
    }
    // Reached after a failed capture too, so an automated run still ends.
    if (settings.exitAfter) main.Quit().Request();
  };
}

}  // namespace client
