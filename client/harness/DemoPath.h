// The scripted player's way across the map: the next cell of a shortest walk over cells the
// map lets it step on and nobody stands on.
#pragma once
#include <functional>
#include <optional>

namespace client {

struct TDemoCell {
  int x = 0, y = 0;
  bool operator==(const TDemoCell&) const = default;
};

// Cells farther than aRange (in steps of eight directions) are not searched. The goal counts
// as reached within aNear steps of it; nullopt when there is no way or the walker is there.
std::optional<TDemoCell> NextStepTowards(TDemoCell aFrom, TDemoCell aGoal, int aNear,
                                         const std::function<bool(TDemoCell)>& aWalkable, int aRange = 40);

// Steps between two cells in eight directions.
int DemoDistance(TDemoCell a, TDemoCell b);

}  // namespace client
