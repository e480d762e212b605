// The character selection screen: five cards a page of the account's characters, the server
// badge, the creation panel (name, gender, birthplace) and the card requests with their
// retries. Card pictures are not drawn yet: a card shows its background and its names.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/base/GameForm.h"
#include "client/login/LoginHost.h"
#include "client/ui/A2Button.h"
#include "client/ui/A2ComboBox.h"
#include "client/ui/A2Edit.h"
#include "client/ui/A2Label.h"
#include "platform/EventLoop.h"

namespace client {

class TFrmLogOn;

// The part of an entry ("name:server") before the first ":", and the rest.
std::string EntryCharacter(const std::string& entry);
std::string EntryServer(const std::string& entry);

// Card data as the server sends it (message 250, [1] = 1): [2] sub-kind 0 cards available,
// 1 a card, 2 end of cards.
struct TCardData {
  std::uint8_t subKind = 0;
  std::int16_t requestNumber = 0;
  std::uint8_t status = 0;
  std::uint8_t gender = 0;
  std::string name, server;
  std::uint8_t flags = 0;
};
// Read through a zero-filled 331-byte copy, so a short message reads as zeros; nullopt when it
// is no card message at all.
std::optional<TCardData> ParseCardData(std::span<const std::uint8_t> m);
// The pieces of a character list text: split at ",", empty pieces dropped, at most `limit`.
std::vector<std::string> SplitCharList(const std::string& text, std::size_t limit);

class TFrmSelChar final : public TGameForm {
 public:
  static constexpr int kMaxEntries = 6;
  static constexpr int kCardsPerPage = 5;
  static constexpr std::uint32_t kCardRetryMs = 3000;
  static constexpr int kMaxCardRequests = 3;
  static constexpr std::size_t kSelectLimit = 27;  // the select request's field
  static constexpr std::size_t kDeleteLimit = 19;  // the delete request's field

  // Not owned; all outlive the form. Loads its pictures from the bitmap pack.
  TFrmSelChar(plat::EventLoop& loop, TLoginHost& host, TFrmLogOn& logon);
  ~TFrmSelChar() override;

  // TFormShell: the hand over the server badge and the creation portrait, else the control's
  // own shape.
  plat::Cursor CursorAt(plat::Point surfacePoint) const override;

  // From the login-phase dispatcher.
  void ShowSelection();
  void HideForWorld();
  void HideForLogin();
  void SetInfo(const std::string& text);
  void CharList(const std::string& text);
  void CardMessage(std::span<const std::uint8_t> m);
  // A new login: no cards, no list.
  void ClearCards();
  // The connection went: no card requests, no birthplaces.
  void ConnectionDropped();

  void CardClick(int slot);
  void SelectClick();
  void DeleteClick();
  void CreateClick();
  void SetGender(bool female);
  void PortraitClick();
  void PageStep(int delta);

  const std::vector<std::string>& Entries() const { return entries_; }
  int PageOffset() const { return page_; }
  int SelectedIndex() const { return selected_; }
  int SelectedSlot() const { return slot_; }
  bool Female() const { return female_; }
  const std::string& InfoText() const { return pnInfo_->Caption(); }
  const std::string& Caption() const { return caption_; }
  std::vector<std::string> Birthplaces() const { return comboServer_->Items; }
  bool CreatePanelVisible() const { return editChar_->Visible(); }
  bool CreateEnabled() const { return btnCreate_->Enabled(); }
  bool PagingVisible() const { return btnPrev_->Visible(); }
  bool PrevEnabled() const { return btnPrev_->Enabled(); }
  bool NextEnabled() const { return btnNext_->Enabled(); }
  const std::string& PageLabel() const { return lblPage_->Caption(); }
  int CardRequestsSent() const { return requestsSent_; }
  std::int16_t RequestNumber() const { return requestNumber_; }
  bool HasCard(const std::string& entry) const { return cards_.count(entry) != 0; }
  TA2Edit& NameField() { return *editChar_; }
  TA2ComboBox& BirthplaceBox() { return *comboServer_; }

 private:
  void CreateControls();
  void SelectSlot(int slot);
  void RestoreSelection();
  void SelectFirstOfServer(const std::string& server);
  void DropGoneCards();
  void RefreshHint(bool forced);
  std::string DisplayNameOf(const std::string& server) const;
  bool OtherServer(const std::string& entry) const;
  void SwitchToServerOf(const std::string& entry);
  bool ReloginBlocks() const;
  void RequestCards();
  void RetryCards();
  void StopCardRetry();
  void OnCard(const TCardData& card);
  void OnBirthplaces(std::span<const std::uint8_t> m);
  void PaintCards(TA2Image& surface);
  void PaintBadge(TA2Image& surface);
  void Refuse(const std::string& text) { SetInfo(text); }

  plat::EventLoop& loop_;
  TLoginHost& host_;
  TFrmLogOn& logon_;

  TA2Label* badge_ = nullptr;
  TA2Button* cardButtons_[kCardsPerPage] = {};
  TA2Button* btnSelect_ = nullptr;
  TA2Button* btnDelete_ = nullptr;
  TA2Button* btnPrev_ = nullptr;
  TA2Label* lblPage_ = nullptr;
  TA2Button* btnNext_ = nullptr;
  TA2Label* lblServer_ = nullptr;
  TA2Label* lblName_ = nullptr;
  TA2ComboBox* comboServer_ = nullptr;
  TA2Edit* editChar_ = nullptr;
  TA2Button* btnMan_ = nullptr;
  TA2Button* btnWoman_ = nullptr;
  TA2Button* btnCreate_ = nullptr;
  TA2Label* portraitHit_ = nullptr;
  TA2Label* pnInfo_ = nullptr;

  TA2Image cardNormal_, cardSelected_, portraitMan_, portraitWoman_;
  std::string caption_;

  std::vector<std::string> entries_;
  int page_ = 0;
  int slot_ = -1;
  int selected_ = -1;
  std::uint32_t selectedAt_ = 0;
  std::string lastHint_;
  bool female_ = true;
  std::map<std::string, TCardData> cards_;
  std::map<std::string, TA2Image> badges_;  // loaded once per file

  bool cardsAvailable_ = false;
  int requestsSent_ = 0;
  std::int16_t requestNumber_ = 0;
  plat::EventLoop::TimerId retryTimer_ = 0;
};

}  // namespace client
