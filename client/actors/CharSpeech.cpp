// Splitting speech into the bubble's lines.
#include <string_view>

#include "client/actors/CharClass.h"
#include "client/text/GameChatEncoding.h"
#include "client/text/GameChatWire.h"
#include "platform/CodePage.h"

namespace client {

namespace {

constexpr std::size_t kMaxLines = 11;
constexpr int kWordLineWidth = 80;
constexpr int kMaxLineWidth = 160;
constexpr std::size_t kCutBytes = 20;
constexpr int kGameCodePage = 950;
constexpr int kChatCodePage = 936;

std::size_t UnitLength(std::u16string_view aText, std::size_t aAt) {
  const bool pair = aAt + 1 < aText.size() && aText[aAt] >= 0xD800 && aText[aAt] <= 0xDBFF &&
                    aText[aAt + 1] >= 0xDC00 && aText[aAt + 1] <= 0xDFFF;
  return pair ? 2 : 1;
}

// Longest runs within 160 pixels of characters the simplified code page holds; others are dropped.
std::vector<std::u16string> SplitChat(std::u16string_view aText) {
  std::vector<std::u16string> lines;
  std::u16string line;
  for (std::size_t i = 0; i < aText.size() && lines.size() < kMaxLines;) {
    const std::size_t n = UnitLength(aText, i);
    const std::u16string_view ch = aText.substr(i, n);
    i += n;
    if (!plat::CodePage::EncodeStrict(ch, kChatCodePage)) continue;
    std::u16string next = line + std::u16string(ch);
    if (!line.empty() && WTextWidth(next) > kMaxLineWidth) {
      lines.push_back(line);
      next = std::u16string(ch);
    }
    line = std::move(next);
  }
  if (!line.empty() && lines.size() < kMaxLines) lines.push_back(line);
  return lines;
}

// The first 20 bytes, or 21 when the 20th is a lead byte.
std::size_t CutPoint(std::string_view aLine) {
  std::size_t at = 0;
  while (at < aLine.size() && at < kCutBytes) at += plat::CodePage::CharLength(aLine, at, kGameCodePage);
  return std::min(at, aLine.size());
}

std::vector<std::u16string> SplitGameText(std::string_view aText) {
  std::vector<std::string> raw;
  std::string line;
  const auto flushLong = [&] {
    while (raw.size() < kMaxLines && GdiTextWidth(line) > kMaxLineWidth) {
      const std::size_t cut = CutPoint(line);
      raw.push_back(line.substr(0, cut));
      line.erase(0, cut);
    }
  };
  std::size_t at = 0;
  while (at < aText.size() && raw.size() < kMaxLines) {
    const std::size_t blank = aText.find(' ', at);
    const std::string_view word =
        aText.substr(at, blank == std::string_view::npos ? std::string_view::npos : blank - at);
    at = blank == std::string_view::npos ? aText.size() : blank + 1;
    if (word.empty()) continue;
    std::string next = line + std::string(word) + " ";
    if (!line.empty() && GdiTextWidth(next) > kWordLineWidth) {
      raw.push_back(line);
      next = std::string(word) + " ";
    }
    line = std::move(next);
    flushLong();
  }
  if (!line.empty() && raw.size() < kMaxLines) raw.push_back(line);
  std::vector<std::u16string> lines;
  for (const auto& r : raw) lines.push_back(plat::CodePage::DecodeLenient(r, kGameCodePage));
  return lines;
}

}  // namespace

// A nearby chat line carries its speaker's name before the marker ("Hero :" then the text), so
// the marker counts where the chat box finds it too.
std::vector<std::u16string> SplitSpeech(const std::string& aText) {
  if (const auto parts = DecodeChatLine(aText))
    return SplitChat(plat::CodePage::DecodeLenient(parts->Head, kGameCodePage) + parts->Tail);
  return SplitGameText(aText);
}

}  // namespace client
