/*
 * Cuts a shop title to its unit and column limits and carries it as UTF-8 behind the title marker.
 * Decoding accepts only bytes that encoding would produce, so both directions share
 * ApplyTitleRule.
 */
#include "client/text/MarketTitleWire.h"

#include "client/text/GameChatEncoding.h"
#include "platform/CodePage.h"

namespace client {

std::u16string ApplyTitleRule(std::u16string_view aText) {
  std::size_t i = 0, columns = 0;
  while (i < aText.size()) {
    const char16_t c = aText[i];
    if (c < 0x20 || c == 0x7F || (c >= 0xDC00 && c <= 0xDFFF)) break;
    std::size_t units = 1;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= aText.size() || aText[i + 1] < 0xDC00 || aText[i + 1] > 0xDFFF) break;
      units = 2;
    }
    const std::size_t add = c < 0x80 ? 1 : 2;
    // Either limit can end the title: nine two-column characters fill 18 columns with 9 units,
    // while ten ASCII letters reach 10 units at 10 columns.
    if (i + units > ShopTitleUnits || columns + add > ShopTitleColumns) break;
    i += units;
    columns += add;
  }
  return std::u16string(aText.substr(0, i));
}

std::string EncodeShopTitle(std::u16string_view aText) {
  const std::u16string title = ApplyTitleRule(aText);
  if (title.empty()) return {};
  const auto utf8 = plat::CodePage::Utf16ToUtf8(title);
  if (!utf8) return {};
  return std::string(TitleMarker) + *utf8;
}

std::optional<std::u16string> DecodeShopTitle(std::string_view aBytes) {
  if (!aBytes.starts_with(TitleMarker) || aBytes.size() > ShopTitleMaxBytes) return std::nullopt;
  const std::string_view utf8 = aBytes.substr(TitleMarker.size());
  auto text = plat::CodePage::Utf8ToUtf16(utf8);
  if (!text || text->empty()) return std::nullopt;
  const auto back = plat::CodePage::Utf16ToUtf8(*text);
  // Comparing the re-encoded bytes refuses any second spelling of the same text.
  if (!back || *back != utf8 || ApplyTitleRule(*text) != *text) return std::nullopt;
  return text;
}

}  // namespace client
