/*
 * Finds walks on the cell grid by breadth-first search, where a diagonal step costs as much as a
 * straight one. Only the first step is returned, so a caller asks again after each move and
 * thereby follows changes on the map.
 */
#include "client/harness/DemoPath.h"

#include <cstdlib>
#include <deque>
#include <map>
#include <utility>

namespace client {

int DemoDistance(TDemoCell a, TDemoCell b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

std::optional<TDemoCell> NextStepTowards(TDemoCell aFrom, TDemoCell aGoal, int aNear,
                                         const std::function<bool(TDemoCell)>& aWalkable, int aRange) {
  if (DemoDistance(aFrom, aGoal) <= aNear) return std::nullopt;
  // Breadth first from the walker; each cell remembers the first step that led to it.
  std::map<std::pair<int, int>, TDemoCell> firstStep;
  // firstStep doubles as the visited set, so no cell is queued twice.
  std::deque<TDemoCell> open;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const TDemoCell c{aFrom.x + dx, aFrom.y + dy};
      if ((dx || dy) && aWalkable(c)) {
        firstStep[{c.x, c.y}] = c;
        open.push_back(c);
      }
    }
  while (!open.empty()) {
    const TDemoCell c = open.front();
    open.pop_front();
    const TDemoCell step = firstStep[{c.x, c.y}];
    // With aNear 0 the goal itself must be walkable; with 1 a cell beside it will do, which lets
    // the walker approach an occupied goal.
    if (DemoDistance(c, aGoal) <= aNear) return step;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const TDemoCell n{c.x + dx, c.y + dy};
        if ((!dx && !dy) || DemoDistance(n, aFrom) > aRange || firstStep.count({n.x, n.y}) || n == aFrom ||
            !aWalkable(n))
          continue;
        firstStep[{n.x, n.y}] = step;
        open.push_back(n);
      }
  }
  return std::nullopt;
}

}  // namespace client
