// The chat history window: 20 lines of the chat store at a time in a framed list, where a
// press on a line picks its speaker as the whisper target. Borderless, 458 x 361 at the top
// left of the game picture, hidden until the bottom bar shows it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "client/base/ClientForms.h"
#include "client/base/GameForm.h"
#include "client/image/NvzCls.h"
#include "client/ui/A2Label.h"
#include "client/ui/A2ListBox.h"
#include "client/windows/ChatManager.h"

namespace client {

// The list ignores the wheel over itself: the bottom bar's wheel scrolls it.
class THistoryListBox final : public TA2ListBox {
 public:
  void MouseWheel(int, std::uint8_t) override {}
};

// The name a press on the line picks, or empty: the partner of a whisper, else a valid player
// name before the first ':' (a "[name]" shout loses its brackets). Notice-coloured lines give
// nothing, except a name with its server part on a notice background.
std::string PickSpeaker(const TChatLine& aLine);

class TfrmHistory final : public TGameForm, private TChatHistoryView {
 public:
  static constexpr int kWidth = 458, kHeight = 361;
  static constexpr int kRows = 20;

  // view is the fixed archive ".\ect\view.nvz"; neither it nor chat is owned, both outlive
  // the window. clock gives monotonic milliseconds.
  TfrmHistory(TChatManager& aChat, const TEtcNvzClass& aView, std::function<std::uint32_t()> aClock);
  ~TfrmHistory() override;

  // The newest 20 lines in view, in front of the other game windows.
  void ShowHistory();
  void HideHistory() { SetVisible(false); }
  // The bottom bar's wheel: one line up (delta > 0) or down while shown with more than 20 lines.
  void WheelScroll(int aDelta);

  // TFormShell: activation hands the keyboard back to the chat line.
  void Activated() override;

  std::function<void()> OnBringToFront;
  // Mouse-ups in the list and activation.
  std::function<void()> OnRequestChatFocus;
  // A press on a line with a speaker (the bottom bar's SetWhisperTarget).
  std::function<void(const std::string& aName)> OnPickSpeaker;

  TA2ListBox& List() { return *listHistory_; }
  TA2Label& Frame(int aIndex) { return *frames_[aIndex]; }  // top, left, right, bottom

 private:
  // TChatHistoryView
  bool HistoryShown() const override { return Visible(); }
  void OldestLineRemoved() override;
  void LineAdded(const TChatLine& aLine) override;

  void CreateControls(const TEtcNvzClass& aView);
  void DrawRow(TA2Image& aRow, int aIndex, TDrawItemState aState) const;
  void RowPressed();

  TChatManager& chat_;
  std::array<TA2Label*, 4> frames_{};
  THistoryListBox* listHistory_ = nullptr;
};

// Registered by the shell under "TfrmHistory"; created is told the new window so the shell can
// keep it and wire its hooks.
TClientForms::Factory HistoryWindowFactory(TChatManager& aChat, const TEtcNvzClass& aView,
                                           std::function<std::uint32_t()> aClock,
                                           std::function<void(TfrmHistory&)> aCreated);

}  // namespace client
