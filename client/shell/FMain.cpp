#include "client/shell/FMain.h"

#include "client/image/A2Img.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/ProgramPath.h"

namespace client {

TFrmM::TFrmM(const std::string& programFolder)
    : TFormShell("TFrmM"),
      folderSet_(plat::SetCurrentFolder(programFolder)),
      config_(std::make_unique<TClientConfig>(TClientConfig::kFileName)),
      animater_(std::make_unique<TAnimater>(".")) {
  // All game text takes the configured face.
  const std::u16string face = plat::CodePage::DecodeLenient(config_->FontName(), plat::CodePage::kBig5);
  A2FontClass().SetFontName(plat::CodePage::Utf16ToUtf8(face).value_or("Arial"));
}

TFrmM::~TFrmM() { config_->WriteBack(); }

std::string MainCaption(std::string_view characterName, std::time_t now) {
  return "Eonmark:" + std::string(characterName) + ":" + plat::FormatLocalDateTime(now);
}

bool TCaptionWriter::NeedsWrite(const std::string& caption, std::uintptr_t windowId) {
  if (written_ && caption == last_ && windowId == window_) return false;
  written_ = true;
  last_ = caption;
  window_ = windowId;
  return true;
}

bool& QuitRequest() {
  static bool quit = false;
  return quit;
}

}  // namespace client
