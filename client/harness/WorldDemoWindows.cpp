// The scripted player's steps in the character window and the bottom bar: the bag, the
// equipment, the function keys and the shortcut slots.
#include <cstdio>

#include "client/harness/DemoInput.h"
#include "client/harness/WorldDemoScript.h"
#include "client/shell/ClientMain.h"
#include "client/shell/FMain.h"
#include "client/shell/GameWindows.h"
#include "client/windows/FAttrib.h"
#include "client/windows/FBottom.h"

namespace client {

// Walks to within a few cells of the nearest monster; true once there.
bool TWorldDemoScript::NearMonster() {
  // With no monster to go for, this returns false without walking, so a task simply asks again on
  // its next pass.
  const TCharClass* monster = TargetMonster();
  return monster && Walk(monster->CellX, monster->CellY, 4);
}

// Finds the first filled slot whose item has exactly this name. The result is -1 when there is
// none or when the character window does not exist, so callers test for a negative slot before
// using it.
int TWorldDemoScript::SlotNamed(const std::string& aName) const {
  const TFrmAttrib* window = shell_.windows.attrib;
  for (int i = 0; window && i < TAttribEntries::kInventorySlots; ++i)
    if (window->Entries().Item(i).Filled && window->Entries().Item(i).Item.name == aName) return i;
  return -1;
}

// The character window and the bar: the bag, equipment, function keys and shortcut slots.
void TWorldDemoScript::PlanWindows() {
  // Three of the four tasks keep a reference to this list, so the main window must exist when the
  // plan is made and its list must outlive the tasks. The other windows are looked up again on
  // each pass and may still be null.
  TCharList& list = shell_.windows.main->CharList();
  tasks_.push_back({"move an item in the bag",
                    [this](std::uint64_t now) {
                      TFrmAttrib* window = shell_.windows.attrib;
                      if (!window) return false;
                      // A task runs from its top on each pass, and phase_ keeps it from repeating
                      // steps already taken. It expects phase_ to be 0 when it starts.
                      if (phase_ == 0) {
                        input_->Key('1', plat::kModAlt);  // the items page
                        phase_ = 1;
                        mark_ = now;
                        return false;
                      }
                      const int from = SlotNamed("Potion");
                      const int to = 12;
                      if (phase_ == 1) {
                        // The drag waits until the window shows, the potion is in the bag and 300
                        // ms have passed since the key: with mark_ at 10000, a pass at 10200 waits
                        // and one at 10300 may drag.
                        if (!window->Visible() || from < 0 || now - mark_ < 300) return false;
                        input_->Drag(input_->ControlPoint(*window, window->ItemLabel(from)),
                                     input_->ControlPoint(*window, window->ItemLabel(to)));
                        phase_ = 2;
                      }
                      if (!window->Entries().Item(to).Filled) return false;
                      Save("bag");
                      return true;
                    },
                    kShortBudgetMs});
  tasks_.push_back({"put on a hat",
                    [this, &list](std::uint64_t) {
                      TFrmAttrib* window = shell_.windows.attrib;
                      const TCharClass* me = list.FindChar(list.State.PlayerId);
                      if (!window || !me) return false;
                      if (phase_ == 0) {
                        const int hat = SlotNamed("Hat");
                        if (hat < 0) return false;
                        // The record is copied before the drag, since the task ends when the
                        // current bytes differ from this copy. Copied later, it could already hold
                        // the change and the wait would not end.
                        featureBefore_ = me->Feature.Bytes;
                        input_->Drag(input_->ControlPoint(*window, window->ItemLabel(hat)),
                                     input_->ControlPoint(*window, window->LbChar()));
                        phase_ = 1;
                      }
                      // The server's new feature record: the figure in the world wears it.
                      if (me->Feature.Bytes == featureBefore_) return false;
                      Save("equip");
                      return true;
                    },
                    kShortBudgetMs});
  tasks_.push_back({"cast with a function key",
                    [this, &list](std::uint64_t now) {
                      // The server's spells fly at a monster within a few cells.
                      if (phase_ == 0) {
                        // Once the monster is near, phase 1 does not check the distance again.
                        // Setting mark_ to 0 lets the first key press go out without the
                        // one-second wait, as long as now is at least 1000.
                        if (!NearMonster()) return false;
                        phase_ = 1;
                        mark_ = 0;
                      }
                      if (list.Magics().empty()) {
                        if (now - mark_ < 1000) return false;
                        // The key is pressed again after each second without a spell in the list.
                        // The time is noted before the own cell is looked up, so a failed lookup
                        // also waits a second.
                        mark_ = now;
                        int x = 0, y = 0;
                        if (!OwnCell(x, y)) return false;
                        input_->MoveTo(input_->CellPoint(x, y + 2));  // away from the window's entries
                        input_->Key(plat::vk::F1 + 4);                // F5
                        return false;
                      }
                      Save("function-key");
                      return true;
                    },
                    kWalkBudgetMs});
  tasks_.push_back({"fill a shortcut slot and use it",
                    [this, &list](std::uint64_t now) {
                      TFrmAttrib* window = shell_.windows.attrib;
                      TFrmBottom* bar = shell_.windows.bottom;
                      if (!window || !bar) return false;
                      if (phase_ == 0) {
                        input_->Key('2', plat::kModAlt);  // the magic page
                        phase_ = 1;
                        mark_ = now;
                        return false;
                      }
                      if (phase_ == 1) {
                        if (now - mark_ < 300) return false;
                        input_->Drag(input_->ControlPoint(*window, window->MagicLabel(0)),
                                     input_->ControlPoint(*bar, bar->Shortcut(0)));
                        phase_ = 2;
                      }
                      if (phase_ == 2) {
                        // The slot has to hold a name before the walk begins, because || skips
                        // NearMonster while the first test is true.
                        if (bar->Shortcuts()[0].Name.empty() || !NearMonster()) return false;
                        phase_ = 3;
                        mark_ = 0;
                      }
                      if (list.Magics().empty()) {
                        if (now - mark_ < 1000) return false;
                        mark_ = now;
                        int x = 0, y = 0;
                        // Unlike in the function-key step, an unknown own cell skips just the
                        // pointer move; the key is still pressed.
                        if (OwnCell(x, y)) input_->MoveTo(input_->CellPoint(x, y + 2));
                        input_->Key('1', plat::kModCtrl);
                        return false;
                      }
                      Save("shortcut");
                      return true;
                    },
                    kWalkBudgetMs});
}

}  // namespace client
