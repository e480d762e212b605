// A scripted player for headless runs: with EON_DEMO_SCRIPT naming a folder, it logs in with
// EON_DEMO_ACCOUNT and the password in the file EON_DEMO_PASSWORD_FILE, creates a character
// when the account has none, selects it and waits for the world, saving the back screen of
// each step there as a PNG, then plays in the world (WorldDemoScript.h). It types and clicks
// through the screens' own input, as a player.
#pragma once
#include <string>

namespace client {

struct TShellServices;

struct TDemoScriptSettings {
  std::string folder;  // empty: no script
  std::string account;
  std::string password;
  std::string character = "Hero";
  bool playWorld = true;  // EON_DEMO_WORLD=0: stop once the world is shown
  static TDemoScriptSettings FromEnvironment();
};

// Installs the script on the shell's loop when the settings name a folder (true then); it
// plays once the shell's login and selection screens exist. Call it where the game forms are
// set up.
bool InstallLoginDemoScript(TShellServices& shell,
                            const TDemoScriptSettings& settings = TDemoScriptSettings::FromEnvironment());

}  // namespace client
