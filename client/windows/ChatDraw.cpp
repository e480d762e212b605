// What the chat draws over the scene: the newest lines and the three notices, each with a
// dark copy one pixel down and right so it reads on any ground.
#include "client/ui/GameDisplayText.h"
#include "client/windows/ChatManager.h"

namespace client {
namespace {

constexpr std::uint16_t kShadow = MakeRGB555(1, 1, 1);
constexpr std::uint16_t kOverlayText = MakeRGB555(24, 24, 24);
constexpr std::uint16_t kNoticeText = MakeRGB555(22, 22, 0);

}  // namespace

void TChatManager::NoticeTick(std::uint32_t aNow, TA2Image& aScene) {
  // The clock wraps; the difference stays right across it.
  if (static_cast<std::int32_t>(aNow - noticeTime_) > NoticeScrollTicks) AddNotice({}, aNow);
  for (int i = 0; i < static_cast<int>(notices_.size()); ++i) {
    const std::string& notice = notices_[i];
    if (notice.empty()) continue;
    // Notices are plain code-page text: a marker in one is shown as it is.
    ATextOut(aScene, 21, 313 + 15 * i, kShadow, notice);
    ATextOut(aScene, 20, 312 + 15 * i, kNoticeText, notice);
  }
}

void TChatManager::DrawOverlay(TA2Image& aScene) const {
  if (view_ && view_->HistoryShown()) return;
  const std::size_t first = lines_.size() > OverlayLines ? lines_.size() - OverlayLines : 0;
  for (std::size_t n = first; n < lines_.size(); ++n) {
    const int i = static_cast<int>(n - first);
    const std::u16string text = DecodeDisplayLine(lines_[n].Text);
    WTextOut(aScene, 21, 21 + 16 * i, kShadow, text);
    WTextOut(aScene, 20, 20 + 16 * i, kOverlayText, text);
  }
}

void DrawChatFrame(TChatManager& aChat, TA2Image& aScene, std::uint32_t aTick, bool aOverlayOn) {
  if (aOverlayOn) aChat.DrawOverlay(aScene);
  aChat.NoticeTick(aTick, aScene);
}

}  // namespace client
