// Fixed texts of the bar: written here in Unicode, used as game-code-page bytes.
#pragma once
#include <string>
#include <string_view>

#include "client/text/AnsUnit.h"
#include "client/ui/GameDisplayText.h"
#include "platform/CodePage.h"

namespace client {

inline std::string GameText(std::u16string_view aText) {
  return plat::CodePage::EncodeLenient(aText, GameCodePage);
}
// Through the text replacement table.
inline std::string GameWord(std::u16string_view aText) { return AnsStrings().LookupText(GameText(aText)); }

}  // namespace client
