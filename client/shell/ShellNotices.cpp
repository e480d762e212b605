/*
 * Wraps the game's message box in the callbacks that text notices and image libraries report
 * through.
 */
#include "client/shell/ShellNotices.h"

#include <string>

#include "platform/CodePage.h"

namespace client {

TTextNoticeSink GameTextNotices(const TGameBox& box) {
  return [&box](const TTextNotice& n) {
    // Each notice carries its own code page, so its text and caption are decoded with that one.
    const std::u16string text = plat::CodePage::DecodeLenient(n.text, n.codePage);
    const std::u16string caption = plat::CodePage::DecodeLenient(n.caption, n.codePage);
    box.Show(text, caption, MB_OK | MB_ICONINFORMATION);
  };
}

TImageLibServices GameImageLibServices(const TGameBox& box) {
  TImageLibServices s;
  s.ShowMessage = [&box](const std::string& text, const std::string& caption) {
    box.ShowBytes(text, caption, MB_OK | MB_ICONERROR);
  };
  return s;
}

}  // namespace client
