// Clicks, attacks, drags and drops on the world view.
#include <cstdlib>

#include "client/image/A2Img.h"
#include "client/shell/WorldInput.h"

namespace client {
namespace {

// The same bits serve the press's modifiers and the bar's key state, so ClickModifierByte can
// merge the two bytes without shifting.
constexpr std::uint8_t kShift = 1, kCtrl = 4;
constexpr std::uint8_t kWorldWindow = 3;
constexpr int kKindInventory = 1, kKindWorld = 3, kKindShortcut = 29;

std::uint16_t U16(int v) { return static_cast<std::uint16_t>(v); }

// Players' identifiers: 10000 and every fourth one from there.
bool IsPlayerId(std::uint32_t aId) { return aId != 0 && (std::int64_t{aId} - 10000) % 4 == 0; }

// Actions that are under way already and must not be restarted by an attack click.
bool KeepsAction(std::uint8_t aAction) {
  return aAction == 5 || aAction == 6 || aAction == 50 || aAction == 52;
}

}  // namespace

// Shift and Ctrl come from the press, the other bits from the bar. With bar 3 (Shift and Alt) and
// a press with Ctrl (4), 3 & ~5 leaves 2, and the result is 6.
std::uint8_t TWorldInput::ClickModifierByte(std::uint8_t aMods) const {
  const std::uint8_t bar = links_.BarKeyState ? links_.BarKeyState() : 0;
  return static_cast<std::uint8_t>((bar & ~(kShift | kCtrl)) | (aMods & (kShift | kCtrl)));
}

// The id prefers an item, then a character, then an object, and is 0 over bare ground. The
// direction aims at the hovered character's cell, while x and y stay the cell under the mouse.
// Without an own character the direction is NoDirection.
TClickRequest TWorldInput::PlainClick(std::uint8_t aCode) const {
  const TActorState& st = links_.Characters.State;
  TClickRequest r;
  r.code = aCode;
  r.windowType = kWorldWindow;
  r.modifiers = ClickModifierByte(mods_);
  const std::int32_t id = st.HoverItemId   ? st.HoverItemId
                          : st.HoverCharId ? st.HoverCharId
                                           : st.HoverObjectId;
  r.id = static_cast<std::uint32_t>(id);
  const TCharClass* own = Own();
  const TCharClass* target = HoveredChar();
  const int tx = target ? target->CellX : cellX_, ty = target ? target->CellY : cellY_;
  r.directionOrSlot = U16(own ? Direction(own->CellX, own->CellY, tx, ty) : NoDirection);
  r.x = U16(cellX_), r.y = U16(cellY_);
  return r;
}

// Nothing is sent on the press; it only records what LeftUp and MouseMove need to tell a click
// from a drag. Objects never become drag candidates, and under a modal dialog nothing does.
void TWorldInput::LeftDown(std::uint8_t aMods) {
  leftDown_ = true;
  mods_ = aMods;
  pressX_ = mouseX_, pressY_ = mouseY_;
  clickArmed_ = true;
  const TActorState& st = links_.Characters.State;
  dragCandidate_ = Modal() ? 0 : st.HoverItemId ? st.HoverItemId : st.HoverCharId;
}

void TWorldInput::LeftUp() {
  leftDown_ = false;
  // At a distance of exactly 10 the candidate survives the release, but it starts nothing:
  // MouseMove also needs leftDown_, and the next LeftDown replaces it.
  if (dragCandidate_ && std::abs(mouseX_ - pressX_) + std::abs(mouseY_ - pressY_) <= ForgetDistance)
    dragCandidate_ = 0;
  // clickArmed_ is already false when a drag began or DoubleClick ran during this press, so the
  // release then sends no click.
  if (clickArmed_) Click();
  clickArmed_ = false;
  ButtonUp();
}

void TWorldInput::Click() {
  if (Modal()) return;
  // With Shift or Ctrl the attack goes out at once; a plain click waits in pending_ for
  // SendPendingClick.
  if (mods_ & (kShift | kCtrl)) return Attack();
  lastClick_ = Now();
  pending_ = PlainClick(CM_CLICK);
}

// Call it after the LeftDown of the same press, as LeftDown arms the click again. A first click
// still waiting in pending_ is overwritten, so only the double click is sent.
void TWorldInput::DoubleClick() {
  // The second press of a double click does not click again when it is released.
  clickArmed_ = false;
  if (Modal()) return;
  const TCharClass* own = Own();
  if (!own || own->HoldLastFrame) return;
  lastClick_ = Now();
  pending_ = PlainClick(CM_DBLCLICK);
}

void TWorldInput::Attack() {
  const std::int32_t now = Now();
  // The unsigned difference stays right when the tick counter wraps. An empty lastAttack_ lets the
  // first attack through without a wait.
  if (lastAttack_ && static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(*lastAttack_) <
                         static_cast<std::uint32_t>(AttackTicks))
    return;
  if (links_.ModifierClicksAllowed && !links_.ModifierClicksAllowed()) return;
  // Set before the remaining checks, so an attempt that they turn down also starts the 200-tick
  // wait.
  lastAttack_ = now;
  TCharClass* own = Own();
  if (!own || own->IsDead() || own->HoldLastFrame) return;
  if (links_.InputMode && links_.InputMode() == 1) return;
  const bool ctrl = (mods_ & kCtrl) != 0;
  const TCharClass* target = HoveredChar();
  if (target) {
    // Ctrl does not attack monsters, and Shift alone does not attack humans. With both keys held,
    // the Ctrl rule applies.
    if (ctrl && target->Feature.Kind() == KindMonster) return;
    if (!ctrl && target->Feature.Kind() == KindHuman) return;
  }
  const int tx = target ? target->CellX : cellX_, ty = target ? target->CellY : cellY_;
  const int d = Direction(own->CellX, own->CellY, tx, ty);
  const auto id = static_cast<std::uint32_t>(target ? target->Id : links_.Characters.State.HoverObjectId);
  // A Ctrl attack on a player sends a click on that player first, and the hit follows only if the
  // send gate took the click.
  if (ctrl && IsPlayerId(id)) {
    TClickRequest c;
    c.code = CM_CLICK;
    c.windowType = kWorldWindow;
    c.modifiers = ClickModifierByte(mods_);
    c.id = id, c.directionOrSlot = U16(d), c.x = U16(tx), c.y = U16(ty);
    if (!Send(BuildClick(c, false))) return;
  }
  Send(BuildHit(U16(d), id, U16(tx), U16(ty)));
  // The turn comes before the action so that the blow is played facing the target.
  if (d != own->Direction) own->TurnInPlace(d);
  const std::uint8_t action = own->Feature.Bytes[4];
  if (!KeepsAction(action)) own->DoAction(action);
}

void TWorldInput::SendPendingClick() {
  if (!pending_) return;
  // The wait gives DoubleClick time to replace a single click: one made at tick 100 goes out at
  // tick 110 at the earliest.
  if (static_cast<std::uint32_t>(Now()) - static_cast<std::uint32_t>(lastClick_) <
      static_cast<std::uint32_t>(ClickTicks))
    return;
  TClickRequest r = *pending_;
  // Cleared before sending, so each click is tried once and a refused one is not repeated.
  pending_.reset();
  if (r.code == CM_DBLCLICK) {
    // The target may have walked on since the double click.
    TCharList& list = links_.Characters;
    // Only the cell is refreshed; the direction stays as it was at the double click. An id found
    // in neither list keeps the cell that was under the mouse.
    const auto id = static_cast<std::int32_t>(r.id);
    if (const TCharClass* c = list.FindChar(id)) {
      r.x = U16(c->CellX), r.y = U16(c->CellY);
    } else if (const TDynamicObject* o = list.FindObject(id)) {
      r.x = U16(o->CellX), r.y = U16(o->CellY);
    }
  }
  Send(BuildClick(r, r.code == CM_DBLCLICK));
}

// True means the drag was used up here, which includes a locked slot and a request the send gate
// refused.
bool TWorldInput::DropOnWorld(const TDragItem& aDrag) {
  const int kind = aDrag.SourceKind;
  if (kind != kKindInventory && kind != kKindWorld && kind != kKindShortcut) return false;
  if (kind == kKindInventory && links_.SlotLocked && links_.SlotLocked(aDrag.SourceIndex)) {
    Chat(kLockedDrop, MakeRGB555(22, 22, 0));
    return true;
  }
  // A shortcut dropped on the world is only removed from its slot; no request is sent.
  if (kind == kKindShortcut) {
    if (links_.RemoveShortcut) links_.RemoveShortcut(aDrag.SourceIndex);
    return true;
  }
  const TActorState& st = links_.Characters.State;
  // Characters come before items here, the reverse of PlainClick, so a drop where both are hovered
  // goes to the character.
  const std::int32_t target = st.HoverCharId   ? st.HoverCharId
                              : st.HoverItemId ? st.HoverItemId
                                               : st.HoverObjectId;
  TDropRequest r;
  r.sourceKind = static_cast<std::uint8_t>(kind);
  r.destinationKind = kWorldWindow;
  r.sourceId = aDrag.SourceId;
  r.targetId = static_cast<std::uint32_t>(target);
  r.sourceX = U16(aDrag.SourceX), r.sourceY = U16(aDrag.SourceY);
  r.targetX = U16(cellX_), r.targetY = U16(cellY_);
  // A drag out of the world has no slot.
  r.sourceIndex = kind == kKindInventory ? U16(aDrag.SourceIndex) : 0;
  Send(BuildDrop(r));
  return true;
}

}  // namespace client
