// The player's mouse on the world view: walking toward the mouse while the right button is
// held, turning, clicks and attacks on what is under the mouse, drags out of the world and
// drops onto it, the hover text, and the assist's foot-work exercise. Everything it reaches
// outside goes through its links, so it runs without a window.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "client/actors/CharList.h"
#include "client/net/uRequests.h"
#include "client/windows/DragItem.h"
#include "client/world/BackScrn.h"
#include "client/world/clmap.h"

namespace client {

// "請先開啟步法武功。", "貴重物品已加鎖，請不要隨手亂扔！" and "疾速靴" in code page 950.
inline constexpr char kFootworkRefused[] =
    "\xBD\xD0\xA5\xFD\xB6\x7D\xB1\xD2\xA8\x42\xAA\x6B\xAA\x5A\xA5\x5C\xA1\x43";
inline constexpr char kLockedDrop[] =
    "\xB6\x51\xAD\xAB\xAA\xAB\xAB\x7E\xA4\x77\xA5\x5B\xC2\xEA\xA1\x41\xBD\xD0\xA4\xA3\xAD\x6E\xC0\x48\xA4\xE2"
    "\xB6\xC3\xA5\xB5\xA1\x49";
inline constexpr char kSwiftBoots[] = "\xAF\x65\xB3\x74\xB9\x75";

inline constexpr int NoDirection = 8;

// The 45-degree sector of the way from cell a to cell b (0 up the screen, clockwise); the
// same cell gives 4 (south).
int Direction(int xa, int ya, int xb, int yb);
// The neighbour of a cell in a direction 0..7.
int StepX(int aDirection);
int StepY(int aDirection);

struct TWorldInputLinks {
  std::function<bool(std::span<const std::uint8_t>)> Send{};  // the send gate; true when accepted
  TCharList& Characters;
  const TMap& Map;
  const TBackScreen& Screen;  // view origin and size
  TTickSource Tick{};         // game ticks
  std::function<std::uint32_t()> SystemMs{};
  // Empty links count as: no modal dialog, modifier clicks allowed, input mode 0, key state 0,
  // no slot locked, no equipment name, nothing to remove, no chat, no drag, no replacement.
  std::function<bool()> ModalOpen{};
  std::function<bool()> ModifierClicksAllowed{};
  std::function<std::uint8_t()> InputMode{};
  // The bottom bar's key state: bit 0 Shift, bit 1 Alt, bit 2 Ctrl.
  std::function<std::uint8_t()> BarKeyState{};
  std::function<bool(int aSlot)> SlotLocked{};
  std::function<void(int aSlot)> RemoveShortcut{};
  std::function<void(const std::string& aText, std::uint16_t aColor)> ChatLine{};
  std::function<std::string()> EquipmentPart3Name{};
  std::function<void(const TDragItem&)> StartDrag{};
  std::function<std::string(std::string_view)> Replace{};  // the text replacement table
};

class TWorldInput {
 public:
  static constexpr int DragDistance = 10;   // more than this starts a drag
  static constexpr int ForgetDistance = 9;  // a release this close forgets the candidate
  static constexpr std::int32_t AttackTicks = 200;
  static constexpr std::int32_t ClickTicks = 10;
  static constexpr std::uint32_t FootworkMs = 150;

  explicit TWorldInput(TWorldInputLinks aLinks) : links_(std::move(aLinks)) {}

  // Points in view pixels: (0, 0) is the top-left corner of the play area.
  void MouseMove(int x, int y);
  // aMods: bit 0 Shift, bit 2 Ctrl of this press.
  void LeftDown(std::uint8_t aMods);
  void LeftUp();
  void DoubleClick();
  void RightDown();
  // Any button released.
  void ButtonUp();
  // Once a frame: walking toward the mouse or the foot-work step.
  void MovementStep();
  // Once a frame: the pending click when it is due.
  void SendPendingClick();
  // A drag let go over the world view, at the last mouse position. False when the view does
  // not take drags of that kind.
  bool DropOnWorld(const TDragItem& aDrag);
  void ResetForMapEntry();
  // Switching it on first asks whether foot-work can be used; false when it stays off.
  bool SetAutoFootwork(bool aOn);
  // Shows the refusal in the chat when foot-work cannot be used.
  bool AskFootwork();
  // The server put the own character back on a cell: foot-work avoids that direction next,
  // and stops when it can no longer be used.
  void OwnPositionSet(int aDirection);

  const std::string& HoverText() const { return hoverText_; }
  bool AutoFootwork() const { return autoFootwork_; }
  bool RightHeld() const { return rightHeld_; }
  int CellX() const { return cellX_; }
  int CellY() const { return cellY_; }
  const std::optional<TClickRequest>& PendingClick() const { return pending_; }

 private:
  TCharClass* Own() const;
  TCharClass* HoveredChar() const;
  std::int32_t Now() const { return links_.Tick ? links_.Tick() : 0; }
  bool Modal() const { return links_.ModalOpen && links_.ModalOpen(); }
  bool Send(std::span<const std::uint8_t> aMessage) const { return links_.Send && links_.Send(aMessage); }
  void Chat(const char* aText, std::uint16_t aColor) const;
  std::string Replaced(const char* aText) const;
  std::uint8_t ClickModifierByte(std::uint8_t aMods) const;
  TClickRequest PlainClick(std::uint8_t aCode) const;
  void Click();
  void Attack();
  bool CanUseFootwork() const;
  void FootworkStep(TCharClass& aOwn);
  bool Usable(const TCharClass& aOwn, int aDirection) const;
  bool NextCellOpen(const TCharClass& aOwn, int aDirection) const;
  // Turns toward d or walks one cell in it; true when done. aMoved: it was a walk.
  bool TakeStep(TCharClass& aOwn, int aDirection, bool& aMoved);
  void UpdateHoverText();

  TWorldInputLinks links_;
  int mouseX_ = 0, mouseY_ = 0;
  int cellX_ = 0, cellY_ = 0;
  std::string hoverText_;
  bool rightHeld_ = false;
  bool leftDown_ = false;
  bool clickArmed_ = false;  // the press will click when released
  std::uint8_t mods_ = 0;
  std::int32_t dragCandidate_ = 0;
  int pressX_ = 0, pressY_ = 0;
  std::optional<std::int32_t> lastAttack_;
  std::int32_t lastClick_ = 0;
  std::optional<TClickRequest> pending_;
  bool autoFootwork_ = false;
  int phase_ = 0;
  int alternative_ = -1;
  int avoided_ = -1;
  std::optional<std::uint32_t> lastStepMs_;
};

}  // namespace client
