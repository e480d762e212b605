/*
 * Numbers the pictures of a figure library and builds the animation records that refer to those
 * numbers. An action list goes into Build, which gives each action, direction and frame an index
 * inside its group and then makes one record per action and direction from the same index table.
 * Art code can therefore draw index by index and still match the records. Poses point into the
 * layout's own action list, so that list must stay unchanged while they are in use.
 */
#include "tools/assets/DemoWorldFigureLayout.h"

#include <map>

namespace tools::assets {
namespace {

std::vector<TFigureAction> HumanActions() {
  using M = TMotion;
  std::vector<TFigureAction> a = {
      {"TURN", 0, 1, 20, M::Idle},          {"TURNNING", 0, 5, 12, M::Fidget},
      {"MOVE", 0, 6, 5, M::Walk},           {"HELLO", 0, 4, 12, M::Hello},
      {"STRUCTED", 0, 2, 8, M::Hurt},       {"DIE", 0, 4, 12, M::Die},
      {"SEATDOWN", 0, 3, 8, M::SitDown},    {"STANDUP", 0, 3, 8, M::StandUp},
      {"TURN2", 0, 1, 20, M::Seated},       {"TURNNING2", 0, 2, 15, M::SeatedFidget},
      {"MOVE2", 0, 2, 8, M::SeatedShuffle}, {"TURN3", 0, 1, 20, M::Dead},
      {"TURNNING3", 0, 2, 20, M::Dead, 1},  {"MOVE3", 0, 2, 10, M::Dead, 2},
  };
  // Stances 2 and 3 are absent because TURN2 and TURN3 already name the seated and dead actions of
  // group 0.
  for (const int stance : {1, 4, 5}) {
    const std::string s = std::to_string(stance);
    a.push_back({"TURN" + s, 1, 1, 20, M::Idle, stance});
    a.push_back({"TURNNING" + s, 1, 5, 12, M::Fidget, stance});
    a.push_back({"MOVE" + s, 1, 6, 5, M::Walk, stance});
  }
  for (int k = 0; k <= 9; ++k) a.push_back({k ? "HIT" + std::to_string(k) : "HIT", 2, 4, 7, M::Attack, k});
  for (int k = 0; k < 4; ++k) {
    const std::string name = (k < 2 ? "HIT10" : "HIT11") + std::string(k % 2 ? "R" : "");
    a.push_back({name, 3, 5, 8, M::HeavyAttack, k});
  }
  for (int k = 0; k < 8; ++k) {
    const std::string name = "SHIT" + std::to_string(k / 2 + 1) + (k % 2 ? "R" : "");
    a.push_back({name, 4, 4, 9, M::Cast, k});
  }
  return a;
}

std::vector<TFigureAction> MonsterActions() {
  using M = TMotion;
  return {{"TURN", 0, 1, 20, M::Idle},  {"TURNNING", 0, 3, 12, M::Fidget},   {"MOVE", 0, 4, 7, M::Walk},
          {"HIT", 0, 4, 8, M::Attack},  {"STRUCTED", 0, 1, 10, M::Hurt},     {"DIE", 0, 4, 12, M::Die},
          {"TURN3", 0, 1, 20, M::Dead}, {"TURNNING3", 0, 2, 20, M::Dead, 1}, {"MOVE3", 0, 2, 10, M::Dead, 2}};
}

// Frames of a walk carry the figure from the old cell (behind it) into the new one.
TNvdFrame OffsetFrame(const TFigureAction& a, int direction, int frame, int index) {
  TNvdFrame f{index, 0, 0};
  if (a.name.starts_with("MOVE")) {
    const TStep s = StepOf(direction);
    // The first frame stays nearer the old cell even in a two-frame move.
    const int left = 2 * (a.frames - 1 - frame), span = 2 * a.frames - 1;
    // With six frames the first has left 10 and span 11, so a step right starts at -320 / 11 = -29
    // pixels and the last frame lands on 0. With two frames the start is -64 / 3 = -21.
    f.px = -s.dx * 32 * left / span;
    f.py = -s.dy * 24 * left / span;
  }
  return f;
}

TFigureLayout Build(std::vector<TFigureAction> actions, const std::map<std::string, int>& fixedDown) {
  TFigureLayout l;
  // The poses below store addresses of these elements. Moving the layout out keeps them valid, but
  // the poses of a copied layout would still point at the source's actions.
  l.actions = std::move(actions);
  // Reserve the fixed runs of direction 4 first, then fill the rest in order.
  std::array<std::map<int, TFigurePose>, kFigureGroups> byIndex;
  std::map<std::pair<const TFigureAction*, int>, int> first;  // (action, direction) -> index
  for (const auto& a : l.actions) {
    if (const auto it = fixedDown.find(a.name); it != fixedDown.end()) {
      first[{&a, 4}] = it->second;
      for (int f = 0; f < a.frames; ++f) byIndex[a.group][it->second + f] = {&a, 4, f};
    }
  }
  std::array<int, kFigureGroups> next{};
  for (const auto& a : l.actions) {
    for (int d = 0; d < 8; ++d) {
      if (first.count({&a, d})) continue;
      auto& used = byIndex[a.group];
      int at = next[a.group];
      // A run never straddles a reserved index.
      for (bool clash = true; clash;) {
        // For humans, TURNNING in direction 2 first tries 17-21 and hits the walk reserved at
        // 18-23. The restarts push it to 24-28, and index 17 stays a gap.
        clash = false;
        for (int f = 0; f < a.frames; ++f)
          if (used.count(at + f)) clash = true, at = at + f + 1;
      }
      first[{&a, d}] = at;
      for (int f = 0; f < a.frames; ++f) used[at + f] = {&a, d, f};
      next[a.group] = at + a.frames;
    }
  }
  for (int g = 0; g < kFigureGroups; ++g) {
    // Monsters use group 0 alone, and reading the last element of an empty map is invalid. Gaps
    // inside a used group keep a default pose with a null action.
    if (byIndex[g].empty()) continue;
    l.pictures[g].resize(static_cast<std::size_t>(byIndex[g].rbegin()->first) + 1);
    for (const auto& [index, pose] : byIndex[g]) l.pictures[g][index] = pose;
  }
  for (const auto& a : l.actions) {
    for (int d = 0; d < 8; ++d) {
      TNvdRecord r{a.name, d, a.frameTime, {}};
      const int at = first[{&a, d}];
      for (int f = 0; f < a.frames; ++f) r.frames.push_back(OffsetFrame(a, d, f, a.group * 500 + at + f));
      l.records.push_back(r);
    }
  }
  return l;
}

}  // namespace

TStep StepOf(int direction) {
  static constexpr TStep kSteps[8] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  // The mask wraps the direction, so 8 gives 0 and -1 gives 7.
  return kSteps[direction & 7];
}

TFigureLayout BuildHumanLayout() {
  return Build(HumanActions(), {{"TURN", 57}, {"MOVE", 18}, {"TURNNING", 159}});
}

TFigureLayout BuildMonsterLayout() { return Build(MonsterActions(), {}); }

}  // namespace tools::assets
