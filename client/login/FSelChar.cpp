/*
 * Draws and runs the character selection screen: a row of cards per page, a creation panel on
 * empty cards, and a badge for the current server. CharList turns the server's text into entries
 * of the form name:server, and CardMessage adds details to them by numbered request. Selection
 * rests on page_, slot_ and selected_, which SelectSlot keeps in step while it shows or hides the
 * creation controls. Clicks either send a request over the login form's connection or, for an
 * entry of another server, ask the login form to change servers first.
 */
#include "client/login/FSelChar.h"

#include <algorithm>

#include "client/base/Log.h"
#include "client/image/BmpUtil.h"
#include "client/login/FLogOn.h"
#include "client/login/LoginTexts.h"
#include "client/net/uMessages.h"
#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"
#include "client/text/AnsUnit.h"

namespace client {
namespace {

constexpr std::uint16_t kWhite = MakeRGB555(31, 31, 31);
constexpr std::uint16_t kTextColour = 32767;
// Shared by the card buttons and PaintCards, so the text lands on the button under it. Card i
// starts at 193 + 72 * i, so the third one starts at 337.
constexpr int kCardLeft = 193, kCardTop = 38, kCardWidth = 72, kCardHeight = 120;
constexpr int kPortraitX = 308, kPortraitY = 190;
// ParseCardData pads or cuts each card message to this many bytes before reading fields at fixed
// offsets.
constexpr std::size_t kCardRecord = 331;
constexpr unsigned kBig5CodePage = 950;

std::string Lookup(std::string_view text) { return LookupText(text); }

// A picture of the bitmap pack; an empty picture when the pack lacks it.
TA2Image PackPicture(const std::string& name) {
  TA2Image img;
  try {
    img.LoadFromBmpFile(name);
  } catch (const std::exception&) {
    // Start again from a new picture, in case the load had changed img before it threw.
    img = TA2Image();
  }
  return img;
}

// The servers whose badge has a picture of its own in the pack.
constexpr std::string_view kArtBadges[] = {"baekdu",  "buhwal",  "saengmyeong", "sinhwa",
                                           "silheom", "changjo", "cheonha",     "haneul"};

// Tries the pack's own art by lower-cased server name first, then the server's badge file. The
// result is empty when neither gives a picture. Only A to Z are lowered, so other bytes in a name
// stay as they are.
TA2Image LoadBadge(const std::string& serverName, const std::string& badgeFile) {
  std::string lower = serverName;
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (std::find(std::begin(kArtBadges), std::end(kArtBadges), lower) != std::end(kArtBadges)) {
    TA2Image art = PackPicture("bmps:chinese_art\\badge_" + lower + ".bmp");
    if (!art.Empty()) return art;
  }
  // The extension must be .bmp or .BMP exactly; a mixed form such as .Bmp gives no badge.
  const std::string ext = badgeFile.size() >= 4 ? badgeFile.substr(badgeFile.size() - 4) : std::string();
  if (ext != ".bmp" && ext != ".BMP") return {};
  return PackPicture(badgeFile);
}

bool Contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

// The part before the first colon, or the whole entry when it has none, since substr accepts npos
// as its length.
std::string EntryCharacter(const std::string& entry) { return entry.substr(0, entry.find(':')); }

// The part after the first colon: "abc:xyz" gives "xyz". An entry without a colon gives an empty
// string, which OtherServer treats as the current server.
std::string EntryServer(const std::string& entry) {
  const auto cut = entry.find(':');
  return cut == std::string::npos ? std::string() : entry.substr(cut + 1);
}

// The login form must already hold its connection here, because the closing SelectSlot(-1) reaches
// RefreshHint, which asks that connection for its state. The portraits are loaded before
// CreateControls, which sizes the portrait's click area from them. SetGender and SelectSlot come
// last because they touch the controls.
TFrmSelChar::TFrmSelChar(plat::EventLoop& loop, TLoginHost& host, TFrmLogOn& logon)
    : TGameForm("TFrmSelChar", [&host] { return host.NowMs(); }), loop_(loop), host_(host), logon_(logon) {
  form_.ImageFileName = "bmps:selchar.bmp";
  form_.TransParent = true;
  form_.Loaded();
  caption_ = Lookup(login_text::kSelCharCaption);
  cardNormal_ = PackPicture("bmps:card-normal.bmp");
  cardSelected_ = PackPicture("bmps:card-selected.bmp");
  portraitMan_ = PackPicture("bmps:charman.bmp");
  portraitWoman_ = PackPicture("bmps:charwoman.bmp");
  CreateControls();
  retryTimer_ = loop_.AddTimer(
      kCardRetryMs, [this] { RetryCards(); }, false);
  SetGender(true);
  SelectSlot(-1);
}

// The timer's callback holds this, so the timer must not outlive the form.
TFrmSelChar::~TFrmSelChar() { loop_.RemoveTimer(retryTimer_); }

void TFrmSelChar::CreateControls() {
  const auto button = [&](int x, int y, int w, int h, const std::string& caption) {
    auto* b = form_.Add<TA2Button>();
    b->SetBounds(x, y, w, h);
    b->SetCaption(caption);
    b->Alignment = TAlignment::taCenter;
    b->Layout = TTextLayout::tlCenter;
    b->FontColor = kTextColour;
    return b;
  };
  // A label without a caption that only catches clicks; PaintBadge draws the picture at the same
  // place and size.
  badge_ = form_.Add<TA2Label>();
  badge_->SetBounds(86, 50, 104, 100);
  badge_->OnClick = [this](TA2Control&) { logon_.NextServer(); };
  for (int tag = 0; tag < kCardsPerPage; ++tag) {
    TA2Button* card = button(kCardLeft + kCardWidth * tag, kCardTop, kCardWidth, kCardHeight, {});
    card->Tag = tag;
    card->OnClick = [this, tag](TA2Control&) { CardClick(tag); };
    // Selects the card first, so SelectClick acts on the card under the pointer and not on an
    // earlier selection.
    card->OnDblClick = [this, tag](TA2Control&) {
      CardClick(tag);
      SelectClick();
    };
    cardButtons_[tag] = card;
  }
  btnSelect_ = button(122, 384, 84, 24, Lookup(login_text::kSelectCaption));
  btnSelect_->OnClick = [this](TA2Control&) { SelectClick(); };
  btnDelete_ = button(210, 384, 84, 24, Lookup(login_text::kDeleteCaption));
  btnDelete_->OnClick = [this](TA2Control&) { DeleteClick(); };
  btnPrev_ = button(477, 161, 18, 16, "<");
  btnPrev_->OnClick = [this](TA2Control&) { PageStep(-1); };
  lblPage_ = form_.Add<TA2Label>();
  lblPage_->SetBounds(497, 161, 34, 16);
  lblPage_->Alignment = TAlignment::taCenter;
  lblPage_->SetCaption("1/1");
  btnNext_ = button(533, 161, 18, 16, ">");
  btnNext_->OnClick = [this](TA2Control&) { PageStep(1); };
  lblServer_ = form_.Add<TA2Label>();
  lblServer_->SetBounds(129, 248, 160, 25);
  lblName_ = form_.Add<TA2Label>();
  lblName_->SetBounds(129, 280, 160, 25);
  comboServer_ = form_.Add<TA2ComboBox>();
  comboServer_->SetBounds(186, 253, 81, 23);
  comboServer_->DrawGameTextList = true;
  comboServer_->FontName = LoginFontFace(host_);
  // Birthplace names are shown as Big5 text when the host says so; otherwise the code page stays
  // 0.
  comboServer_->GameTextCodePage = host_.BirthplaceBig5() ? kBig5CodePage : 0;
  editChar_ = form_.Add<TA2Edit>();
  editChar_->SetBounds(187, 285, 80, 17);
  editChar_->MaxLength = 18;
  editChar_->TransParent = true;
  // Setting the key to 0 uses it up, so Return and Escape do nothing in the name field itself.
  editChar_->OnKeyDown = [](TA2Control&, std::uint16_t& key, std::uint8_t) {
    if (key == plat::vk::Return || key == plat::vk::Escape) key = 0;
  };
  btnMan_ = button(165, 313, 44, 24, Lookup(login_text::kMale));
  btnMan_->bsRadio = true;
  btnMan_->OnClick = [this](TA2Control&) {
    host_.PlayClick();
    SetGender(false);
  };
  btnWoman_ = button(213, 313, 44, 24, Lookup(login_text::kFemale));
  btnWoman_->bsRadio = true;
  btnWoman_->OnClick = [this](TA2Control&) {
    host_.PlayClick();
    SetGender(true);
  };
  btnCreate_ = button(169, 345, 84, 24, Lookup(login_text::kCreateCaption));
  btnCreate_->OnClick = [this](TA2Control&) { CreateClick(); };
  // Creation needs a birthplace, so the button and the chooser stay disabled until OnBirthplaces
  // delivers a usable list.
  btnCreate_->SetEnabled(false);
  comboServer_->SetEnabled(false);
  // Another click-only label, over the portrait that PaintCards draws. Its size is at least 1 by 1
  // even when the pack lacks the picture.
  portraitHit_ = form_.Add<TA2Label>();
  portraitHit_->SetBounds(kPortraitX, kPortraitY, std::max(1, portraitMan_.Width()),
                          std::max(1, portraitMan_.Height()));
  portraitHit_->OnClick = [this](TA2Control&) { PortraitClick(); };
  pnInfo_ = form_.Add<TA2Label>();
  pnInfo_->SetBounds(109, 426, 332, 14);
  pnInfo_->FontColor = kTextColour;
  form_.KeyPreview = true;
  form_.OnKeyDown = [this](std::uint16_t& key, std::uint8_t) {
    // Return does what the select button does. On an empty card that sends nothing, so a character
    // is created only through the create button.
    if (key == plat::vk::Return) {
      key = 0;
      SelectClick();
    } else if (key == plat::vk::F12) {
      key = 0;
      logon_.NextServer();
    }
  };
  form_.OnAdxPaint = [this](TA2Image& surface) { PaintCards(surface); };
}

// An open popup is tested first, because it can cover the badge or the portrait and must then keep
// its own cursor. The popup's bounds are compared in surface coordinates, while ControlAt takes a
// point relative to the form.
plat::Cursor TFrmSelChar::CursorAt(plat::Point surfacePoint) const {
  const plat::Cursor own = input_.CursorAt(surfacePoint.x, surfacePoint.y);
  if (const TA2Popup* popup = input_.Popup()) {
    const TRect b = popup->Bounds();
    if (surfacePoint.x >= b.Left && surfacePoint.y >= b.Top && surfacePoint.x < b.Right &&
        surfacePoint.y < b.Bottom)
      return own;
  }
  const TA2Control* c = form_.ControlAt(surfacePoint.x - form_.Left, surfacePoint.y - form_.Top);
  return c && (c == badge_ || c == portraitHit_) ? plat::Cursor::Hand : own;
}

// ---- showing and hiding --------------------------------------------------------------------

void TFrmSelChar::ShowSelection() {
  ClientLog().Write(1, "Form SelChar Show");
  SetVisible(true);
  // A pending transfer character is requested at once, without waiting for a click.
  const std::string transfer = logon_.TakeTransferCharacter();
  if (!transfer.empty()) logon_.Send(BuildSelChar(transfer));
  RestoreSelection();
  // Must follow RestoreSelection, which decides whether the name field is visible; it is visible
  // only when an empty card is selected.
  if (editChar_->Showing()) input_.SetFocusedControl(editChar_);
}

void TFrmSelChar::HideForWorld() {
  ClientLog().Write(1, "Form SelChar Hide");
  SetVisible(false);
}

// Going back to the login screen is not leaving the game.
void TFrmSelChar::HideForLogin() { SetVisible(false); }

void TFrmSelChar::SetInfo(const std::string& text) { pnInfo_->SetCaption(text); }

// Forgets the list, the details and the selection. Clearing cardsAvailable_ means no details are
// requested until a card message of sub-kind 0 arrives again.
void TFrmSelChar::ClearCards() {
  cards_.clear();
  entries_.clear();
  selected_ = -1;
  slot_ = -1;
  page_ = 0;
  cardsAvailable_ = false;
  StopCardRetry();
}

// Keeps entries and cards, so the list stays on screen, but disables creation. The request count
// goes back to 0 because RequestCards refuses to send while it is above 0.
void TFrmSelChar::ConnectionDropped() {
  StopCardRetry();
  requestsSent_ = 0;
  comboServer_->SetItemsList({});
  comboServer_->SetEnabled(false);
  btnCreate_->SetEnabled(false);
}

// ---- the character list --------------------------------------------------------------------

void TFrmSelChar::CharList(const std::string& text) {
  // Copied before entries_ is replaced, because the selection is carried over by entry text and
  // not by index.
  const std::string oldEntry = selected_ >= 0 ? entries_[selected_] : std::string();
  const int oldCount = static_cast<int>(entries_.size());
  const int oldSlot = slot_;
  StopCardRetry();
  requestsSent_ = 0;
  // Each list gets a new request number, so CardMessage can drop replies that belong to an earlier
  // list. Zero is skipped when the counter wraps around.
  requestNumber_ = static_cast<std::int16_t>(requestNumber_ + 1);
  if (requestNumber_ == 0) requestNumber_ = 1;

  entries_ = SplitCharList(text, kMaxEntries);
  const int count = static_cast<int>(entries_.size());

  slot_ = 0;
  selected_ = -1;
  // With no character selected before, a longer list selects the first added entry: going from 2
  // to 3 entries selects index 2. Otherwise, if no card was selected or the old slot lies past the
  // new list, nothing is selected.
  if (oldEntry.empty() && count > 0) {
    if (count > oldCount) {
      selected_ = oldCount;
    } else if (oldSlot == -1 || oldSlot >= count) {
      slot_ = -1;
    }
  }
  // A selected entry that is still listed stays selected wherever it moved. If it is gone,
  // selected_ stays -1 and slot_ 0, so RestoreSelection falls back to the first card.
  if (!oldEntry.empty()) {
    const auto at = std::find(entries_.begin(), entries_.end(), oldEntry);
    if (at != entries_.end()) selected_ = static_cast<int>(at - entries_.begin());
  }
  DropGoneCards();
  RestoreSelection();
  // Only when the list was empty before does the current server decide the selection; later
  // updates keep the player's choice.
  if (oldCount == 0 && !logon_.CurrentServer().empty()) SelectFirstOfServer(logon_.CurrentServer());
  logon_.SetCharListReceived();
  // Covers the case where the server announced card details before the list came. In the other
  // order, CardMessage makes the request.
  if (cardsAvailable_) RequestCards();
}

// Selects the first entry of that server, or leaves the selection alone when there is none.
// Details are dropped too, and CharList requests them again afterwards if the server offers them.
void TFrmSelChar::SelectFirstOfServer(const std::string& server) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (EntryServer(entries_[i]) == server) {
      selected_ = static_cast<int>(i);
      break;
    }
  }
  RestoreSelection();
  cards_.clear();
  // With the chooser emptied there is no birthplace to create a character in until the
  // server sends the list again.
  comboServer_->SetItemsList({});
  comboServer_->SetEnabled(false);
  btnCreate_->SetEnabled(false);
}

// Runs before RestoreSelection in CharList, so SelectSlot finds details only for entries still in
// the list. Taking the iterator that erase returns keeps the loop valid.
void TFrmSelChar::DropGoneCards() {
  for (auto it = cards_.begin(); it != cards_.end();) {
    it = Contains(entries_, it->first) ? std::next(it) : cards_.erase(it);
  }
}

// Works out page and slot again from selected_, or from slot_ when an empty card was selected.
// With five cards a page, index 7 gives page_ 5 and slot 2. page_ is the index of the page's first
// entry, not a page number.
void TFrmSelChar::RestoreSelection() {
  const int count = static_cast<int>(entries_.size());
  if (selected_ < 0 && slot_ < 0) {
    page_ = 0;
    SelectSlot(-1);
    return;
  }
  int i = selected_;
  // An empty card can be kept only while the list leaves room on the first page: with 2 entries,
  // slot 3 stays selected. In other cases the first card is taken.
  if (i < 0) i = (count <= 4 && slot_ >= count && slot_ <= 4) ? slot_ : 0;
  if (count > 4 && (i < 0 || i >= count)) i = 0;
  page_ = i - i % kCardsPerPage;
  SelectSlot(i % kCardsPerPage);
}

// Sets one of three states: slot -1 means nothing is selected, a slot past the last entry means
// creating a character, and any other slot selects an entry. page_ must be set before the call,
// because selected_ is derived from page_ + slot.
void TFrmSelChar::SelectSlot(int slot) {
  const int count = static_cast<int>(entries_.size());
  if (slot < 0) {
    slot_ = -1;
    selected_ = -1;
    for (TA2Button* card : cardButtons_) card->SetUpA2Image(&cardNormal_);
    for (TA2Control* c : std::initializer_list<TA2Control*>{lblServer_, lblName_, comboServer_, editChar_,
                                                            btnMan_, btnWoman_, btnCreate_, portraitHit_})
      c->SetVisible(false);
    RefreshHint(false);
    return;
  }
  if (slot != slot_) selectedAt_ = host_.NowMs();
  slot_ = slot;
  selected_ = page_ + slot < count ? page_ + slot : -1;
  const bool creating = selected_ < 0;
  for (TA2Control* c : std::initializer_list<TA2Control*>{lblServer_, lblName_, comboServer_, editChar_,
                                                          btnMan_, btnWoman_, btnCreate_, portraitHit_})
    c->SetVisible(creating);
  const bool paging = count > kCardsPerPage;
  btnPrev_->SetVisible(paging);
  lblPage_->SetVisible(paging);
  btnNext_->SetVisible(paging);
  btnPrev_->SetEnabled(page_ > 0);
  btnNext_->SetEnabled(page_ + kCardsPerPage < count);
  // Adding 4 rounds up for pages of five: 6 entries give (6 + 4) / 5 = 2 pages, and 5 entries give
  // 1.
  lblPage_->SetCaption(std::to_string(page_ / kCardsPerPage + 1) + "/" +
                       std::to_string((count + 4) / kCardsPerPage));
  for (int i = 0; i < kCardsPerPage; ++i)
    cardButtons_[i]->SetUpA2Image(i == slot ? &cardSelected_ : &cardNormal_);
  if (selected_ >= 0) {
    // Details may not have arrived yet, and a gender above 1 is ignored; in both cases the
    // portrait stays as it was.
    const auto card = cards_.find(entries_[selected_]);
    if (card != cards_.end() && card->second.gender <= 1) SetGender(card->second.gender == 1);
  }
  RefreshHint(false);
}

// Moves by whole pages and ignores a step outside the list, then selects the first card of the new
// page.
void TFrmSelChar::PageStep(int delta) {
  const int count = static_cast<int>(entries_.size());
  const int page = page_ + delta * kCardsPerPage;
  if (page < 0 || page >= count) return;
  page_ = page;
  SelectSlot(0);
}

std::string TFrmSelChar::DisplayNameOf(const std::string& server) const {
  const int index = logon_.Servers().IndexOf(server);
  return index >= 0 ? logon_.Servers().DisplayName(index) : server;
}

// Unless forced, replaces the line only when it is empty or still holds the last hint, so other
// messages stay readable. CardClick forces it, since the player has just asked for something new.
// During a reconnect from this screen the line is left alone even when forced.
void TFrmSelChar::RefreshHint(bool forced) {
  if (logon_.Connection().ReconnectFromSelection()) return;
  if (!forced && !InfoText().empty() && InfoText() != lastHint_) return;
  std::string hint;
  if (selected_ >= 0) {
    const std::string& entry = entries_[selected_];
    const std::string server = EntryServer(entry).empty() ? logon_.CurrentServer() : EntryServer(entry);
    hint = Lookup(login_text::kSelected) + EntryCharacter(entry) + Lookup(login_text::kBracketOpen) +
           DisplayNameOf(server) + Lookup(login_text::kSelectedTail);
  } else if (entries_.size() < static_cast<std::size_t>(kCardsPerPage)) {
    hint = Lookup(login_text::kBracketOpen) + DisplayNameOf(logon_.CurrentServer()) +
           Lookup(login_text::kCreateTail);
  } else {
    hint = Lookup(login_text::kNoRoom);
  }
  lastHint_ = hint;
  SetInfo(hint);
}

// ---- the player's actions ------------------------------------------------------------------

bool TFrmSelChar::OtherServer(const std::string& entry) const {
  const std::string server = EntryServer(entry);
  return !server.empty() && server != logon_.CurrentServer();
}

void TFrmSelChar::SwitchToServerOf(const std::string& entry) {
  const auto& servers = logon_.Servers();
  const int from = logon_.CurrentServerIndex();
  const int to = servers.IndexOf(EntryServer(entry));
  // Logs in again with the saved account only when both servers are in the list and share an
  // account service; otherwise the player gets a plain server change.
  logon_.PickServer(EntryServer(entry), from >= 0 && to >= 0 && servers.SameAccountService(from, to));
}

// True while a repeated login is running or has failed. Select, delete and create then do nothing,
// not even the click sound.
bool TFrmSelChar::ReloginBlocks() const { return logon_.ReloginInProgress() || logon_.ReloginFailed(); }

void TFrmSelChar::CardClick(int slot) {
  SelectSlot(slot);
  if (selected_ >= 0 && OtherServer(entries_[selected_])) SwitchToServerOf(entries_[selected_]);
  RefreshHint(true);
}

void TFrmSelChar::SelectClick() {
  // In the reconnect state this button returns to the login screen and picks the chooser's server
  // again. The current server is forgotten first, so PickServer runs with none set. This comes
  // before ReloginBlocks, so a failed login cannot close off this way back.
  if (logon_.Connection().ReconnectFromSelection()) {
    SetInfo({});
    logon_.Connection().LeaveReconnectFromSelection();
    logon_.ShowLoginAgain();
    logon_.ResetFields(true);
    const std::string server = logon_.ChooserText();
    logon_.ForgetCurrentServer();
    logon_.PickServer(server);
    return;
  }
  if (ReloginBlocks()) return;
  host_.PlayClick();
  if (selected_ < 0) return;
  const std::string& entry = entries_[selected_];
  if (OtherServer(entry)) {
    SwitchToServerOf(entry);
    return;
  }
  if (entry.size() >= kSelectLimit) {
    Refuse(login_text::kSelectTooLong);
    return;
  }
  logon_.Send(BuildSelChar(entry));
}

void TFrmSelChar::DeleteClick() {
  if (ReloginBlocks()) return;
  host_.PlayClick();
  if (selected_ < 0) return;
  // A copy, because the confirmation is answered later, when the list may have changed; the
  // request must still name the character shown in the question.
  const std::string entry = entries_[selected_];
  if (OtherServer(entry)) {
    SwitchToServerOf(entry);
    return;
  }
  if (entry.size() >= kDeleteLimit) {
    Refuse(login_text::kDeleteTooLong);
    return;
  }
  host_.AskOkCancel(Lookup(login_text::kDeleteCaption), entry + " " + Lookup(login_text::kDeleteQuestion),
                    [this, entry](bool ok) {
                      if (ok) logon_.Send(BuildDelChar(entry));
                    });
}

// Lengths are counted in bytes, so names of 2 to 18 bytes pass and a single two-byte character is
// enough. Commas are refused because they separate entries in the character list. A refused short
// name or comma puts the focus back on the field to correct.
void TFrmSelChar::CreateClick() {
  if (ReloginBlocks()) return;
  host_.PlayClick();
  const std::string name = editChar_->Text();
  const std::string place = comboServer_->Text();
  if (name.size() <= 1) {
    Refuse(Lookup(login_text::kNameTooShort));
    input_.SetFocusedControl(editChar_);
  } else if (name.find(',') != std::string::npos) {
    Refuse(Lookup(login_text::kNoSpecial));
    input_.SetFocusedControl(editChar_);
  } else if (place.find(',') != std::string::npos) {
    Refuse(Lookup(login_text::kNoSpecial));
    input_.SetFocusedControl(comboServer_);
  } else if (name.size() >= 19) {
    Refuse(login_text::kNameTooLong);
  } else if (place.size() >= 19) {
    Refuse(login_text::kVillageTooLong);
  } else {
    logon_.Send(BuildNewChar(name, female_, place));
  }
}

// The one place that sets female_, so the radio buttons, the portrait and the creation request
// agree. Selecting a character with known details also comes through here, and a following
// creation starts with that gender.
void TFrmSelChar::SetGender(bool female) {
  female_ = female;
  btnMan_->SetDown(!female);
  btnWoman_->SetDown(female);
}

void TFrmSelChar::PortraitClick() {
  // The portrait is drawn for existing characters too, so a click counts only while a new one is
  // being made.
  if (!editChar_->Showing() || !editChar_->Enabled() || selected_ >= 0 || logon_.ReloginInProgress()) return;
  SetGender(!female_);
}

// ---- cards and birthplaces -----------------------------------------------------------------

std::optional<TCardData> ParseCardData(std::span<const std::uint8_t> m) {
  // The first three bytes must be present, since they hold the message type, a fixed 1 and the
  // sub-kind.
  if (m.size() < 3 || m[0] != SM_CHARCARD || m[1] != 1) return std::nullopt;
  // A short message is filled with zeros, so fields past its end read as zero instead of running
  // out of bounds; a longer one is cut.
  std::vector<std::uint8_t> record(kCardRecord, 0);
  std::copy_n(m.begin(), std::min(m.size(), kCardRecord), record.begin());
  TCardData card;
  card.subKind = m[2];
  TMessageReader r(record);
  r.At(3).I16(card.requestNumber).U8(card.status).U8(card.gender).Name(card.name, 21).Name(card.server, 21);
  r.At(69).U8(card.flags);
  // Flags count only in messages of at least 75 bytes, even though the byte itself sits at offset
  // 69.
  if (m.size() < 75) card.flags = 0;
  return card;
}

// Empty parts are skipped and do not count towards the limit: "a,,b" gives "a" and "b". When no
// comma is left, the cut falls at the end of the text, and start then passes the end and stops the
// loop.
std::vector<std::string> SplitCharList(const std::string& text, std::size_t limit) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size() && out.size() < limit) {
    const std::size_t cut = std::min(text.find(',', start), text.size());
    if (cut > start) out.push_back(text.substr(start, cut - start));
    start = cut + 1;
  }
  return out;
}

void TFrmSelChar::CardMessage(std::span<const std::uint8_t> m) {
  const auto card = ParseCardData(m);
  if (!card) return;
  // Sub-kind 0 announces that details can be requested, 1 carries one card, 2 with status 0 ends
  // the retries, and 3 brings the birthplaces. Kinds 1 and 2 must carry the current request
  // number.
  switch (card->subKind) {
    case 0:
      cardsAvailable_ = true;
      RequestCards();
      return;
    case 1:
      if (card->requestNumber == requestNumber_) OnCard(*card);
      return;
    case 2:
      if (card->status == 0 && card->requestNumber == requestNumber_) StopCardRetry();
      return;
    case 3:
      OnBirthplaces(m);
      return;
    default:
      return;
  }
}

// Sends the first request for a list and starts the retry timer. It can be called both when the
// list arrives and when details are announced, because an empty list or an earlier request makes
// it return. StopCardRetry leaves the count alone, so a finished request is not repeated until
// CharList or ConnectionDropped resets it.
void TFrmSelChar::RequestCards() {
  if (entries_.empty() || requestsSent_ > 0) return;
  ++requestsSent_;
  logon_.Send(BuildCardRequest(requestNumber_));
  loop_.SetTimerEnabled(retryTimer_, true);
}

// Repeats the request under the same number, so a late answer to an earlier try is still accepted.
// Stops after kMaxCardRequests sends, with the first one included.
void TFrmSelChar::RetryCards() {
  if (requestsSent_ >= kMaxCardRequests || entries_.empty()) {
    StopCardRetry();
    return;
  }
  ++requestsSent_;
  logon_.Send(BuildCardRequest(requestNumber_));
}

void TFrmSelChar::StopCardRetry() { loop_.SetTimerEnabled(retryTimer_, false); }

void TFrmSelChar::OnCard(const TCardData& card) {
  if (card.status != 0) return;
  // Rebuilt in the list's name:server form, because that text is the key in cards_ and must match
  // an entry exactly.
  const std::string entry = card.name + ":" + card.server;
  if (!Contains(entries_, entry)) return;
  cards_[entry] = card;
  if (selected_ >= 0 && entries_[selected_] == entry && card.gender <= 1) SetGender(card.gender == 1);
}

void TFrmSelChar::OnBirthplaces(std::span<const std::uint8_t> m) {
  const auto list = TSmBirthplaces::Parse(m);
  if (!list) return;
  const std::string previous = comboServer_->Text();
  std::vector<std::string> names;
  // The message states its own count, so it is limited to the slots the array has.
  const std::size_t count = std::min<std::size_t>(list->count, TSmBirthplaces::kSlots);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& name = list->names[i];
    // Applies the same length and comma limits as CreateClick and drops repeats, so the chooser
    // offers no place that creation would refuse.
    if (name.empty() || name.size() >= 19 || name.find(',') != std::string::npos || Contains(names, name))
      continue;
    names.push_back(name);
  }
  comboServer_->SetItemsList(names);
  // Keeps the player's choice across a new list when it is still offered.
  if (!names.empty()) comboServer_->SetText(Contains(names, previous) ? previous : names.front());
  // A single birthplace leaves nothing to choose, so the chooser stays disabled while creation is
  // allowed.
  comboServer_->SetEnabled(names.size() > 1);
  btnCreate_->SetEnabled(!names.empty());
}

// ---- painting ------------------------------------------------------------------------------

void TFrmSelChar::PaintCards(TA2Image& surface) {
  for (int i = 0; i < kCardsPerPage; ++i) {
    const int left = kCardLeft + kCardWidth * i;
    const int index = page_ + i;
    // Places past the last entry are the empty cards and get no text.
    if (index >= static_cast<int>(entries_.size())) continue;
    const std::string& entry = entries_[index];
    const std::string server = DisplayNameOf(EntryServer(entry));
    const std::string name = EntryCharacter(entry);
    // Centres the text on its card: a server name 40 pixels wide starts (72 - 40) / 2 = 16 pixels
    // from the card's left edge.
    ATextOut(surface, left + (kCardWidth - ATextWidth(server)) / 2, kCardTop + 4, kWhite, server);
    ATextOut(surface, left + (kCardWidth - ATextWidth(name)) / 2, kCardTop + 20, kWhite, name);
  }
  PaintBadge(surface);
  const TA2Image& portrait = female_ ? portraitWoman_ : portraitMan_;
  if (!portrait.Empty()) surface.DrawImage(&portrait, kPortraitX, kPortraitY, true);
}

void TFrmSelChar::PaintBadge(TA2Image& surface) {
  const int index = logon_.CurrentServerIndex();
  if (index < 0) return;
  const std::string name = logon_.Servers().BadgeImage(index);
  auto it = badges_.find(name);
  // Empty results are kept as well, so a badge without a picture is not looked for in the pack at
  // each paint.
  if (it == badges_.end()) it = badges_.emplace(name, LoadBadge(logon_.Servers().Name(index), name)).first;
  const TA2Image& badge = it->second;
  // Only a picture of exactly the badge area's size is drawn.
  if (badge.Width() == 104 && badge.Height() == 100) surface.DrawImage(&badge, 86, 50, false);
}

}  // namespace client
