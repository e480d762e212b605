// Client.exe: runs the start-up sequence from the program's own folder, with the game windows
// built so far.
#include "client/login/FLogOn.h"
#include "client/login/FSelChar.h"
#include "client/login/LoginDemoScript.h"
#include "client/shell/ClientForms.h"
#include "client/shell/ClientMain.h"
#include "platform/ProgramPath.h"

namespace {

void SetUpGameForms(client::TClientForms& forms, client::TShellServices& shell) {
  forms.SetFactory("TFrmLogOn",
                   [&shell] { return std::make_unique<client::TFrmLogOn>(shell.loop, shell.loginHost); });
  forms.SetFactory("TFrmSelChar", [&forms, &shell] {
    auto* logon = dynamic_cast<client::TFrmLogOn*>(forms.Find("TFrmLogOn"));
    if (!logon) throw std::logic_error("the selection screen needs the login form");
    auto selection = std::make_unique<client::TFrmSelChar>(shell.loop, shell.loginHost, *logon);
    logon->SetSelection(selection.get());
    return selection;
  });
  // Headless demo runs drive the screens with a scripted player.
  client::InstallLoginDemoScript(forms, shell);
}

}  // namespace

int main(int argc, char** argv) {
  client::TStartup startup;
  startup.args.assign(argv + 1, argv + argc);
  startup.programFolder = plat::ProgramFolder();
  startup.setUpGameForms = SetUpGameForms;
  return client::RunClient(startup);
}
