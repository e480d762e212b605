// eon-client-demo: the client with its test harness, for the demo and the tests; it is not
// shipped. It plays the game folder of "--game-folder" (else its own), with the scripted
// player of EON_DEMO_SCRIPT and the screenshot switch of EON_CLIENT_SCREENSHOT.
#include <cstdio>

#include "client/harness/DemoArgs.h"
#include "client/harness/LoginDemoScript.h"
#include "client/harness/ScreenshotSwitch.h"
#include "client/shell/ClientMain.h"
#include "client/shell/ShellLoginScreens.h"
#include "platform/ProgramPath.h"

int main(int argc, char** argv) {
  const auto demo = client::ParseDemoArgs({argv + 1, argv + argc}, plat::ProgramFolder());
  if (!demo) {
    std::fprintf(stderr, "usage: eon-client-demo [--game-folder <folder>] [client switches]\n");
    return 2;
  }
  client::TStartup startup;
  startup.args = demo->args;
  startup.programFolder = demo->gameFolder;
  startup.setUpGameForms = [](client::TClientForms& forms, client::TShellServices& shell) {
    client::SetUpLoginScreens(forms, shell);
    client::InstallLoginDemoScript(shell);
  };
  startup.setUpMainForm = [](client::TMainForm& main) { client::InstallScreenshotSwitch(main); };
  return client::RunClient(startup);
}
