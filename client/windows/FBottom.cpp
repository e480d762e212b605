/*
 * Builds the bottom bar and runs its mouse input, chat rows, shortcut slots and buttons. The
 * constructor creates the controls and then subscribes to the chat store, whose changes refill the
 * four rows. A changed shortcut follows one path: slots_ is altered, ShowSlot updates the label
 * and SaveSlot writes the ini section. That section is picked by LoadShortcuts, so until it has
 * run, changes are shown but not saved. Other windows and the server are reached through Links,
 * and each entry is tested before it is called.
 */
#include "client/windows/FBottom.h"

#include <algorithm>
#include <cstdio>

#include "client/ui/GameDisplayText.h"
#include "client/windows/BottomText.h"
#include "client/windows/FHistory.h"
#include "client/windows/FSound.h"
#include "platform/IniFile.h"

namespace client {
namespace {

// Two groups of four, 27 pixels apart within a group. The gap after the fourth slot, from 272 to
// 352, leaves room for the energy label at 296.
constexpr std::array<int, ShortcutCount> kSlotX = {167, 194, 221, 248, 352, 379, 406, 433};
constexpr std::array<int, 4> kMagicY = {35, 47, 59, 71};
constexpr std::uint16_t kSavedColor = MakeRGB555(22, 22, 0);
constexpr std::uint32_t kGrey = 0x444444, kBlack = 0;
// Four rows of 14 pixels fill the 56-pixel chat box. The "> 3" tests in DrawChatRow and
// RefreshChatBox depend on this value and have to change with it.
constexpr std::size_t kChatRows = 4;

struct TGaugePlace {
  const char* name;
  int left, top, width, height;
};
// The names are lookup keys for Gauge(), so a gauge renamed here must be renamed wherever it is
// fetched.
constexpr std::array<TGaugePlace, 7> kGauges = {{
    {"PGSkillLevel1", 36, 10, 50, 3},
    {"PGSkillLevel2", 36, 15, 50, 3},
    {"PGEnergy", 570, 20, 58, 5},
    {"PGInPower", 568, 34, 58, 5},
    {"PgOutPower", 568, 48, 58, 5},
    {"PgMagic", 571, 61, 59, 6},
    {"PgLife", 574, 75, 59, 6},
}};

}  // namespace

// The base class is initialised before the members, so it receives aClock before clock_ moves from
// it.
TFrmBottom::TFrmBottom(TChatManager& aChat, plat::IniFile& aIni, std::function<std::uint32_t()> aClock,
                       std::function<std::uint32_t()> aGameTick)
    : TGameForm("TFrmBottom", aClock),
      chat_(aChat),
      ini_(aIni),
      clock_(std::move(aClock)),
      gameTick_(std::move(aGameTick)) {
  form_.Left = kLeft;
  form_.Top = kTop;
  form_.Width = kWidth;
  form_.Height = kHeight;
  form_.Color = MakeRGB555(2, 2, 3);
  form_.ImageFileName = "0.nvz";
  form_.Loaded();
  form_.LoadBackImage(form_.ImageFileName);
  // The chat store outlives the bar, so filters set under an earlier bar would otherwise carry
  // over.
  chat_.Filters() = TChatFilters{};
  CreateControls();
  CreateButtons();
  // Set after CreateControls, because RefreshChatBox writes into lbChat_.
  chat_.OnChatBoxChanged = [this] { RefreshChatBox(); };
}

// The callback captures this, and the chat store lives on after the bar; without the reset, the
// next chat line would call into a destroyed object.
TFrmBottom::~TFrmBottom() { chat_.OnChatBoxChanged = nullptr; }

// form_ owns the controls; the member pointers set here only borrow them and stay valid as long as
// the form keeps its controls.
void TFrmBottom::CreateControls() {
  edChat_ = form_.Add<TA2Edit>();
  edChat_->Name = "EdChat";
  edChat_->SetBounds(156, 93, 285, 15);
  edChat_->MaxLength = 90;
  edChat_->TransParent = true;
  edChat_->OnKeyDown = [this](TA2Control&, std::uint16_t& key, std::uint8_t mods) { KeyHandler(key, mods); };
  edChat_->OnKeyPress = [this](TA2Control&, std::string& ch) {
    // Clearing ch keeps the slash out of the line when SlashReply has taken it; otherwise it is
    // typed as usual.
    if (ch == "/" && SlashReply(u'/')) ch.clear();
  };
  edChat_->OnMouseUp = [this](TA2Control&, plat::MouseButton b, std::uint8_t, int, int) {
    if (b == plat::MouseButton::Left && chatLocked_) SetLocked(false);
  };

  // Outside the visible bar: it only holds the keyboard while the chat is locked.
  edChatX_ = form_.Add<TA2Edit>();
  edChatX_->Name = "EdChatX";
  edChatX_->SetBounds(156, 124, 285, 15);
  edChatX_->ReadOnly = true;
  edChatX_->TabStop = false;
  edChatX_->OnKeyDown = [this](TA2Control&, std::uint16_t& key, std::uint8_t mods) { KeyHandler(key, mods); };

  lbChat_ = form_.Add<TA2ListBox>();
  lbChat_->Name = "LbChat";
  lbChat_->SetBounds(154, 29, 330, 56);
  lbChat_->ItemHeight = 14;
  lbChat_->ItemMerginX = 0;
  lbChat_->ItemMerginY = 0;
  lbChat_->ScrollBarView = false;
  lbChat_->TransParent = true;
  // The rows are created once, so RefreshChatBox can overwrite them by index and never has to add
  // or remove any.
  for (std::size_t i = 0; i < kChatRows; ++i) lbChat_->Add("");
  // The item's own text is ignored when drawing: the row index leads back to the chat store, which
  // also has the line's colours.
  lbChat_->OnAdxDrawItem = [this](TA2Image& row, int index, const std::string&, const TRect& rect,
                                  TDrawItemState) { DrawChatRow(row, index, rect); };

  for (int i = 0; i < ShortcutCount; ++i) {
    auto* slot = form_.Add<TA2ILabel>();
    slot->Name = "lblShortcut" + std::to_string(i);
    slot->SetBounds(kSlotX[i], 0, 24, 24);
    slot->Tag = i;
    slot->Transparent = true;
    slot->OnClick = [this, i](TA2Control&) { UseShortcut(i); };
    slot->OnDblClick = [this, i](TA2Control&) { UseShortcut(i); };
    // slotPressed_ holds the slot under the pressed left button, or -1. SlotMouse uses it to tell
    // a drag from a plain move.
    slot->OnMouseDown = [this, i](TA2Control&, plat::MouseButton b, std::uint8_t, int, int) {
      if (b == plat::MouseButton::Left) slotPressed_ = i;
    };
    slot->OnMouseMove = [this, i](TA2Control&, std::uint8_t, int x, int y) { SlotMouse(i, x, y); };
    slot->OnMouseUp = [this](TA2Control&, plat::MouseButton, std::uint8_t, int, int) { slotPressed_ = -1; };
    shortcutLabels_[i] = slot;
  }
  for (int i = 0; i < 4; ++i) {
    auto* label = form_.Add<TA2Label>();
    label->Name = "UseMagic" + std::to_string(i + 1);
    label->SetBounds(15, kMagicY[i], 80, 12);
    magicLabels_[i] = label;
  }
  for (const TGaugePlace& g : kGauges) {
    auto* gauge = form_.Add<TA2Gauge>();
    gauge->Name = g.name;
    gauge->SetBounds(g.left, g.top, g.width, g.height);
    gauge->ShowText = false;
    gauge->BorderStyle = false;
    gauge->SetBackColor(kBlack);
    gauge->SetForeColor(kGrey);
  }
  Gauge("PGSkillLevel2").SetMaxValue(9);
  // These two come after the loop, which paints every gauge grey. Read as 0x00BBGGRR, the life
  // gauge is red and the magic gauge blue.
  Gauge("PgLife").SetForeColor(0x2020C0);
  Gauge("PgMagic").SetForeColor(0xC08020);

  lbPos_ = form_.Add<TA2Label>();
  lbPos_->Name = "LbPos";
  lbPos_->SetBounds(50, 96, 40, 15);
  lbPos_->Alignment = TAlignment::taCenter;

  // The energy indicator shows through here (its label reaches above the bar's top).
  energyPlace_ = form_.Add<TPaintLabel>();
  energyPlace_->Name = "EnergyLabel";
  energyPlace_->SetBounds(296, -18, 36, 36);
}

void TFrmBottom::CreateButtons() {
  auto* selMagic = form_.Add<TA2Button>();
  selMagic->Name = "BtnSelMagic";
  selMagic->SetBounds(101, 88, 48, 29);
  selMagic->OnClick = [this](TA2Control&) { SelMagicButton(); };
  auto* wAttrib = form_.Add<TA2Button>();
  wAttrib->Name = "BtnWAttrib";
  wAttrib->SetBounds(448, 88, 52, 29);
  wAttrib->OnClick = [this](TA2Control&) { WAttribButton(); };
  auto* assist = form_.Add<TA2Button>();
  assist->Name = "A2Button1";
  assist->SetBounds(458, -2, 27, 27);
  assist->Hint = GameWord(u"輔助設定");
  assist->ShowHint = true;
  assist->OnClick = [this](TA2Control&) { AssistButton(); };

  struct TSpeed {
    const char* name;
    std::u16string_view hint;
    void (TFrmBottom::*action)();
  };
  const std::array<TSpeed, 6> speeds = {{
      {"BtnItem", u"物品", &TFrmBottom::ItemButton},
      {"BtnMagic", u"武功", &TFrmBottom::MagicButton},
      {"BtnMystery", u"掌法", &TFrmBottom::MysteryButton},
      {"BtnBestMagic", u"絕世武功", &TFrmBottom::BestMagicButton},
      {"BtnSkill", u"技術", &TFrmBottom::SkillButton},
      {"BtnExit", u"終止遊戲", &TFrmBottom::ExitButton},
  }};
  for (std::size_t i = 0; i < speeds.size(); ++i) {
    auto* b = form_.Add<TA2SpeedButton>();
    b->Name = speeds[i].name;
    // Six buttons of 23 pixels start at 499, so the last one begins at 614 and ends at 637, just
    // inside the 638-pixel bar.
    b->SetBounds(499 + 23 * static_cast<int>(i), 93, 23, 21);
    b->Hint = GameWord(speeds[i].hint);
    b->ShowHint = true;
    // Copied because speeds is gone by the time a button is clicked; the handler must not refer to
    // the array.
    const auto action = speeds[i].action;
    b->OnClick = [this, action](TA2Control&) { (this->*action)(); };
    b->OnMouseEnter = [this, b](TA2Control&) {
      if (Links.SetStatusCaption) Links.SetStatusCaption(b->Hint);
    };
  }
}

// Searches in the order the controls were added and returns the first match, or null when there is
// none.
TA2Control* TFrmBottom::Find(const std::string& aName) const {
  for (const auto& c : form_.Controls())
    if (c->Name == aName) return c.get();
  return nullptr;
}

// The name must belong to an existing gauge. The result of Find is dereferenced without a test,
// and the cast trusts the control to be a TA2Gauge.
TA2Gauge& TFrmBottom::Gauge(const std::string& aName) { return *static_cast<TA2Gauge*>(Find(aName)); }

void TFrmBottom::SetGauge(TA2Gauge& aGauge, int aMax, int aProgress) {
  // The maximum is raised to at least 1, so the gauge is not given an empty or negative range.
  aGauge.SetMaxValue(std::max(aMax, 1));
  aGauge.SetProgress(aProgress);
}

void TFrmBottom::SetPosition(int x, int y) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d:%d", x, y);
  lbPos_->SetCaption(buf);
}

void TFrmBottom::DrawChatRow(TA2Image& aSurface, int aIndex, const TRect&) {
  const auto& lines = chat_.Lines();
  const std::size_t count = lines.size();
  const std::size_t at = count > 3 ? count - kChatRows + static_cast<std::size_t>(aIndex) : aIndex;
  if (aIndex < 0 || at >= count) return;
  const TChatLine& line = lines[at];
  aSurface.Clear(line.BackColor() == 0 ? 1 : line.BackColor());
  WTextOut(aSurface, 0, 1, line.TextColor(), DecodeDisplayLine(line.Text));
}

// Uses the same choice of lines as DrawChatRow, so the two must be changed together. Rows without
// a line are set to empty text, which clears what they held before.
void TFrmBottom::RefreshChatBox() {
  for (std::size_t i = 0; i < kChatRows; ++i) {
    const auto& lines = chat_.Lines();
    const std::size_t at = lines.size() > 3 ? lines.size() - kChatRows + i : i;
    lbChat_->SetItem(static_cast<int>(i), at < lines.size() ? lines[at].Text : std::string());
  }
}

void TFrmBottom::DrawBar(TA2Image& aBackScreen, const TA2Image* aUpBottom) {
  // Drawn first, so the bar's own surface covers it where the two overlap.
  if (aUpBottom) aBackScreen.DrawImage(aUpBottom, form_.Left, form_.Top - 33, true);
  TGameForm::Paint(aBackScreen);
}

// Shortcut slots.

void TFrmBottom::EnterMap(const std::string& aServer, const std::string& aCharacter) {
  LoadShortcuts(aServer, aCharacter);
  SetVisible(true);
  FocusChat();
}

void TFrmBottom::LoadShortcuts(const std::string& aServer, const std::string& aCharacter) {
  const std::string section = ShortcutSection(aServer, aCharacter);
  // Entering another map with the same character keeps the slots in memory and does not read the
  // ini file again.
  if (section == section_) return;
  section_ = section;
  slots_ = LoadShortcutSlots(ini_, section_);
  for (int i = 0; i < ShortcutCount; ++i) ShowSlot(i);
}

// A slot stores just a name and an image number, so the hint is looked up by name each time. If
// the magic is not found, the icon and caption still show and only the hint is turned off.
void TFrmBottom::ShowSlot(int aIndex) {
  TA2ILabel& label = *shortcutLabels_[aIndex];
  const TShortcutSlot& slot = slots_[aIndex];
  const TA2Image* icon = nullptr;
  if (!slot.Name.empty() && Links.ShortcutIcon) icon = Links.ShortcutIcon(slot.Image);
  label.SetImage(icon);
  label.Caption = slot.Name;
  label.Hint.clear();
  if (!slot.Name.empty() && Links.FindMagic && Links.MagicAt)
    if (const auto entry = Links.FindMagic(slot.Name))
      if (const auto magic = Links.MagicAt(*entry)) label.Hint = magic->Hint;
  label.ShowHint = !label.Hint.empty();
}

void TFrmBottom::SaveSlot(int aIndex) {
  if (section_.empty()) return;
  SaveShortcut(ini_, section_, aIndex, slots_[aIndex]);
}

void TFrmBottom::SlotMouse(int aIndex, int x, int y) {
  if (slotPressed_ != aIndex) return;
  const TA2ILabel& label = *shortcutLabels_[aIndex];
  if (x >= 0 && y >= 0 && x < label.Width && y < label.Height) return;
  // Reset before the drag begins, so one press starts one drag at most. An empty slot also ends
  // its press here, but drags nothing.
  slotPressed_ = -1;
  if (!slots_[aIndex].Name.empty() && Links.StartDrag) Links.StartDrag(29, aIndex);
}

void TFrmBottom::ClearShortcut(int aIndex) {
  if (aIndex < 0 || aIndex >= ShortcutCount) return;
  // The emptied slot is saved like any other change, so the shortcut does not come back with the
  // next load.
  slots_[aIndex] = {};
  ShowSlot(aIndex);
  SaveSlot(aIndex);
}

// These kinds must match the chain in DropOnShortcut, where a kind added only here would fall into
// the last case and get base 120.
bool TFrmBottom::AcceptsDrag(int aKind) {
  return aKind == 5 || aKind == 4 || aKind == 15 || aKind == 24 || aKind == 28;
}

bool TFrmBottom::DropOnShortcut(int aIndex, int aKind, int aDraggedIndex) {
  if (aIndex < 0 || aIndex >= ShortcutCount || !AcceptsDrag(aKind) || !Links.MagicAt) return false;
  // Each kind stands for a block of 30 table entries. Kind 15 with dragged index 7 gives 60 + 7,
  // entry 67; the range check below keeps an index from reaching into the next block.
  const int base = aKind == 5 ? 0 : aKind == 4 ? 30 : aKind == 15 ? 60 : aKind == 24 ? 90 : 120;
  if (aDraggedIndex < 0 || aDraggedIndex >= 30) return false;
  const auto entry = Links.MagicAt(base + aDraggedIndex);
  if (!entry || entry->Name.empty()) return false;
  // The slot keeps the name, cut to ShortcutNameBytes, and not the entry number. The old content
  // is replaced without asking.
  slots_[aIndex] = {entry->Image, entry->Name.substr(0, ShortcutNameBytes)};
  ShowSlot(aIndex);
  SaveSlot(aIndex);
  return true;
}

// The entry is looked up by name at each use, so a magic that now sits at another index is used
// from there. A name that is not found does nothing.
void TFrmBottom::UseShortcut(int aIndex) {
  if (aIndex < 0 || aIndex >= ShortcutCount || slots_[aIndex].Name.empty()) return;
  if (!Links.FindMagic || !Links.UseMagic) return;
  if (const auto entry = Links.FindMagic(slots_[aIndex].Name)) Links.UseMagic(*entry);
}

// Buttons.

void TFrmBottom::ItemButton() {
  // The title is what selects the page in the character window, so the wording has to agree with
  // that page's title.
  if (Links.OpenCharacterPage) Links.OpenCharacterPage(GameWord(u"物品"));
}
void TFrmBottom::MagicButton() {
  if (Links.OpenCharacterPage) Links.OpenCharacterPage(GameWord(u"武功"));
}
void TFrmBottom::MysteryButton() {
  if (Links.OpenCharacterPage) Links.OpenCharacterPage(GameWord(u"掌法"));
}
void TFrmBottom::BestMagicButton() {
  if (Links.OpenCharacterPage) Links.OpenCharacterPage(GameWord(u"絕世武功"));
}

// Closing is tested first, so an open skill window can be hidden even while a blocking window is
// up. Opening only sends a request; no window is shown here.
void TFrmBottom::SkillButton() {
  if (Links.SkillWindowShown && Links.SkillWindowShown()) {
    if (Links.HideSkillWindow) Links.HideSkillWindow();
    return;
  }
  if (Links.SkillBlockingWindowOpen && Links.SkillBlockingWindowOpen()) return;
  Send(BuildSkillWindow());
}

void TFrmBottom::ExitButton() {
  if (Links.AskLeaveGame) Links.AskLeaveGame();
}

// Does nothing until SetSoundWindow has been called. The window is brought to the front only when
// this press shows it.
void TFrmBottom::SelMagicButton() {
  if (!sound_) return;
  const bool show = !sound_->Visible();
  sound_->SetVisible(show);
  if (show && OnRaise) OnRaise(*sound_);
}

void TFrmBottom::WAttribButton() {
  if (Links.MiniMapShown && Links.MiniMapShown() && Links.HideMiniMap) Links.HideMiniMap();
  if (Links.ToggleCharacterWindow) Links.ToggleCharacterWindow();
  // Asked after the toggle, so the chat line gets the focus back only if the character window is
  // now closed.
  if (Links.CharacterWindowShown && !Links.CharacterWindowShown()) FocusChat();
}

void TFrmBottom::AssistButton() {
  if (Links.AssistPageShown && Links.AssistPageShown()) {
    if (Links.SaveAssistSettings) Links.SaveAssistSettings();
    chat_.AddChatLines(GameText(u"已儲存設定"), kSavedColor, 0);
    return;
  }
  if (Links.OpenAssistPage) Links.OpenAssistPage();
}

void TFrmBottom::WheelOverBar(int aDelta) {
  if (history_) history_->WheelScroll(aDelta);
}

bool TFrmBottom::Input(const plat::Event& aEvent) {
  if (aEvent.type == plat::EventType::KeyDown) {
    // Cleared before the key is passed on, because the key handlers run inside TGameForm::Input
    // and set it there.
    keyUsed_ = false;
    const bool used = TGameForm::Input(aEvent);
    // Set anew on every key press, so a used key that types nothing, such as a function key,
    // cannot swallow the text of the next key.
    dropNextText_ = keyUsed_;
    return used || keyUsed_;
  }
  if (aEvent.type == plat::EventType::TextInput && dropNextText_) {
    dropNextText_ = false;
    return true;
  }
  if (aEvent.type == plat::EventType::MouseWheel) {
    const plat::Rect r = Bounds();
    if (aEvent.x >= r.x && aEvent.x < r.x + r.w && aEvent.y >= r.y && aEvent.y < r.y + r.h) {
      WheelOverBar(aEvent.wheel);
      // The wheel is used up anywhere over the bar, even when no history window is set.
      return true;
    }
  }
  return TGameForm::Input(aEvent);
}

void TFrmBottom::Send(const RequestBytes& aRequest) {
  if (Links.Send) Links.Send(aRequest);
}

}  // namespace client
