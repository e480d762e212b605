/*
 * Mirrors the chat store in a list box and turns a press on a row into a player name. The list
 * holds one entry for each stored line, kept in step through OldestLineRemoved and LineAdded, so a
 * row's index is also its index in chat_.Lines(), where both drawing and presses look the line up.
 * The constructor builds the controls and fills the list before it registers with the chat
 * manager; the destructor unregisters.
 */
#include "client/windows/FHistory.h"

#include <algorithm>

#include "client/text/PaperUtf8Wire.h"
#include "client/ui/GameDisplayText.h"

namespace client {
namespace {

// Pictures of the fixed archive.
constexpr int kTopPicture = 13, kLeftPicture = 14, kRightPicture = 15, kBottomPicture = 16;
constexpr int kListBack = 17, kThumb = 4, kThumbPressed = 5, kUpPressed = 6, kUp = 7, kDownPressed = 8,
              kDown = 9;
constexpr std::uint16_t kNoRow = 1;

// b and e bound the half-open part that stays, so an all-blank text gives an empty string. Without
// the unsigned cast, bytes from 0x80 up would be negative where char is signed and would be cut as
// blanks.
std::string TrimBytes(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

// "[name]" loses its brackets; a ']' that is the second byte of a character stays.
std::string WithoutBrackets(std::string s) {
  if (s.size() >= 2 && s.front() == '[' && s.back() == ']' && LastCharStart(s) == s.size() - 1)
    return s.substr(1, s.size() - 2);
  return s;
}

// A label takes over the picture it is given while the archive keeps its own, so each label needs
// a copy. A missing picture stays null.
std::unique_ptr<TA2Image> CopyOf(const TA2Image* aImage) {
  if (!aImage) return nullptr;
  auto copy = std::make_unique<TA2Image>();
  copy->Assign(*aImage);
  return copy;
}

}  // namespace

std::string PickSpeaker(const TChatLine& aLine) {
  // A whisper with the notice colour as text or background is not accepted here; it goes on to the
  // ':' rules below.
  if (const auto whisper = ParseWhisperLine(aLine.Text);
      whisper && aLine.TextColor() != NoticeBackColor && aLine.BackColor() != NoticeBackColor)
    return whisper->Name;
  const std::size_t colon = aLine.Text.find(':');
  if (colon == std::string::npos) return {};
  // Blanks go before brackets, so " [Bob] :" gives "Bob"; blanks inside the brackets stay and
  // reach the name check.
  const std::string name = WithoutBrackets(TrimBytes(std::string_view(aLine.Text).substr(0, colon)));
  if (!IsValidPlayerName(name) || aLine.TextColor() == NoticeBackColor) return {};
  // A notice names a player only with the server part.
  if (aLine.BackColor() == NoticeBackColor && name.find(" (") == std::string::npos) return {};
  return name;
}

TfrmHistory::TfrmHistory(TChatManager& aChat, const TEtcNvzClass& aView,
                         std::function<std::uint32_t()> aClock)
    : TGameForm("TfrmHistory", std::move(aClock)), chat_(aChat) {
  form_.Left = 0;
  form_.Top = 0;
  form_.Width = kWidth;
  form_.Height = kHeight;
  form_.Loaded();
  CreateControls(aView);
  // The stored lines go in before the view is registered, because later calls bring only changes.
  for (const TChatLine& line : chat_.Lines()) listHistory_->Add(line.Text);
  chat_.SetHistoryView(this);
}

TfrmHistory::~TfrmHistory() { chat_.SetHistoryView(nullptr); }

void TfrmHistory::CreateControls(const TEtcNvzClass& aView) {
  struct TFramePlace {
    const char* name;
    int picture, left, top, width, height;
  };
  // The order is the one Frame() promises. The loop below runs to frames_.size(), so both arrays
  // need the same length.
  static constexpr TFramePlace kFrames[] = {{"lblTop", kTopPicture, 0, 0, 460, 20},
                                            {"lblLeft", kLeftPicture, 0, 20, 16, 320},
                                            {"lblRight", kRightPicture, 452, 20, 16, 320},
                                            {"lblBottom", kBottomPicture, 0, 340, 460, 23}};
  for (std::size_t i = 0; i < frames_.size(); ++i) {
    const TFramePlace& p = kFrames[i];
    TA2Label* label = form_.Add<TA2Label>();
    label->Name = p.name;
    label->SetBounds(p.left, p.top, p.width, p.height);
    label->SetPicture(CopyOf(aView.Get(p.picture)));
    frames_[i] = label;
  }
  listHistory_ = form_.Add<THistoryListBox>();
  listHistory_->Name = "listHistory";
  listHistory_->SetBounds(16, 20, 436, 320);
  listHistory_->ItemHeight = 16;
  // No margins: the 320 pixels hold exactly 20 rows.
  listHistory_->ItemMerginX = 0;
  listHistory_->ItemMerginY = 0;
  listHistory_->SetBackA2Image(aView.Get(kListBack));
  listHistory_->SetThumbImages(aView.Get(kThumb), aView.Get(kThumbPressed));
  listHistory_->SetUpButtonImages(aView.Get(kUp), aView.Get(kUpPressed));
  listHistory_->SetDownButtonImages(aView.Get(kDown), aView.Get(kDownPressed));
  listHistory_->OnAdxDrawItem = [this](TA2Image& row, int index, const std::string&, const TRect&,
                                       TDrawItemState state) { DrawRow(row, index, state); };
  listHistory_->OnMouseDown = [this](TA2Control&, plat::MouseButton button, std::uint8_t, int, int) {
    if (button == plat::MouseButton::Left) RowPressed();
  };
  listHistory_->OnMouseUp = [this](TA2Control&, plat::MouseButton, std::uint8_t, int, int) {
    if (OnRequestChatFocus) OnRequestChatFocus();
  };
}

void TfrmHistory::DrawRow(TA2Image& aRow, int aIndex, TDrawItemState aState) const {
  const auto& lines = chat_.Lines();
  // The sign is tested before the cast, as -1 would turn into a huge unsigned index.
  if (aIndex < 0 || static_cast<std::size_t>(aIndex) >= lines.size()) {
    aRow.Clear(kNoRow);
    return;
  }
  const TChatLine& line = lines[static_cast<std::size_t>(aIndex)];
  aRow.Clear(line.BackColor());
  const std::u16string text = DecodeDisplayLine(line.Text);
  WTextOut(aRow, 2, 2, line.TextColor(), text);
  // The selected row is drawn bold: once more, a pixel to the right.
  if (aState == TDrawItemState::TIS_Select) WTextOut(aRow, 3, 2, line.TextColor(), text);
}

void TfrmHistory::RowPressed() {
  const int index = listHistory_->ItemIndex;
  const auto& lines = chat_.Lines();
  if (index < 0 || static_cast<std::size_t>(index) >= lines.size()) return;
  const std::string name = PickSpeaker(lines[static_cast<std::size_t>(index)]);
  if (!name.empty() && OnPickSpeaker) OnPickSpeaker(name);
}

// Entry 0 is the oldest line. Without this call after a removal from the store, the list's indexes
// would no longer match the store's.
void TfrmHistory::OldestLineRemoved() { listHistory_->Delete(0); }

void TfrmHistory::LineAdded(const TChatLine& aLine) {
  listHistory_->Add(aLine.Text);
  // The count already includes the new line. With 25 rows and top 5 the last row was in view; now
  // 26 - 5 = 21, so top becomes 6. With top 3 the difference is 23 and the view stays put. A
  // hidden window is skipped, since ShowHistory sets the top itself.
  const int count = listHistory_->Count();
  // Follow the newest line only when it was in view.
  if (Visible() && count - listHistory_->TopIndex() == kRows + 1)
    listHistory_->SetTopIndex(std::max(count - kRows, 0));
}

void TfrmHistory::ShowHistory() {
  listHistory_->SetTopIndex(std::max(listHistory_->Count() - kRows, 0));
  SetVisible(true);
  if (OnBringToFront) OnBringToFront();
}

void TfrmHistory::WheelScroll(int aDelta) {
  const int count = listHistory_->Count();
  // Requiring more than kRows lines also keeps the upper bound of the clamp from falling below 0.
  // Only the sign of the delta counts: with 25 rows, each call moves the top by one within 0 to 5.
  if (!Visible() || count <= kRows || aDelta == 0) return;
  const int top = std::clamp(listHistory_->TopIndex() + (aDelta > 0 ? -1 : 1), 0, count - kRows);
  listHistory_->SetTopIndex(top);
}

void TfrmHistory::Activated() {
  if (OnRequestChatFocus) OnRequestChatFocus();
}

TClientForms::Factory HistoryWindowFactory(TChatManager& aChat, const TEtcNvzClass& aView,
                                           std::function<std::uint32_t()> aClock,
                                           std::function<void(TfrmHistory&)> aCreated) {
  // The chat and the archive are held by reference and must outlive the factory and its windows.
  // The clock is copied for each window, so the factory can run more than once.
  return [&aChat, &aView, clock = std::move(aClock), created = std::move(aCreated)]() {
    auto history = std::make_unique<TfrmHistory>(aChat, aView, clock);
    if (created) created(*history);
    return std::unique_ptr<TFormShell>(std::move(history));
  };
}

}  // namespace client
