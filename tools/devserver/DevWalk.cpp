/*
 * Judges walk requests by seal, direction, cell and pace, and holds the grid arithmetic for steps,
 * distances and directions. TDevWalker numbers the walks it is given, and ExpectedWalkSeal works
 * that number into the seal it recomputes from the raw bytes. Check does not record a step, so the
 * caller must report one taken through Stepped, or no pace is enforced.
 */
#include "tools/devserver/DevWalk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "client/net/uSendGate.h"
#include "platform/ByteIo.h"

namespace tools::devserver {

const char* WalkVerdictName(TWalkVerdict verdict) {
  switch (verdict) {
    case TWalkVerdict::Ok:
      return "ok";
    case TWalkVerdict::BadSeal:
      return "bad seal";
    case TWalkVerdict::BadDirection:
      return "bad direction";
    case TWalkVerdict::WrongCell:
      return "not from its cell";
    case TWalkVerdict::TooFast:
      return "too fast";
    case TWalkVerdict::Blocked:
      return "blocked";
    case TWalkVerdict::Occupied:
      return "occupied";
  }
  return "?";
}

TCell StepFrom(TCell from, std::uint16_t direction) {
  static constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  static constexpr int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  if (direction > 7) return from;
  return {from.x + kDx[direction], from.y + kDy[direction]};
}

std::int32_t CellDistance(TCell a, TCell b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

// Sectors of 45 degrees around each axis and diagonal, screen y pointing down.
std::uint16_t DirectionTo(TCell from, TCell to) {
  const int dx = to.x - from.x, dy = to.y - from.y;
  if (dx == 0 && dy == 0) return 4;
  // Swapping the arguments and negating dy measures the angle clockwise from north. One cell east
  // gives 90 degrees, and 112.5 / 45 rounds down to 2. An angle of 350 gives 8, which the
  // remainder turns back into 0.
  double angle = std::atan2(static_cast<double>(dx), static_cast<double>(-dy)) * 180.0 / 3.14159265358979;
  if (angle < 0) angle += 360.0;
  return static_cast<std::uint16_t>(static_cast<int>(std::floor((angle + 22.5) / 45.0)) % 8);
}

std::uint32_t ExpectedWalkSeal(std::span<const std::uint8_t> walk, std::uint32_t counter) {
  std::array<std::uint8_t, 11> m{};
  // Copies 11 bytes without looking at the size, so the caller must have checked it, as Check
  // does.
  std::copy(walk.begin(), walk.begin() + 11, m.begin());
  auto put = [&](std::uint32_t v) { plat::ByteWriter(std::span<std::uint8_t>(m.data() + 7, 4)).U32(v); };
  put(counter);
  std::uint32_t seal = client::RequestChecksum(m);
  // Counters 5, 11, 17 and so on are sealed twice, the second time with the first seal in the
  // counter's place.
  if ((counter + 1) % 6 == 0) {
    put(seal);
    seal = client::RequestChecksum(m);
  }
  return seal;
}

TWalkVerdict TDevWalker::Check(std::span<const std::uint8_t> raw, const client::TCmWalk& walk, TCell at,
                               std::uint64_t nowMs, std::uint32_t paceMs) {
  const std::uint32_t counter = counter_++;
  if (raw.size() < 11 || walk.checksum != ExpectedWalkSeal(raw, counter)) return TWalkVerdict::BadSeal;
  if (walk.direction > 7) return TWalkVerdict::BadDirection;
  if (TCell{walk.x, walk.y} != at) return TWalkVerdict::WrongCell;
  // With a pace of 500 and a step at 1000, a walk at 1499 is too fast and one at 1500 passes.
  if (stepped_ && nowMs - lastStepMs_ < paceMs) return TWalkVerdict::TooFast;
  return TWalkVerdict::Ok;
}

}  // namespace tools::devserver
