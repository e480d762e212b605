// What stands around the start cell when the world opens.
#include "tools/devserver/DevFigures.h"
#include "tools/devserver/DevRealm.h"
#include "tools/devserver/DevTexts.h"

namespace tools::devserver {

// Each thing is placed near an offset from the start and left out when no cell within 6 is free.
// The search sees what was placed before, so the order here decides who gets a contested cell.
void TDevRealm::Populate(TCell start) {
  auto near = [&](int dx, int dy) { return NearestFree({start.x + dx, start.y + dy}, 6); };
  if (const auto cell = near(6, 2)) {
    npc_ = NextId();
    TDevBeing& n = beings_[npc_];
    n.kind = TDevBeing::TKind::Npc;
    n.name = text::kNpcName;
    n.home = *cell;
    n.show.id = npc_;
    n.show.direction = 4;
    n.show.x = static_cast<std::uint16_t>(cell->x);
    n.show.y = static_cast<std::uint16_t>(cell->y);
    n.show.feature[0] = figures::kKindHuman;
    n.show.feature[1] = figures::kHumanTable;
    // The five parts land on every second entry from 5: 5, 7, 9, 11 and 13.
    for (int part = 0; part < 5; ++part) n.show.feature[5 + 2 * part] = figures::kHumanPartImage;
    n.show.display = n.name;
  }
  AddMonster("Slime", figures::kSlime, {start.x + 8, start.y + 5}, 30, 2);
  AddMonster("Wolf", figures::kWolf, {start.x - 4, start.y + 8}, 50, 4);
  AddMonster("Bat", figures::kBat, {start.x + 14, start.y + 2}, 20, 3);
  // A nonzero id is what makes the chest exist for the rest of the realm, so it is given only with
  // a cell.
  if (const auto cell = near(8, -1)) {
    chest_.id = NextId();
    chest_.cell = *cell;
  }
  struct TStartItem {
    const char* name;
    std::uint16_t picture;
    int dx, dy;
    std::uint8_t kind;
  };
  static const TStartItem kItems[] = {{"Potion", figures::kPotion, 2, 1, figures::kItemFlat},
                                      {"Sword", figures::kSword, -2, 2, figures::kItemFlat},
                                      {"Shield", figures::kShield, 3, -1, figures::kItemFlat},
                                      {"Helmet", figures::kHelmet, 4, 3, figures::kItemStanding}};
  // The helmet is the one standing item and blocks its cell; the flat ones can be walked over.
  for (const auto& item : kItems)
    if (const auto cell = near(item.dx, item.dy)) AddItem(item.name, item.picture, *cell, item.kind);
}

}  // namespace tools::devserver
