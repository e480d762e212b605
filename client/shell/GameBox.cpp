/*
 * Passes a notice to ShowNotice with the stored host; ShowBytes decodes both strings and goes
 * through Show, so an empty caption gets the same default there.
 */
#include "client/shell/GameBox.h"

#include "client/ui/GameDisplayText.h"
#include "platform/CodePage.h"

namespace client {

int TGameBox::Show(const std::u16string& text, const std::u16string& caption, unsigned flags) const {
  return ShowNotice(host_, text, caption.empty() ? u"Eonmark" : caption, flags,
                    GameCodePage == plat::CodePage::kBig5);
}

int TGameBox::ShowBytes(std::string_view text, std::string_view caption, unsigned flags) const {
  return Show(DecodeLenient(text), DecodeLenient(caption), flags);
}

}  // namespace client
