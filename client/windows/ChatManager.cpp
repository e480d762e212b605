/*
 * Keeps the chat lines, whisper partners and notices in bounded stores that drop their oldest
 * entry when full. Texts go through AddChatLines, which splits them, asks Accepts and hands the
 * lines to StoreLine, where the attached view is told of each change. A whisper also moves its
 * partner to the back of the partner list, so the list runs from the oldest contact to the latest.
 */
#include "client/windows/ChatManager.h"

#include <algorithm>

#include "client/text/GameChatEncoding.h"
#include "client/text/PaperUtf8Wire.h"

namespace client {
namespace {

constexpr std::uint16_t kSayNearColor = MakeRGB555(28, 28, 28);
constexpr std::uint16_t kWhisperReceived = MakeRGB555(22, 22, 0);
constexpr std::uint16_t kWhisperSent = MakeRGB555(18, 17, 0);

}  // namespace

// One matching switch is enough: a "[" line on the notice background passes with either the outcry
// or the notice switch on. An empty line on another background counts as normal.
bool TChatManager::Accepts(std::string_view aLine, std::uint16_t aBackColor) const {
  const char first = aLine.empty() ? '\0' : aLine.front();
  const bool notice = aBackColor == NoticeBackColor;
  if (filters_.ChatFilterOutcry && first == '[') return true;
  if (filters_.ChatFilterGuild && first == '<') return true;
  if (filters_.ChatFilterFaction && first == '{') return true;
  if (filters_.ChatFilterNotice && notice) return true;
  return filters_.ChatFilterNormal && !notice && first != '<' && first != '[' && first != '{';
}

void TChatManager::StoreLine(std::string_view aLine, std::uint32_t aColors) {
  // The view hears of the removal before the addition, so a list that mirrors the store can follow
  // it step by step.
  if (lines_.size() >= MaxLines) {
    lines_.pop_front();
    if (view_) view_->OldestLineRemoved();
  }
  lines_.push_back({std::string(aLine), aColors});
  if (view_) view_->LineAdded(lines_.back());
}

void TChatManager::AddChatLines(std::string_view aText, std::uint16_t aTextColor, std::uint16_t aBackColor) {
  // Text colour 0x7FFF on background 0x4210 packs to 0x42107FFF.
  const std::uint32_t colors = aTextColor | (static_cast<std::uint32_t>(aBackColor) << 16);
  // Once a line of the text is let through, the rest of the text follows it.
  bool accept = false;
  std::size_t start = 0;
  while (start < aText.size()) {
    const std::size_t cr = aText.find('\r', start);
    const std::string_view line = aText.substr(start, cr == std::string_view::npos ? cr : cr - start);
    // An empty piece ends the whole text: "a\r\rb" stores only "a".
    if (line.empty()) break;
    accept = accept || Accepts(line, aBackColor);
    if (accept) StoreLine(line, colors);
    if (cr == std::string_view::npos) break;
    start = cr + 1;
  }
  if (OnChatBoxChanged) OnChatBoxChanged();
}

void TChatManager::RecordWhisperLine(std::string_view aLine) {
  if (const auto whisper = ParseWhisperLine(aLine)) RecordPartner(whisper->Name, whisper->Received);
}

std::ptrdiff_t TChatManager::FindPartner(std::string_view aName) const {
  const auto it = std::find_if(partners_.begin(), partners_.end(),
                               [&](const std::string& p) { return SameTextDbcs(p, aName); });
  return it == partners_.end() ? -1 : it - partners_.begin();
}

void TChatManager::RecordPartner(const std::string& aName, bool aReceived) {
  // Stripping comes before the search, so a player on the own server is found with or without the
  // server part.
  const std::string name = StripOwnServer(aName, serverName_);
  if (!IsValidPlayerName(name)) return;
  const std::ptrdiff_t at = FindPartner(name);
  if (at >= 0) {
    // The entry moves as it was first written.
    std::rotate(partners_.begin() + at, partners_.begin() + at + 1, partners_.end());
  } else {
    if (partners_.size() >= MaxPartners) partners_.erase(partners_.begin());
    partners_.push_back(name);
  }
  // Both branches leave the partner at the back, in the spelling the list holds.
  if (aReceived) lastSender_ = partners_.back();
}

std::string TChatManager::MostRecentPartner() const {
  return partners_.empty() ? std::string() : partners_.back();
}

// With partners A, B, C the step from B gives A, and A stays at A. A name not in the list starts
// at C, and an empty list gives an empty string.
std::string TChatManager::PreviousPartner(std::string_view aCurrent) const {
  const std::ptrdiff_t at = FindPartner(aCurrent);
  if (at < 0) return MostRecentPartner();
  return partners_[static_cast<std::size_t>(std::max<std::ptrdiff_t>(at - 1, 0))];
}

std::string TChatManager::NextPartner(std::string_view aCurrent) const {
  const std::ptrdiff_t at = FindPartner(aCurrent);
  if (at < 0) return MostRecentPartner();
  const auto last = static_cast<std::ptrdiff_t>(partners_.size()) - 1;
  return partners_[static_cast<std::size_t>(std::min(at + 1, last))];
}

void TChatManager::AddNotice(std::string_view aText, std::uint32_t aNow) {
  noticeTime_ = aNow;
  // The rotation brings the oldest notice to the back, where the new text overwrites it; an empty
  // text therefore just scrolls.
  std::rotate(notices_.begin(), notices_.begin() + 1, notices_.end());
  notices_.back() = std::string(aText);
}

void TChatManager::OnSay(std::uint16_t aTextColor, std::uint16_t aBackColor, std::string_view aText) {
  AddChatLines(aText, aTextColor, aBackColor);
}

std::optional<std::string> TChatManager::OnSayNear(std::string_view aText) {
  const std::size_t colon = aText.find(':');
  // Without a colon the whole text is taken as the name part, so "hello" becomes "hello :".
  std::string line(aText.substr(0, colon));
  line += " :";
  if (colon != std::string_view::npos) line += aText.substr(colon + 1);
  AddChatLines(line, kSayNearColor, 0);
  if (!filters_.ChatFilterNormal) return std::nullopt;
  return line;
}

bool TChatManager::OnWhisper(std::string_view aLine) {
  const auto whisper = ParseWhisperLine(aLine);
  if (!whisper) return false;
  // A marked text that does not decode is not shown at all.
  if (whisper->Text.starts_with(ChatMarker) && !DecodeMarked(whisper->Text)) return false;
  // Recorded only after both checks, so a dropped whisper changes neither the partners nor the
  // lines.
  RecordPartner(whisper->Name, whisper->Received);
  // A received whisper reads "Bob> hi", a sent one "Bob" hi".
  const std::string line = whisper->Name + (whisper->Received ? "> " : "\" ") + whisper->Text;
  AddChatLines(line, whisper->Received ? kWhisperReceived : kWhisperSent, 0);
  return true;
}

}  // namespace client
