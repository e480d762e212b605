/*
 * Plays a list of tasks in the world through TDemoInput, saving pictures on the way. Plan queues
 * the tasks once; Step, called again and again with the loop's time, runs the current one until it
 * reports done or its budget is spent, then goes on to the next. The tasks do not block: they
 * return false and find their place again through phase_ and mark_. Step resets only these two, so
 * the goal cell and target_ carry over from one task to the next.
 */
#include "client/harness/WorldDemoScript.h"

#include <cstdio>
#include <filesystem>
#include <limits>

#include "client/harness/DemoInput.h"
#include "client/harness/DemoPath.h"
#include "client/harness/DemoPicture.h"
#include "client/shell/ClientMain.h"
#include "client/shell/FMain.h"
#include "client/shell/GameWindows.h"
#include "client/shell/MainForm.h"
#include "client/windows/FAttrib.h"
#include "client/windows/FBottom.h"
#include "platform/CodePage.h"

namespace client {
namespace {

constexpr std::uint64_t kHitGapMs = 450;
// A player's pause between two things; the send gate also lets each request code out only once
// every 250 ms.
constexpr std::uint64_t kPauseMs = 400;

// Game texts are Big5 bytes, while input events carry UTF-8. A conversion that yields nothing
// gives an empty string.
std::string Utf8OfGameText(const std::string& aBig5) {
  return plat::CodePage::Utf16ToUtf8(plat::CodePage::DecodeLenient(aBig5, plat::CodePage::kBig5))
      .value_or("");
}

}  // namespace

TWorldDemoScript::TWorldDemoScript(TShellServices& aShell, std::string aFolder, int aFirstPicture)
    : shell_(aShell), folder_(std::move(aFolder)), picture_(aFirstPicture) {
  // Without a main game window there is no input and Plan adds nothing; Step then reports the end
  // at once.
  if (shell_.windows.main) input_ = std::make_unique<TDemoInput>(shell_.main, *shell_.windows.main);
  Plan();
}

// Defined here because destroying input_ needs the full TDemoInput type, which this source
// includes.
TWorldDemoScript::~TWorldDemoScript() = default;

// Returns true when no task is left. A taskStart_ of 0 means the current task has not begun; the
// call that ends one task also starts the clock of the next, then returns for its pause.
bool TWorldDemoScript::Step(std::uint64_t aNow) {
  if (!input_) return true;
  while (current_ < tasks_.size()) {
    TTask& task = tasks_[current_];
    if (taskStart_ == 0) {
      taskStart_ = aNow;
      mark_ = aNow;
      phase_ = 0;
    }
    // The pause counts towards the budget, as both run from taskStart_.
    if (aNow - taskStart_ < kPauseMs) return false;
    const bool done = task.run(aNow);
    if (!done && aNow - taskStart_ < task.budgetMs) return false;
    if (!done) {
      std::fprintf(stderr, "demo script: gave up on \"%s\"\n", task.name.c_str());
      missed_.push_back(task.name);
    }
    // Runs after success and after giving up, so the right button is not still held when the next
    // task starts.
    StopWalking();
    ++current_;
    taskStart_ = 0;
  }
  return true;
}

// The number counts up over the pictures, so the files sort in playing order: 6 and "walk" give
// 06-walk.png. A frame is run first so that the latest input shows.
void TWorldDemoScript::Save(const std::string& aWhat) {
  shell_.main.Frame();
  char name[16];
  std::snprintf(name, sizeof name, "%02d-", picture_++);
  SaveDemoPicture(shell_.main.BackScreen(), folder_, name + aWhat);
}

// False while no player id is known; the outputs are then left untouched.
bool TWorldDemoScript::OwnCell(int& aX, int& aY) const {
  const TActorState& state = shell_.windows.main->CharList().State;
  if (!state.PlayerId) return false;
  aX = state.PlayerCellX;
  aY = state.PlayerCellY;
  return true;
}

// Both the map and the characters standing on it must allow the cell, so the answer can change
// between ticks.
bool TWorldDemoScript::Walkable(int aX, int aY) const {
  TFrmM& frm = *shell_.windows.main;
  return frm.World().Map().CanMove(aX, aY) && frm.CharList().IsCellFree(aX, aY);
}

// Holds the right button over the next cell of the way, as a player steers with the mouse.
bool TWorldDemoScript::Walk(int aGoalX, int aGoalY, int aNear) {
  // Meant to be called on each tick until it returns true, as the way is searched anew from the
  // player's present cell. The button is pressed once and stays down while only the pointer moves.
  int x = 0, y = 0;
  if (!OwnCell(x, y)) return false;
  if (DemoDistance({x, y}, {aGoalX, aGoalY}) <= aNear) {
    StopWalking();
    return true;
  }
  const auto next =
      NextStepTowards({x, y}, {aGoalX, aGoalY}, aNear, [this](TDemoCell c) { return Walkable(c.x, c.y); });
  // With no way at the moment the button stays as it is, and a later call tries again.
  if (!next) return false;
  const plat::Point at = input_->CellPoint(next->x, next->y);
  input_->MoveTo(at);
  if (!walking_) input_->Press(at, plat::MouseButton::Right);
  walking_ = true;
  return false;
}

void TWorldDemoScript::StopWalking() {
  if (!walking_) return;
  input_->Release(input_->SurfacePoint(224, 181), plat::MouseButton::Right);
  walking_ = false;
}

// Gives an id, or 0 when the player's cell is unknown or no living monster is listed. Of equally
// near ones the first in the list wins, because only a smaller distance replaces it.
std::int32_t TWorldDemoScript::NearestMonster() const {
  int x = 0, y = 0;
  if (!OwnCell(x, y)) return 0;
  std::int32_t best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (const auto& c : shell_.windows.main->CharList().Characters()) {
    if (c->Feature.Kind() != 3 || c->IsDead()) continue;
    const int d = DemoDistance({x, y}, {c->CellX, c->CellY});
    if (d < bestDistance) {
      bestDistance = d;
      best = c->Id;
    }
  }
  return best;
}

// The monster being fought, or the nearest living one once it is gone or dead.
const TCharClass* TWorldDemoScript::TargetMonster() {
  TCharList& list = shell_.windows.main->CharList();
  // target_ is an id looked up on each call, so a character gone from the list shows up as null
  // instead of leaving a dangling pointer between ticks.
  const TCharClass* monster = target_ ? list.FindChar(target_) : nullptr;
  if (!monster || monster->IsDead()) {
    target_ = NearestMonster();
    monster = target_ ? list.FindChar(target_) : nullptr;
  }
  return monster;
}

std::int32_t TWorldDemoScript::NearestFlatItem() const {
  int x = 0, y = 0;
  if (!OwnCell(x, y)) return 0;
  std::int32_t best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (const auto& item : shell_.windows.main->CharList().Items()) {
    if (item->Kind != ItemKindRemoved) continue;
    const int d = DemoDistance({x, y}, {item->CellX, item->CellY});
    if (d < bestDistance) {
      bestDistance = d;
      best = item->Id;
    }
  }
  return best;
}

// The tasks hold the this pointer and a reference to the character list, so the script must stay
// at its address and the main game window must outlive its steps.
void TWorldDemoScript::Plan() {
  TFrmM* frm = shell_.windows.main;
  if (!frm) return;
  TCharList& list = frm->CharList();
  tasks_.push_back({"walk with the mouse",
                    [this](std::uint64_t) {
                      int x = 0, y = 0;
                      // The search widens around (x + 4, y + 1): from (100, 50) it tries (104,
                      // 51), then the 3 x 3 cells around it, up to 7 x 7. Setting phase_ ends all
                      // three loops and keeps the goal fixed for later ticks.
                      if (phase_ == 0) {
                        if (!OwnCell(x, y)) return false;
                        // A free cell a few steps east, or the nearest one to it.
                        for (int r = 0; r <= 3 && phase_ == 0; ++r)
                          for (int dy = -r; dy <= r && phase_ == 0; ++dy)
                            for (int dx = -r; dx <= r && phase_ == 0; ++dx)
                              if (Walkable(x + 4 + dx, y + 1 + dy)) {
                                goalX_ = x + 4 + dx;
                                goalY_ = y + 1 + dy;
                                phase_ = 1;
                              }
                        if (phase_ == 0) return false;
                      }
                      if (!Walk(goalX_, goalY_, 0)) return false;
                      Save("walk");
                      return true;
                    },
                    kWalkBudgetMs});
  tasks_.push_back({"chat through the input method",
                    [this](std::uint64_t now) {
                      if (phase_ == 0) {
                        input_->Compose("ni hao", "\xE4\xBD\xA0\xE5\xA5\xBD");  // 你好
                        input_->Type(" \xF0\x9F\x98\x80");                      // an emoji
                        input_->Key(plat::vk::Return);
                        phase_ = 1;
                        mark_ = now;
                      }
                      // The wait runs from the Return key and gives the line a second to appear
                      // before the picture.
                      if (now - mark_ < 1000) return false;
                      Save("chat");
                      return true;
                    },
                    kShortBudgetMs});
  tasks_.push_back({"cast a spell at a monster",
                    [this, &list](std::uint64_t now) {
                      const TCharClass* monster = TargetMonster();
                      if (!monster) return false;
                      // From a few cells away, so that the spell has a way to fly.
                      if (phase_ == 0) {
                        if (!Walk(monster->CellX, monster->CellY, 4)) return false;
                        phase_ = 1;
                        // A mark_ of 0 lies more than a second back, so the first double-click
                        // goes out at once.
                        mark_ = 0;
                      }
                      if (phase_ == 1) {
                        if (now - mark_ < 1000) return false;
                        mark_ = now;
                        input_->DoubleClick(input_->CellPoint(monster->CellX, monster->CellY));
                        // While the spell list is empty the phase stays at 1, and the double-click
                        // is repeated a second later.
                        if (list.Magics().empty()) return false;
                        phase_ = 2;
                        mark_ = now;
                      }
                      if (now - mark_ < 100) return false;
                      Save("spell");
                      return true;
                    },
                    kWalkBudgetMs});
  tasks_.push_back({"attack a monster with Shift-click",
                    [this](std::uint64_t now) {
                      const TCharClass* monster = TargetMonster();
                      if (!monster) return false;
                      if (phase_ == 0) {
                        // One step away is the aim, since the monster's own cell is occupied.
                        if (!Walk(monster->CellX, monster->CellY, 1)) return false;
                        phase_ = 1;
                        mark_ = 0;
                      }
                      if (now - mark_ < kHitGapMs) return false;
                      mark_ = now;
                      input_->Click(input_->CellPoint(monster->CellX, monster->CellY), plat::kModShift);
                      // phase_ also counts the clicks: it goes from 1 to 2, 3 and 4, so the
                      // picture follows the third click.
                      if (++phase_ < 4) return false;
                      Save("attack");
                      return true;
                    },
                    kWalkBudgetMs});
  PlanWindows();
  tasks_.push_back({"pick up an item",
                    [this, &list](std::uint64_t now) {
                      if (phase_ == 0) {
                        // From here on target_ holds an item's id instead of a monster's.
                        target_ = NearestFlatItem();
                        if (!target_) return false;
                        phase_ = 1;
                      }
                      const TItemClass* item = list.FindItem(target_);
                      // The item's absence from the list is the sign of success; a click alone
                      // does not end the task.
                      if (!item) {
                        Save("pickup");
                        return true;
                      }
                      if (phase_ == 1) {
                        if (!Walk(item->CellX, item->CellY, 1)) return false;
                        phase_ = 2;
                      }
                      // Sweeps 15 x 11 points, two pixels apart, around the middle of the cell
                      // until the hovered item is the target, and clicks there. If no point hits,
                      // or the click brings nothing, the sweep is repeated after 600 ms.
                      if (now - mark_ >= 600) {
                        mark_ = now;
                        // The pointer must rest on the item's picture, not on a clear pixel of it.
                        const plat::Point middle = input_->CellPoint(item->CellX, item->CellY);
                        for (int dy = -10; dy <= 10; dy += 2)
                          for (int dx = -14; dx <= 14; dx += 2) {
                            const plat::Point at{middle.x + dx, middle.y + dy};
                            input_->MoveTo(at);
                            if (list.State.HoverItemId != target_) continue;
                            input_->Click(at);
                            return false;
                          }
                      }
                      return false;
                    },
                    kWalkBudgetMs});
  tasks_.push_back({"walk under a roof",
                    [this, frm](std::uint64_t now) {
                      if (phase_ == 0) {
                        int x = 0, y = 0;
                        if (!OwnCell(x, y)) return false;
                        // The nearest roofed cell there is a way to.
                        const auto walkable = [this](TDemoCell c) { return Walkable(c.x, c.y); };
                        // Each ring takes only cells at exactly distance r, so the first hit is
                        // among the nearest. The path search stands last in the test because it
                        // costs the most.
                        for (int r = 1; r <= 30 && phase_ == 0; ++r)
                          for (int dy = -r; dy <= r && phase_ == 0; ++dy)
                            for (int dx = -r; dx <= r && phase_ == 0; ++dx) {
                              const int cx = x + dx, cy = y + dy;
                              if (DemoDistance({x, y}, {cx, cy}) != r ||
                                  !frm->World().Map().IsRoofed(cx, cy) || !Walkable(cx, cy) ||
                                  !NextStepTowards({x, y}, {cx, cy}, 0, walkable))
                                continue;
                              goalX_ = cx;
                              goalY_ = cy;
                              phase_ = 1;
                            }
                        if (phase_ == 0) return false;
                      }
                      if (phase_ == 1) {
                        if (!Walk(goalX_, goalY_, 0)) {
                          // Someone stands in the way for good: another roof.
                          if (now - mark_ > 8000) given_.insert({goalX_, goalY_}), phase_ = 0;
                          return false;
                        }
                        phase_ = 2;
                        mark_ = now;
                      }
                      if (now - mark_ < 500) return false;
                      Save("roof");
                      return true;
                    },
                    kWalkBudgetMs});
  tasks_.push_back({"take a screen capture",
                    [this](std::uint64_t now) {
                      namespace fs = std::filesystem;
                      // Counts the .png files in "capture" under the current folder; a folder that
                      // cannot be opened counts as 0 instead of throwing.
                      const auto captures = [] {
                        std::error_code ec;
                        int n = 0;
                        for (const auto& e : fs::directory_iterator("capture", ec))
                          n += e.path().extension() == ".png";
                        return n;
                      };
                      if (phase_ == 0) {
                        // Counted before the key goes out, so captures left by earlier runs do not
                        // pass for the new one.
                        capturesBefore_ = captures();
                        input_->Key(plat::vk::Snapshot);  // the server answers with the capture order
                        phase_ = 1;
                        mark_ = now;
                      }
                      // Print Screen counts only while the game window has the focus, which a
                      // window without a display never gets: the order is played as it came.
                      if (phase_ == 1 && !shell_.main.Window().HasFocus() && shell_.windows.bottom) {
                        std::printf(
                            "demo script: no window focus without a display; the capture order is given "
                            "to the bar as the server would\n");
                        shell_.windows.bottom->CaptureScreen("devserver: demo capture");
                        // Leaving phase 1 keeps the order from being given again on the next tick.
                        phase_ = 2;
                      }
                      // Done once a file has been added: with 3 before, the fourth ends the task.
                      if (captures() <= capturesBefore_) return false;
                      Save("capture");
                      return true;
                    },
                    kShortBudgetMs});
  tasks_.push_back({"whisper",
                    [this](std::uint64_t now) {
                      if (phase_ == 0) {
                        // A note to oneself comes back both as sent and as received.
                        input_->Type("@\xE7\xB4\x99\xE6\xA2\x9D " + Utf8OfGameText(shell_.main.Own().Name) +
                                     " see you at the lake");
                        input_->Key(plat::vk::Return);
                        phase_ = 1;
                        mark_ = now;
                      }
                      if (now - mark_ < 1000) return false;
                      Save("whisper");
                      return true;
                    },
                    kShortBudgetMs});
}

}  // namespace client
