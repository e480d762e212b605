// The client's start-up sequence, from unit initialisation to shut-down.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/image/A2Img.h"
#include "client/text/TextNotice.h"

namespace plat {
class AudioDevice;
class EventLoop;
class Window;
struct WindowOptions;
}  // namespace plat

namespace client {

class TChatManager;
class TClientForms;
class TMainForm;
class TLoginHost;
struct TGameWindows;
struct TShellChatHooks;

// What the game windows' factories get from the shell; all of it lives while the forms do.
// A factory enters the window it made in `windows`.
struct TShellServices {
  plat::EventLoop& loop;
  TMainForm& main;
  TLoginHost& loginHost;
  TGameWindows& windows;
  // The one chat manager, and the chat's seams the bottom bar and the characters fill in.
  TChatManager& chat;
  TShellChatHooks& chatHooks;
  // For the tables and image libraries the windows create.
  const TTextNoticeSink& textNotices;
  const TImageLibServices& imageLibs;
};

struct TStartup {
  std::vector<std::string> args;  // after the program name
  std::string programFolder;      // becomes the current folder when the main form is created
  // The data-file integrity check; none installed means there is nothing to check yet.
  std::function<bool()> checkDataFiles;
  // Notices before the game's box exists (the failed data-file check); empty: stderr.
  TTextNoticeSink textNotices;
  // Extra forms and the world set these up before the forms are created.
  std::function<void(TClientForms&)> setUpForms;
  // The game windows' factories (SetUpLoginScreens for the login and selection screens);
  // none installed leaves bare named forms in their places.
  std::function<void(TClientForms&, TShellServices&)> setUpGameForms;
  // After the forms exist and before the first show: hooks of the main form.
  std::function<void(TMainForm&)> setUpMainForm;
  // The game window; the SDL window when not set (tests give a window without a display).
  std::function<std::unique_ptr<plat::Window>(const plat::WindowOptions&)> makeWindow;
  // The sound device; the system's default output when not set (tests give a silent one).
  // Returning null leaves the client without sound.
  std::function<std::unique_ptr<plat::AudioDevice>()> openAudio;
};

// Returns the process exit code.
int RunClient(const TStartup& startup);

}  // namespace client
