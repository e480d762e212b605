/*
 * Turns an error into a notice, in the game box when that can be used and otherwise on the
 * standard display. The exception overload drops EAbort and hands what() to the text overload,
 * which decodes it and picks the display.
 */
#include "client/shell/GameExceptions.h"

#include <cstdio>

#include "platform/CodePage.h"

namespace client {

std::u16string CompleteNoticeText(std::u16string_view message) {
  std::u16string text(message);
  if (!text.empty()) {
    const char16_t last = text.back();
    // "Failed" becomes "Failed.", while "Failed." is returned as it is. Empty text skips this test
    // and becomes ".".
    if (last == u'.' || last == u'\u3002' || last == u'\uFF01' || last == u'\uFF1F') return text;
  }
  return text + u".";
}

TExceptionNotices::TExceptionNotices()
    : standard_([](const std::u16string& text) {
        std::fprintf(stderr, "%s\n", plat::CodePage::Utf16ToUtf8(text).value_or("?").c_str());
      }) {}

void TExceptionNotices::Handle(const std::exception& e, bool onMainThread) {
  if (dynamic_cast<const EAbort*>(&e)) return;
  Handle(e.what(), onMainThread);
}

void TExceptionNotices::Handle(std::string_view message, bool onMainThread) {
  const std::u16string text = plat::CodePage::DecodeLenient(message, plat::CodePage::kBig5);
  // An error raised while the box is open arrives here with showing_ set and does not open a
  // second box. The standard display gets the text without the added mark.
  if (!onMainThread || showing_ || !gameBox_) {
    standard_(text);
    return;
  }
  showing_ = true;
  const bool shown = gameBox_(u"Eonmark", CompleteNoticeText(text));
  showing_ = false;
  if (!shown) standard_(text);
}

}  // namespace client
