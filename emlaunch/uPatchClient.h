// The run of the updater: lock, channel, download, install or self-update, launch; and the
// fall-back that starts the installed client when the server cannot help.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "emlaunch/uPatchApply.h"
#include "emlaunch/uPatchConfig.h"
#include "emlaunch/uPatchFiles.h"
#include "emlaunch/uPatchManifest.h"

namespace emlaunch {

inline constexpr std::u16string_view LocalClientName = u"Client.exe";
inline constexpr char LauncherEntry[] = "emlaunch.exe";

// Where the run connects; always the built-in endpoint in a shipped program.
struct TEndpoint {
  std::string host = BuiltInHost();
  int port = BuiltInPort();
};

// True when the run ended in a started game, a started self-update or a good folder.
bool RunUpdate(const TPath& folder, bool launch, const TUpdateCallbacks& callbacks,
               const TEndpoint& endpoint = TEndpoint());
bool StartLocalClient(const TPath& folder, bool quiet, const TProgressCallback& progress);
bool StartLocalClientLocked(const TPath& folder);
void VerifyAndLaunch(const TPath& folder, const TManifest& manifest);
// The body of "--apply folder session-identity process-id channel"; args[0] is the program.
void ApplyMode(const std::vector<std::u16string>& args);
TPath ExecutablePath();
// The folder of the running updater.
TPath UpdaterFolder();

}  // namespace emlaunch
