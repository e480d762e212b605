/*
 * Installs two factories that enter each new screen in the shell's windows and link the pair. The
 * login form must be built first: the selection factory takes it from windows.logon, passes it to
 * the new screen and gives the login form a pointer back.
 */
#include "client/shell/ShellLoginScreens.h"

#include <memory>
#include <stdexcept>

#include "client/base/ClientForms.h"
#include "client/login/FLogOn.h"
#include "client/login/FSelChar.h"
#include "client/shell/ClientMain.h"
#include "client/shell/GameWindows.h"

namespace client {

void SetUpLoginScreens(TClientForms& forms, TShellServices& shell) {
  forms.SetFactory("TFrmLogOn", [&shell] {
    auto logon = std::make_unique<TFrmLogOn>(shell.loop, shell.loginHost);
    // Only a plain pointer is kept; ownership leaves with the returned unique_ptr.
    shell.windows.logon = logon.get();
    return logon;
  });
  // Created after the login form (the form order), which it works with.
  forms.SetFactory("TFrmSelChar", [&shell] {
    TFrmLogOn* logon = shell.windows.logon;
    if (!logon) throw std::logic_error("the selection screen needs the login form");
    auto selection = std::make_unique<TFrmSelChar>(shell.loop, shell.loginHost, *logon);
    logon->SetSelection(selection.get());
    shell.windows.selection = selection.get();
    return selection;
  });
}

}  // namespace client
