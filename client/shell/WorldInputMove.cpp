// Walking toward the mouse and the foot-work exercise: one step a frame at most, and only
// when the own character is ready for the next one.
#include <array>

#include "client/image/A2Img.h"
#include "client/shell/WorldInput.h"

namespace client {
namespace {

constexpr int kEast = 2, kWest = 6;
// Tried in this order: up, down, then the diagonals. East and west are missing because
// FootworkStep has already tried both.
constexpr std::array<int, 6> kFallbacks = {0, 4, 1, 3, 5, 7};
constexpr std::uint8_t kFootworkState = 5, kFootworkBootsState = 4;

}  // namespace

bool TWorldInput::NextCellOpen(const TCharClass& aOwn, int aDirection) const {
  const int x = aOwn.CellX + StepX(aDirection), y = aOwn.CellY + StepY(aDirection);
  return links_.Map.CanMove(x, y) && links_.Characters.IsCellFree(x, y);
}

// A turn uses up the whole step, so a walk in a new direction starts on a later call. False means
// the next cell is blocked or the send gate refused the walk.
bool TWorldInput::TakeStep(TCharClass& aOwn, int aDirection, bool& aMoved) {
  aMoved = false;
  if (aDirection != aOwn.Direction) {
    Send(BuildTurn(static_cast<std::uint16_t>(aDirection)));
    aOwn.TurnInPlace(aDirection);
    return true;
  }
  if (!NextCellOpen(aOwn, aDirection)) return false;
  // The request carries the cell being left, so it is built and sent before Move. The character
  // moves only once the gate has accepted, which keeps a refused walk off the screen.
  const RequestBytes walk =
      BuildWalk(static_cast<std::uint16_t>(aDirection), static_cast<std::uint16_t>(aOwn.CellX),
                static_cast<std::uint16_t>(aOwn.CellY));
  if (!Send(walk)) return false;
  aOwn.Move(aDirection, static_cast<std::int16_t>(aOwn.CellX + StepX(aDirection)),
            static_cast<std::int16_t>(aOwn.CellY + StepY(aDirection)));
  aMoved = true;
  return true;
}

void TWorldInput::MovementStep() {
  if (links_.InputMode && links_.InputMode() == 1) return;
  if (Modal() || (!rightHeld_ && !autoFootwork_)) return;
  TCharClass* own = Own();
  // Own() may be null here; the foot-work branch relies on CanUseFootwork being false in that case
  // before it dereferences own.
  if (!rightHeld_) {
    if (!CanUseFootwork()) {
      autoFootwork_ = false;
      return;
    }
    FootworkStep(*own);
    return;
  }
  if (!own || !own->IsIdleForInput()) return;
  const TCharClass* target = HoveredChar();
  const int tx = target ? target->CellX : cellX_, ty = target ? target->CellY : cellY_;
  const int d = Direction(own->CellX, own->CellY, tx, ty);
  bool moved = false;
  // Over the own cell the character only faces south; there is nowhere to walk to.
  if (tx == own->CellX && ty == own->CellY) {
    if (d != own->Direction) TakeStep(*own, d, moved);
    return;
  }
  TakeStep(*own, d, moved);
}

// State 5 is enough by itself; state 4 counts only while the part 3 equipment name differs from
// the boots' name after text replacement.
bool TWorldInput::CanUseFootwork() const {
  const TCharClass* own = Own();
  if (!own) return false;
  const std::uint8_t state = own->Feature.State();
  if (state == kFootworkState) return true;
  if (state != kFootworkBootsState) return false;
  const std::string part3 = links_.EquipmentPart3Name ? links_.EquipmentPart3Name() : std::string();
  return part3 != Replaced(kSwiftBoots);
}

bool TWorldInput::AskFootwork() {
  if (CanUseFootwork()) return true;
  Chat(kFootworkRefused, MakeRGB555(22, 22, 22));
  return false;
}

bool TWorldInput::SetAutoFootwork(bool aOn) {
  // The && skips the question when switching off, so no refusal appears in the chat then.
  autoFootwork_ = aOn && AskFootwork();
  return autoFootwork_;
}

void TWorldInput::OwnPositionSet(int aDirection) {
  if (!autoFootwork_) return;
  // Remembered until FootworkStep next picks a direction or finds none.
  avoided_ = aDirection & 7;
  if (!CanUseFootwork()) autoFootwork_ = false;
}

bool TWorldInput::Usable(const TCharClass& aOwn, int aDirection) const {
  return aDirection != avoided_ && NextCellOpen(aOwn, aDirection);
}

void TWorldInput::FootworkStep(TCharClass& aOwn) {
  if (!aOwn.IsIdleForInput()) return;
  const std::uint32_t now = links_.SystemMs ? links_.SystemMs() : 0;
  if (lastStepMs_ && now - *lastStepMs_ < FootworkMs) return;
  // Stamped before a direction is found, so a blocked character also waits 150 ms before searching
  // again.
  lastStepMs_ = now;
  // Phases 0 to 2 go west and 3 to 5 go east, which makes three cells each way.
  int d = phase_ > 2 ? kEast : kWest;
  if (!Usable(aOwn, d)) {
    const int opposite = d == kEast ? kWest : kEast;
    if (Usable(aOwn, opposite)) {
      d = opposite;
      // Starts the opposite run from its beginning: blocked in the west at phase 1, the character
      // goes east from phase 3 and has three walks ahead.
      phase_ = opposite == kWest ? 0 : 3;
    } else if (alternative_ >= 0 && Usable(aOwn, alternative_)) {
      d = alternative_;
    } else {
      d = -1;
      for (const int f : kFallbacks) {
        if (!Usable(aOwn, f)) continue;
        d = alternative_ = f;
        break;
      }
      if (d < 0) {
        // With nowhere to go the avoided direction is released, so the next attempt may use it.
        avoided_ = -1;
        return;
      }
    }
  }
  avoided_ = -1;
  const bool facing = aOwn.Direction == d;
  bool moved = false;
  TakeStep(aOwn, d, moved);
  // Only a walk east or west counts; turns and fallback steps leave the phase alone. After phase
  // 5, (5 + 1) % 6 returns to 0 and the west run.
  if (moved && facing && (d == kEast || d == kWest)) phase_ = (phase_ + 1) % 6;
}

}  // namespace client
