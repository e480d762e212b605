// Client.exe: runs the start-up sequence from the program's own folder with the game windows
// the shell builds.
#include "client/shell/ClientMain.h"
#include "client/shell/ShellLoginScreens.h"
#include "platform/ProgramPath.h"

int main(int argc, char** argv) {
  client::TStartup startup;
  startup.args.assign(argv + 1, argv + argc);
  startup.programFolder = plat::ProgramFolder();
  startup.setUpGameForms = client::SetUpLoginScreens;
  return client::RunClient(startup);
}
