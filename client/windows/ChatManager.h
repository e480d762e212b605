// Everything the client remembers about chat: the lines of the chat box and the history window,
// the whisper partners with the last player who whispered to us, and the three notice lines
// over the scene. The shell creates one and hands it by reference to the message handlers, the
// bottom bar, the history window and the frame loop.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/image/A2Img.h"
#include "client/windows/ChatFilters.h"

namespace client {

// Notices come on this background; the notice filter keys on it.
inline constexpr std::uint16_t NoticeBackColor = 0x4210;  // 16, 16, 16

struct TChatLine {
  std::string Text;      // game code page, possibly with the UTF-8 chat marker
  std::uint32_t Colors;  // text colour in the low 16 bits, background in the high 16
  std::uint16_t TextColor() const { return static_cast<std::uint16_t>(Colors & 0xFFFF); }
  std::uint16_t BackColor() const { return static_cast<std::uint16_t>(Colors >> 16); }
};

// The history window as the manager sees it: it mirrors the line store in its list.
class TChatHistoryView {
 public:
  virtual ~TChatHistoryView() = default;
  virtual bool HistoryShown() const = 0;
  // The oldest line left the store.
  virtual void OldestLineRemoved() = 0;
  // A line was appended; the store already holds it.
  virtual void LineAdded(const TChatLine& aLine) = 0;
};

class TChatManager {
 public:
  static constexpr std::size_t MaxLines = 501;
  static constexpr std::size_t MaxPartners = 500;
  static constexpr int OverlayLines = 20;
  static constexpr std::int32_t NoticeScrollTicks = 250;

  TChatManager() = default;
  TChatManager(const TChatManager&) = delete;
  TChatManager& operator=(const TChatManager&) = delete;

  // The five switches of the sound window; all on at start.
  TChatFilters& Filters() { return filters_; }
  const TChatFilters& Filters() const { return filters_; }

  // Not owned; null detaches it.
  void SetHistoryView(TChatHistoryView* aView) { view_ = aView; }
  // The bottom bar repaints its chat box after every added text.
  std::function<void()> OnChatBoxChanged;
  // The server the player is on: partner names on it are kept without their server part.
  void SetServerName(std::string aName) { serverName_ = std::move(aName); }

  // Splits the text at CR bytes and stores the lines its kind's filter lets through.
  void AddChatLines(std::string_view aText, std::uint16_t aTextColor, std::uint16_t aBackColor);
  const std::deque<TChatLine>& Lines() const { return lines_; }

  // Records the name of a line that parses as a whisper.
  void RecordWhisperLine(std::string_view aLine);
  void RecordPartner(const std::string& aName, bool aReceived);
  const std::vector<std::string>& Partners() const { return partners_; }
  std::string MostRecentPartner() const;
  const std::string& LastSender() const { return lastSender_; }
  std::string PreviousPartner(std::string_view aCurrent) const;
  std::string NextPartner(std::string_view aCurrent) const;

  void AddNotice(std::string_view aText, std::uint32_t aNow);
  // Every frame: scrolls the notices after 2.5 s without a new one and draws them.
  void NoticeTick(std::uint32_t aNow, TA2Image& aScene);
  const std::array<std::string, 3>& Notices() const { return notices_; }
  std::uint32_t NoticeTime() const { return noticeTime_; }

  // The newest lines over the scene, unless the history window is shown.
  void DrawOverlay(TA2Image& aScene) const;

  // Server chat messages.
  // Code 4: the text in the message's two colours.
  void OnSay(std::uint16_t aTextColor, std::uint16_t aBackColor, std::string_view aText);
  // Code 12: "name: text" becomes "name : text" in grey on black. Returns the line for the
  // speaker's bubble while normal chat is shown.
  std::optional<std::string> OnSayNear(std::string_view aText);
  // Code 84.
  void OnNotice(std::string_view aText, std::uint32_t aNow) { AddNotice(aText, aNow); }
  // Code 83: a whisper received from or sent to a partner. False when it was dropped.
  bool OnWhisper(std::string_view aLine);

 private:
  bool Accepts(std::string_view aLine, std::uint16_t aBackColor) const;
  void StoreLine(std::string_view aLine, std::uint32_t aColors);
  std::ptrdiff_t FindPartner(std::string_view aName) const;

  TChatFilters filters_;
  TChatHistoryView* view_ = nullptr;
  std::string serverName_;
  std::deque<TChatLine> lines_;
  std::vector<std::string> partners_;
  std::string lastSender_;
  std::uint32_t noticeTime_ = 0;
  std::array<std::string, 3> notices_;
};

// The frame's chat work: the overlay when it is switched on, then the notices.
void DrawChatFrame(TChatManager& aChat, TA2Image& aScene, std::uint32_t aTick, bool aOverlayOn);

}  // namespace client
