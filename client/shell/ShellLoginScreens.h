// The login and selection screens as the shell builds them: each gets the shell's login host
// and loop, the selection screen the login form it works with, and both are entered in the
// shell's typed references.
#pragma once

namespace client {

class TClientForms;
struct TShellServices;

// Installs the factories of "TFrmLogOn" and "TFrmSelChar"; call it from setUpGameForms.
void SetUpLoginScreens(TClientForms& forms, TShellServices& shell);

}  // namespace client
