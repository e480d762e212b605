// What a walk request must satisfy before the world looks at the cell it leads to: a known
// direction, the walker's real cell, the client's counter and seal, and the pace of a step.
#pragma once
#include <cstdint>
#include <span>

#include "client/net/uRequests.h"

namespace tools::devserver {

enum class TWalkVerdict { Ok, BadSeal, BadDirection, WrongCell, TooFast, Blocked, Occupied };

const char* WalkVerdictName(TWalkVerdict verdict);

// The cell one step from (x, y) in a direction 0 (north) to 7, clockwise.
struct TCell {
  std::int32_t x = 0, y = 0;
  bool operator==(const TCell&) const = default;
};
TCell StepFrom(TCell from, std::uint16_t direction);
// Steps between two cells when diagonal steps count as one.
std::int32_t CellDistance(TCell a, TCell b);
// The direction from one cell to another; 4 for the same cell.
std::uint16_t DirectionTo(TCell from, TCell to);

// The seal the client's send gate puts on a walk carrying this counter.
std::uint32_t ExpectedWalkSeal(std::span<const std::uint8_t> walk, std::uint32_t counter);

class TDevWalker {
 public:
  // The probe realigns the client's counter with ours.
  void ResetCounter() { counter_ = 0; }
  // Every walk the client sent counts, refused or not: its gate counted it too.
  TWalkVerdict Check(std::span<const std::uint8_t> raw, const client::TCmWalk& walk, TCell at,
                     std::uint64_t nowMs, std::uint32_t paceMs);
  // Only a step taken starts the next pace.
  void Stepped(std::uint64_t nowMs) {
    lastStepMs_ = nowMs;
    stepped_ = true;
  }

 private:
  std::uint32_t counter_ = 0;
  std::uint64_t lastStepMs_ = 0;
  bool stepped_ = false;
};

}  // namespace tools::devserver
