// emlaunch.exe: no arguments opens the updater window; "--update-only" updates without a
// window and without starting the game; "--apply ..." is the second half of a self-update.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "emlaunch/uClientForm.h"
#include "emlaunch/uPatchClient.h"
#include "emlaunch/uPatchErrors.h"
#include "platform/CodePage.h"
#include "platform/SystemMessageBox.h"

namespace {

emlaunch::TEndpoint Endpoint() {
  emlaunch::TEndpoint endpoint;
#ifdef EMLAUNCH_TEST_ENDPOINT
  // Only the test build of the updater may be pointed at another port.
  if (const char* port = std::getenv("EMLAUNCH_TEST_PORT")) endpoint.port = std::atoi(port);
#endif
  return endpoint;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::u16string> args;
  for (int i = 0; i < argc; ++i)
    args.push_back(plat::CodePage::DecodeLenient(argv[i], plat::CodePage::kUtf8));
  const bool updateOnly = args.size() > 1 && args[1] == u"--update-only";
  try {
    if (args.size() <= 1) return emlaunch::RunClientForm(emlaunch::UpdaterFolder(), Endpoint());
    if (updateOnly) return emlaunch::RunUpdate(emlaunch::UpdaterFolder(), false, {}, Endpoint()) ? 0 : 1;
    if (args[1] == u"--apply") {
      emlaunch::ApplyMode(args);
      return 0;
    }
    emlaunch::Check(false, "Unknown launcher option");
  } catch (const std::exception& e) {
    if (updateOnly) {
      std::printf("%s\n", e.what());
      return 1;
    }
    if (!plat::ShowSystemMessage("Patch", e.what(), plat::MessageBoxIcon::Error))
      std::fprintf(stderr, "%s\n", e.what());
  }
  return 1;
}
