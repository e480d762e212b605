// Client.exe: runs the start-up sequence from the program's own folder.
#include "client/shell/ClientMain.h"
#include "platform/ProgramPath.h"

int main(int argc, char** argv) {
  client::TStartup startup;
  startup.args.assign(argv + 1, argv + argc);
  startup.programFolder = plat::ProgramFolder();
  return client::RunClient(startup);
}
