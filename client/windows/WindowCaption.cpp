/*
 * Splits a caption into an optional colour number and a name, cut by characters and not by bytes
 * so that no double-byte character is halved.
 */
#include "client/windows/WindowCaption.h"

#include "client/text/SafeStrToInt.h"
#include "client/ui/GameDisplayText.h"
#include "platform/CodePage.h"

namespace client {
namespace {

constexpr std::size_t kCaptionCharacters = 20;

// At most n characters of game text, a double-byte character counting once.
std::string FirstCharacters(std::string_view aText, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t count = 0; at < aText.size() && count < n; ++count) {
    // A lead byte at the very end has no partner and counts as one byte, which keeps at within the
    // text.
    const bool lead = plat::CodePage::IsLeadByte(static_cast<std::uint8_t>(aText[at]), GameCodePage);
    at += lead && at + 1 < aText.size() ? 2 : 1;
  }
  return std::string(aText.substr(0, at));
}

}  // namespace

TColouredCaption ParseColouredCaption(std::string_view aText) {
  if (aText.empty() || aText.front() != '<') return {std::string(aText), std::nullopt};
  const std::size_t close = aText.find('>');
  // For "<255>Bob" close is 4, so three characters are taken. Without a '>' the whole rest is the
  // number and the name is empty.
  const std::string_view number =
      aText.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
  const std::string_view name =
      close == std::string_view::npos ? std::string_view() : aText.substr(close + 1);
  // Longer numbers are not colours.
  const std::int32_t color = number.size() <= 10 ? SafeStrToInt(number) : 0;
  return {FirstCharacters(name, kCaptionCharacters), color};
}

}  // namespace client
