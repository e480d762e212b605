/*
 * Turns mouse positions in the view into map cells, hover text, drags and the eight-way direction
 * used by clicks, attacks and walking. MouseMove keeps the cell under the mouse up to date, and
 * clicks, drops and steps read that cell later instead of taking a position of their own. It also
 * decides whether a held left button has become a drag, which then takes the place of the click.
 * The right-button and foot-work flags set here are polled once a frame by MovementStep.
 */
#include "client/shell/WorldInput.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace client {
namespace {

// Both tables are indexed by direction, clockwise from 0 = up; y grows down the screen, so up is
// -1 in kStepY.
constexpr std::array<int, 8> kStepX = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr std::array<int, 8> kStepY = {-1, -1, 0, 1, 1, 1, 0, -1};

// b against tan(22.5°) * a, exactly: b + a against √2 a, squared.
bool AtMostHalfSector(std::int64_t a, std::int64_t b) { return (a + b) * (a + b) <= 2 * a * a; }
bool BelowHalfSector(std::int64_t a, std::int64_t b) { return (a + b) * (a + b) < 2 * a * a; }

// Within one quarter turning clockwise from its first axis: a0 along that axis, a1 along the
// next. A boundary angle goes to the sector counter-clockwise of it.
int QuarterSector(int aBase, std::int64_t a0, std::int64_t a1) {
  // Cells are far below this; the ratio is all that counts.
  while (a0 > (std::int64_t{1} << 30) || a1 > (std::int64_t{1} << 30)) a0 >>= 1, a1 >>= 1;
  // For (5, 2), 49 <= 50 keeps the first axis; for (2, 1), 9 <= 8 and 9 < 2 both fail, which
  // leaves the diagonal aBase + 1.
  if (AtMostHalfSector(a0, a1)) return aBase;
  if (BelowHalfSector(a1, a0)) return (aBase + 2) % 8;
  return aBase + 1;
}

}  // namespace

int Direction(int xa, int ya, int xb, int yb) {
  const std::int64_t dx = std::int64_t{xb} - xa, dy = std::int64_t{yb} - ya;
  const std::int64_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  if (dx == 0 && dy == 0) return 4;
  // Each quarter includes its first axis and leaves the next one to the following quarter, so
  // straight lines match just one case: dx = 3, dy = 0 gives QuarterSector(2, 3, 0), which is 2.
  if (dx >= 0 && dy < 0) return QuarterSector(0, ay, ax);
  if (dx > 0 && dy >= 0) return QuarterSector(2, ax, ay);
  if (dx <= 0 && dy > 0) return QuarterSector(4, ay, ax);
  return QuarterSector(6, ax, ay);
}

// The mask wraps other values into the table: 8 reads entry 0 and -1 reads entry 7.
int StepX(int aDirection) { return kStepX[static_cast<std::size_t>(aDirection & 7)]; }
int StepY(int aDirection) { return kStepY[static_cast<std::size_t>(aDirection & 7)]; }

TCharClass* TWorldInput::Own() const {
  const std::int32_t id = links_.Characters.State.PlayerId;
  return id ? links_.Characters.FindChar(id) : nullptr;
}

TCharClass* TWorldInput::HoveredChar() const {
  const std::int32_t id = links_.Characters.State.HoverCharId;
  return id ? links_.Characters.FindChar(id) : nullptr;
}

void TWorldInput::Chat(const char* aText, std::uint16_t aColor) const {
  if (links_.ChatLine) links_.ChatLine(Replaced(aText), aColor);
}

std::string TWorldInput::Replaced(const char* aText) const {
  return links_.Replace ? links_.Replace(aText) : std::string(aText);
}

void TWorldInput::MouseMove(int x, int y) {
  mouseX_ = x, mouseY_ = y;
  const TBackScreen& s = links_.Screen;
  const int wx = s.ViewX - TBackScreen::ViewWidth / 2 + x;
  const int wy = s.ViewY - TBackScreen::ViewHeight / 2 + y;
  // floor puts points left of the map in column -1; integer division would round them to column 0.
  cellX_ = static_cast<int>(std::floor(wx / 32.0));
  cellY_ = wy / 24;
  links_.Characters.HitTest(wx, wy);
  UpdateHoverText();
  // The distance is the sum of both axes: 6 + 4 does not start a drag, 6 + 5 does. Clearing the
  // candidate keeps one press from starting a second drag.
  if (leftDown_ && dragCandidate_ && std::abs(x - pressX_) + std::abs(y - pressY_) > DragDistance) {
    const TDragItem drag{3, static_cast<std::uint32_t>(dragCandidate_), cellX_, cellY_, 0};
    dragCandidate_ = 0;
    clickArmed_ = false;  // the drag takes the release
    if (links_.StartDrag) links_.StartDrag(drag);
  }
}

void TWorldInput::UpdateHoverText() {
  TCharList& list = links_.Characters;
  const TActorState& st = list.State;
  hoverText_.clear();
  if (st.HoverObjectId) {
    if (const TDynamicObject* o = list.FindObject(st.HoverObjectId)) hoverText_ = o->Name;
  } else if (st.HoverItemId) {
    if (const TItemClass* i = list.FindItem(st.HoverItemId)) hoverText_ = i->Name;
  } else if (const TCharClass* c = HoveredChar()) {
    if (c->Feature.Visibility() == VisibleNormal) hoverText_ = c->DisplayString;
  }
}

// A right press ends foot-work even while a dialog is open, but walking starts only without one.
void TWorldInput::RightDown() {
  autoFootwork_ = false;
  if (!Modal()) rightHeld_ = true;
}

void TWorldInput::ButtonUp() { rightHeld_ = false; }

void TWorldInput::ResetForMapEntry() {
  rightHeld_ = false;
  autoFootwork_ = false;
}

}  // namespace client
