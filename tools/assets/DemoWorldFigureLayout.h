// Which picture of a figure library shows which action, direction and frame, and the
// animation records that point at them. Shared by the art and the tables so the two agree.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "tools/assets/FigureWriters.h"

namespace tools::assets {

enum class TMotion {
  Idle,
  Fidget,
  Walk,
  Hello,
  Hurt,
  Die,
  SitDown,
  StandUp,
  Seated,
  SeatedFidget,
  SeatedShuffle,
  Dead,
  Attack,
  HeavyAttack,
  Cast
};

struct TFigureAction {
  std::string name;  // the action text of the table
  int group = 0;     // frame numbers are group * 500 + index
  int frames = 1;
  int frameTime = 10;
  TMotion motion = TMotion::Idle;
  int variant = 0;  // stance or attack style
};

// One picture of a library: what it shows.
struct TFigurePose {
  const TFigureAction* action = nullptr;
  int direction = 0;
  int frame = 0;
};

inline constexpr int kFigureGroups = 5;

struct TFigureLayout {
  std::vector<TFigureAction> actions;
  // Per group, the pose of every picture index (libraries hold them in this order).
  std::array<std::vector<TFigurePose>, kFigureGroups> pictures;
  std::vector<TNvdRecord> records;
};

// Humans: five groups (plain, stances, hits, heavy hits, casts). Group 0 keeps index 57 as the
// idle figure facing down, 18-23 as its walk and 159-163 as its idle variation, the pictures
// the selection cards show.
TFigureLayout BuildHumanLayout();
// Monsters: one group, plain actions and the dead stance.
TFigureLayout BuildMonsterLayout();

// The cell step of a direction (0 up, 2 right, 4 down, 6 left, clockwise).
struct TStep {
  int dx, dy;
};
TStep StepOf(int direction);

}  // namespace tools::assets
