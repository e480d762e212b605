#include "client/shell/ShellNotices.h"

#include <string>

#include "client/ui/GameMessageBox.h"
#include "platform/CodePage.h"

namespace client {

TTextNoticeSink GameTextNotices() {
  return [](const TTextNotice& n) {
    const std::u16string text = plat::CodePage::DecodeLenient(n.text, n.codePage);
    const std::u16string caption = plat::CodePage::DecodeLenient(n.caption, n.codePage);
    ShowGameMessage(text, caption, MB_OK | MB_ICONINFORMATION);
  };
}

TImageLibServices GameImageLibServices() {
  TImageLibServices s;
  s.ShowMessage = [](const std::string& text, const std::string& caption) {
    ShowGameMessageBytes(text, caption, MB_OK | MB_ICONERROR);
  };
  return s;
}

}  // namespace client
