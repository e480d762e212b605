#include "portalauth/NoticeBox.h"

#include "platform/SystemMessageBox.h"
#include "portalauth/PortalTexts.h"

namespace portalauth {

void ShowNotice(const std::string& caption, const std::string& text) {
  std::string body = Utf8FromCp949(text);
  // The notice's lines are joined by carriage returns; the box breaks lines at line feeds.
  for (char& c : body) {
    if (c == '\r') c = '\n';
  }
  // Without a display there is nobody to show it to; the host still gets its "no".
  plat::ShowSystemMessage(Utf8FromCp949(caption), body, plat::MessageBoxIcon::Information);
}

}  // namespace portalauth
