/*
 * Hands a notice to the sink with its bytes still in their own code page or, when the sink is
 * empty, converts text and caption to UTF-8 and prints them to stderr.
 */
#include "client/text/TextNotice.h"

#include <cstdio>

#include "platform/CodePage.h"

namespace client {
namespace {

void WriteToStderr(const TTextNotice& notice) {
  const auto utf8 = [](std::string_view bytes, int codePage) {
    // A failed conversion yields an empty text, so the line is still printed.
    return plat::CodePage::Utf16ToUtf8(plat::CodePage::DecodeLenient(bytes, codePage)).value_or("");
  };
  const std::string caption = notice.caption.empty() ? "Eonmark" : utf8(notice.caption, notice.codePage);
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), utf8(notice.text, notice.codePage).c_str());
}

}  // namespace

void ShowTextNotice(const TTextNoticeSink& sink, std::string_view text, int codePage,
                    std::string_view caption) {
  const TTextNotice notice{std::string(text), codePage, std::string(caption)};
  if (sink) {
    sink(notice);
  } else {
    WriteToStderr(notice);
  }
}

}  // namespace client
