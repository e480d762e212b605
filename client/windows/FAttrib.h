// The character window at the right edge of the game picture: the own character's picture,
// attributes, the inventory and five magic pages. It turns clicks, drags and F5-F12 into
// requests; the server fills it through its messages.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/base/GameForm.h"
#include "client/net/uRequests.h"
#include "client/ui/A2Button.h"
#include "client/ui/A2Gauge.h"
#include "client/ui/A2Label.h"
#include "client/windows/AttribEntries.h"
#include "client/windows/AttribEntryDraw.h"
#include "client/windows/AttribPicture.h"
#include "client/windows/DragItem.h"

namespace client {

// A page's title through the replacement table.
std::string AttribPageTitle(int aPage);

// What the window reaches outside itself; the shell wires each one. Unset entries do nothing.
struct TAttribLinks {
  std::function<void(const RequestBytes&)> Send;
  // The keyboard state last reported by the bottom bar (Shift 1, Alt 2, Ctrl 4).
  std::function<std::uint8_t()> ShiftState;
  // Code 56's 16-byte block, for the character list.
  std::function<void(std::span<const std::uint8_t, 16>)> ProbeBlock;
  // A magic slot changed; the bar updates its gauges when it is its first magic in use.
  std::function<void(const std::string& aName, const std::string& aHint)> MagicChanged;
  std::function<void()> HideMiniMap;
  std::function<void(bool aShown)> AssistPage;  // prepare (true) or release (false)
  std::function<void(int aWidth, int aHeight)> SetViewArea;
  std::function<void()> ShowCharAttrib;
  // A label was left with the button held: the drag the shell carries to its drop.
  std::function<void(const TDragItem&)> StartDrag;
  // The NPC trade window's mode while it is open, and a drop onto its trade list.
  std::function<std::optional<int>()> NpcTradeMode;
  std::function<void(const TDragItem&)> DropOnNpcTrade;
  // The guild information window's name of a guild level 1-10.
  std::function<std::string(int aLevel)> GuildLevelName;
  // The bottom bar's key handler, for Tab.
  std::function<void(std::uint16_t& aKey, std::uint8_t aMods)> BottomKey;
  std::function<bool()> BottomVisible;
};

// An item on the ground that the window lists, with its cell.
struct TGroundItem {
  std::uint32_t Id = 0;
  std::string Name;
  int X = 0, Y = 0;
  bool operator==(const TGroundItem&) const = default;
};

class TFrmAttrib final : public TGameForm {
 public:
  static constexpr int kLeft = 460, kTop = 0, kWidth = 180, kHeight = 363;
  static constexpr std::uint32_t kClickTicks = 10;
  static constexpr int kPanelLeft = 5, kPanelTop = 160;
  static constexpr std::uint32_t kEventTicks = 150;

  // clock: monotonic milliseconds; gameTick: the game clock that stamps pending clicks.
  TFrmAttrib(std::function<std::uint32_t()> aClock, std::function<std::uint32_t()> aGameTick);

  TAttribLinks Links;
  // The sprite archive and the badge library the entries are drawn from.
  TEntryImages Images;

  // Server messages, raw (code byte first); false when not taken or malformed.
  bool HandleWindowMessage(std::span<const std::uint8_t> aMessage);
  bool OnHaveItem(std::span<const std::uint8_t> aMessage);
  bool OnHaveMagic(std::span<const std::uint8_t> aMessage);
  bool OnWearName(std::span<const std::uint8_t> aMessage);
  bool OnAttribValues(std::span<const std::uint8_t> aMessage);
  bool OnProbe(std::span<const std::uint8_t> aMessage);
  bool OnMagicPoint(std::span<const std::uint8_t> aMessage);
  bool OnHotkeys(std::span<const std::uint8_t> aMessage);

  // Page 1-7, or -1 for the last magic page.
  void ShowPage(int aPage, const std::string& aTitle);
  int Page() const { return page_; }
  std::uint8_t WindowType() const { return windowType_; }

  // Clicks on a slot of the shown page (code 20, 21 or 42); queued, sent by SendPendingClick.
  void ClickSlot(std::uint8_t aCode, int aSlot);
  void UseEntry(int aNumber);
  void SendPendingClick();
  bool ClickPending() const { return pending_.has_value(); }

  // Drops; false (nothing sent) for a drag the target refuses.
  bool DropOnInventory(const TDragItem& aDrag, int aSlot);
  bool DropOnPicture(const TDragItem& aDrag, int aPart);
  bool DropOnMagic(const TDragItem& aDrag, int aSlot);
  static bool InventoryAccepts(int aKind);
  // A drop released at a screen point: on the slot or picture under it; false when none took it.
  bool DropAt(const TDragItem& aDrag, plat::Point aScreen);

  // The key-down hook: true when the key was consumed. aScreen is the pointer on the screen.
  bool KeyHook(std::uint16_t& aKey, std::uint8_t aMods, plat::Point aScreen);
  // Any message reaching the hook: forgets the candidate while the pointer is outside the area,
  // and the hovered entry while it is off the window.
  void PointerAt(plat::Point aScreen);
  // The global number under the pointer (0: none), set by moves over the labels.
  int Hovered() const { return hovered_; }
  // While a candidate is remembered the bar leaves F5-F12 to this window.
  bool HasCandidate() const { return candidate_ != 0; }
  // Every frame: the own character's appearance for the character picture.
  void ComposeCharacterPicture(const TFeature& aFeature);
  TAttribPicture& Picture() { return picture_; }

  // Items shown on and taken off the ground: kind 2 items other than pictures 8 and 67-70 are
  // listed.
  void ItemShown(std::uint32_t aId, const std::string& aName, int aX, int aY, int aPicture, int aKind);
  void ItemHidden(std::uint32_t aId);
  const std::vector<TGroundItem>& GroundItems() const { return ground_; }
  // A new map: the pending click, the pointer's candidate and presses, the caption and the
  // ground-item list are forgotten.
  void ResetTransient();

  // The age in hundredths ("12.34"), from the bottom bar's attribute message.
  void SetAgeText(const std::string& aText);
  // The event text, stamped with the game clock; each frame with a random colour (0x00BBGGRR)
  // until it is older than kEventTicks, then cleared.
  void ShowEvent(const std::string& aText, std::uint32_t aNow);
  void EventFrame(std::uint32_t aNow, std::uint32_t aColour);
  bool EventShown() const { return eventAt_.has_value(); }

  void RefreshEntry(int aNumber);
  // Level 0-10: the hint and picture of lblGuildEnergy, from guildimg (not owned).
  void SetGuildEnergy(int aLevel);
  const TA2ImageLib* GuildImages = nullptr;
  TA2ILabel& GuildEnergy() { return *guildEnergy_; }
  const TAttribEntries& Entries() const { return entries_; }
  const std::string& StatusCaption() const { return caption_; }
  // The shared status caption, also set by the bar's buttons.
  void SetStatusCaption(const std::string& aText) { SetCaption(aText); }

  // Controls, for the shell and the tests.
  TA2ILabel& ItemLabel(int aSlot) { return *items_.at(aSlot); }
  TA2ILabel& MagicLabel(int aSlot) { return *magics_.at(aSlot); }
  TA2ILabel& BestLabel(int aSlot) { return *best_.at(aSlot); }
  // What the slot labels of the shown page draw.
  const TA2Image& ItemPicture(int aSlot) const { return itemPictures_.at(aSlot); }
  const TA2Image& MagicPicture(int aSlot) const { return magicPictures_.at(aSlot); }
  const TA2Image& BestPicture(int aSlot) const { return bestPictures_.at(aSlot); }
  TA2ILabel& LbChar() { return *lbChar_; }
  TA2Panel& PanelItem() { return *panelItem_; }
  TA2Panel& PanelMagics() { return *panelMagics_; }
  TA2Panel& PanelBest() { return *panelBest_; }
  TA2Label& AttribLabel(int aIndex) { return *attribs_.at(aIndex); }  // LbLight ... Lbtalent
  TA2Label& LbVirtue() { return *lbVirtue_; }
  TA2Label& LbWindowName() { return *lbWindowName_; }
  TA2Label& MagicPoint() { return *magicPoint_; }
  TA2Label& LbAge() { return *lbAge_; }
  TA2Label& LbEvent() { return *lbEvent_; }
  TA2Gauge& Gauge(int aIndex) { return *gauges_.at(aIndex); }  // head, arm, leg
  TA2Button& Tab(int aIndex) { return *tabs_.at(aIndex); }

 protected:
  void Hidden() override;
  void Shown() override;

 private:
  void BuildControls();
  void SelectPage(int aPage, const std::string& aTitle);
  TA2ILabel* AddSlot(TA2Panel* aPanel, int aIndex, int aRowStep, int aRowTop);
  void WireSlot(TA2ILabel* aLabel, int aSlot);
  const TAttribPage* ShownPage() const { return AttribPage(page_); }
  int NumberAt(int aSlot) const;
  void PaintEntry(int aNumber);
  void SetCaption(const std::string& aText);
  void Queue(std::uint8_t aCode, std::uint8_t aWindowType, int aSlot);
  void SendDrop(const TDragItem& aDrag, std::uint8_t aDestination, int aIndex);
  bool InLowerArea(plat::Point aScreen) const;

  std::function<std::uint32_t()> gameTick_;
  TAttribEntries entries_;
  int page_ = 1, lastMagicPage_ = 2;
  std::uint8_t windowType_ = 1;
  std::optional<TClickRequest> pending_;
  std::uint32_t pendingAt_ = 0;
  int hovered_ = 0;
  int candidate_ = 0;
  bool pressed_ = false;
  int pressedSlot_ = -1;
  std::string caption_;
  TAttribPicture picture_;
  int pressedPart_ = 0;
  std::vector<TGroundItem> ground_;
  std::optional<std::uint32_t> eventAt_;

  TA2Panel *panelItem_ = nullptr, *panelMagics_ = nullptr, *panelBest_ = nullptr;
  std::array<TA2ILabel*, 30> items_{}, magics_{};
  std::array<TA2ILabel*, 25> best_{};
  std::array<TA2Image, 30> itemPictures_{}, magicPictures_{};
  std::array<TA2Image, 25> bestPictures_{};
  TA2ILabel* lbChar_ = nullptr;
  TA2ILabel* guildEnergy_ = nullptr;
  std::array<TA2Label*, 8> attribs_{};
  TA2Label *lbVirtue_ = nullptr, *lbWindowName_ = nullptr, *lbMoney_ = nullptr, *magicPoint_ = nullptr;
  TA2Label *lbAge_ = nullptr, *lbEvent_ = nullptr;
  std::array<TA2Gauge*, 3> gauges_{};
  std::array<TA2Button*, 3> tabs_{};
};

}  // namespace client
