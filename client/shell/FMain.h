// The main form as far as it stands without a window: it makes the program's folder the
// current folder, keeps ClientIni.ini open for its lifetime and writes the configuration
// back when destroyed. The world objects, the window and its handlers are added by the
// subsystems that own them.
#pragma once
#include <memory>
#include <string>

#include "client/shell/ClientConfig.h"
#include "client/shell/ClientForms.h"

namespace client {

class TFrmM : public TFormShell {
 public:
  // programFolder becomes the current folder; ClientIni.ini is opened there.
  explicit TFrmM(const std::string& programFolder);
  ~TFrmM() override;

  TClientConfig& Config() { return *config_; }
  bool FolderSet() const { return folderSet_; }

 private:
  bool folderSet_;
  std::unique_ptr<TClientConfig> config_;
};

// Set by the login screen's exit button and the version-error path; the next frame closes
// the main form.
bool& QuitRequest();

}  // namespace client
