// A switch for automated runs: with EON_CLIENT_SCREENSHOT set to a file name, the client saves
// what its window shows as a PNG once the login screen has been presented for a few frames,
// and with EON_CLIENT_SCREENSHOT_EXIT=1 it then ends as if the player had quit.
#pragma once
#include <string>

namespace client {

class TMainForm;

struct TScreenshotSwitch {
  std::string file;  // empty: off
  bool exitAfter = false;
  int framesAfterLogin = 10;
  static TScreenshotSwitch FromEnvironment();
};

void InstallScreenshotSwitch(TMainForm& main,
                             const TScreenshotSwitch& settings = TScreenshotSwitch::FromEnvironment());

}  // namespace client
