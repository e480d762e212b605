// The scripted player in the world: it walks with the mouse, chats through an input method,
// casts a spell at a monster and attacks it with Shift-click, moves an item in its bag and puts
// one on, casts with a function key and with a shortcut slot, picks up an item, walks under a
// roof, whispers and takes a screen capture, leaving a screenshot of each. A step that does not come about
// within its time is reported and the next one starts; every step is played through the window's own input.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace client {

struct TShellServices;
class TCharClass;
class TDemoInput;

class TWorldDemoScript {
 public:
  // Pictures go to aFolder, numbered on from aFirstPicture.
  TWorldDemoScript(TShellServices& aShell, std::string aFolder, int aFirstPicture);
  ~TWorldDemoScript();

  // One pass of the script's timer; true once every step was played or given up.
  bool Step(std::uint64_t aNow);
  // The steps that did not come about.
  const std::vector<std::string>& Missed() const { return missed_; }

 private:
  // How long a step may take: one with a walk in it, and one without.
  static constexpr std::uint64_t kWalkBudgetMs = 40000;
  static constexpr std::uint64_t kShortBudgetMs = 6000;

  struct TTask {
    std::string name;
    std::function<bool(std::uint64_t now)> run;  // true when done
    std::uint64_t budgetMs;
  };
  void Plan();
  void Save(const std::string& aWhat);
  bool Walk(int aGoalX, int aGoalY, int aNear);
  void StopWalking();
  bool Walkable(int aX, int aY) const;
  std::int32_t NearestMonster() const;
  const TCharClass* TargetMonster();
  std::int32_t NearestFlatItem() const;
  void PlanWindows();  // WorldDemoWindows.cpp
  int SlotNamed(const std::string& aName) const;
  bool NearMonster();
  bool OwnCell(int& aX, int& aY) const;

  TShellServices& shell_;
  std::string folder_;
  int picture_;
  std::unique_ptr<TDemoInput> input_;
  std::vector<TTask> tasks_;
  std::size_t current_ = 0;
  std::uint64_t taskStart_ = 0, mark_ = 0;
  int phase_ = 0;
  std::int32_t target_ = 0;
  int goalX_ = 0, goalY_ = 0;
  bool walking_ = false;
  std::array<std::uint8_t, 51> featureBefore_{};
  int capturesBefore_ = 0;
  std::set<std::pair<int, int>> given_;  // goals given up
  std::vector<std::string> missed_;
};

}  // namespace client
