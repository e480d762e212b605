/*
 * Walks small text mazes with the demo's path finder. NextStepTowards gives only the next cell, so
 * StepsTaken asks again from each cell reached and counts the steps, which the test compares with
 * the shortest way.
 */
#include "client/harness/DemoPath.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// '#' blocks, anything else is open; the picture's top-left cell is (0, 0).
struct Maze {
  std::vector<std::string> rows;
  bool Open(client::TDemoCell c) const {
    // The row is checked before it is indexed, and every cell outside the picture counts as
    // blocked, so no path can go round the edge.
    return c.y >= 0 && c.y < static_cast<int>(rows.size()) && c.x >= 0 &&
           c.x < static_cast<int>(rows[c.y].size()) && rows[c.y][c.x] != '#';
  }
};

// Follows the next steps until the goal is near; the number of steps, or -1 when it stalls.
int StepsTaken(const Maze& maze, client::TDemoCell from, client::TDemoCell goal, int near) {
  const auto open = [&](client::TDemoCell c) { return maze.Open(c); };
  // The limit ends the walk if the steps ever go in circles.
  for (int steps = 0; steps < 100; ++steps) {
    const auto next = client::NextStepTowards(from, goal, near, open);
    // No next step means either arrival or no way through; the distance tells them apart.
    if (!next) return client::DemoDistance(from, goal) <= near ? steps : -1;
    EXPECT_EQ(client::DemoDistance(from, *next), 1);
    EXPECT_TRUE(maze.Open(*next));
    from = *next;
  }
  return -1;
}

// A diagonal step counts as one, also past a wall's corner: around the wall, (0,0), (0,1), (1,2),
// (2,3), (3,2), (4,1), (4,0) is six steps.
TEST(DemoPath, FindsTheShortestWayAroundWallsOrNone) {
  const Maze open{{".....", ".....", "....."}};
  const Maze wall{{"..#..", "..#..", "..#..", "....."}};
  const Maze closed{{"..#..", "..#..", "..#.."}};
  const struct {
    const char* name;
    const Maze& maze;
    client::TDemoCell from, goal;
    int near, steps;
  } cases[] = {
      {"straight", open, {0, 1}, {4, 1}, 0, 4},      {"diagonal", open, {0, 0}, {2, 2}, 0, 2},
      {"already near", open, {1, 1}, {2, 1}, 1, 0},  {"next to the goal", open, {0, 1}, {4, 1}, 1, 3},
      {"around a wall", wall, {0, 0}, {4, 0}, 0, 6}, {"no way", closed, {0, 0}, {4, 0}, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StepsTaken(c.maze, c.from, c.goal, c.near), c.steps);
  }
}

}  // namespace
