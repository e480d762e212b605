// The main form as far as it stands without a window: it makes the program's folder the
// current folder, keeps ClientIni.ini open for its lifetime and writes the configuration
// back when destroyed. The world objects, the window and its handlers are added by the
// subsystems that own them.
#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "client/image/NvzCls.h"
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
  // The animation tables of the program folder.
  const TAnimater& Animater() const { return *animater_; }

 private:
  bool folderSet_;
  std::unique_ptr<TClientConfig> config_;
  std::unique_ptr<TAnimater> animater_;
};

// The main window's caption: "Eonmark", ":", the character's name (empty before the world is
// entered), ":", and the local date and time as "2026/12/22 08:05:09".
std::string MainCaption(std::string_view characterName, std::time_t now);

// Recomputed every frame, the caption goes to the window only when it changed or the window
// is a new one.
class TCaptionWriter {
 public:
  // True when `caption` must be written to the window `windowId`.
  bool NeedsWrite(const std::string& caption, std::uintptr_t windowId);

 private:
  std::string last_;
  std::uintptr_t window_ = 0;
  bool written_ = false;
};

// Set by the login screen's exit button and the version-error path; the next frame closes
// the main form.
bool& QuitRequest();

}  // namespace client
