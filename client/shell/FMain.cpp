#include "client/shell/FMain.h"

#include "platform/ProgramPath.h"

namespace client {

TFrmM::TFrmM(const std::string& programFolder)
    : TFormShell("TFrmM"),
      folderSet_(plat::SetCurrentFolder(programFolder)),
      config_(std::make_unique<TClientConfig>(TClientConfig::kFileName)) {}

TFrmM::~TFrmM() { config_->WriteBack(); }

bool& QuitRequest() {
  static bool quit = false;
  return quit;
}

}  // namespace client
