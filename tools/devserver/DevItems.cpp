// Items on the ground, the players' bags and the chest that breaks open.
#include "tools/devserver/DevFigures.h"
#include "tools/devserver/DevRealm.h"

namespace tools::devserver {

namespace {
constexpr std::int32_t kReach = 3;  // as far as the client's own pickup looks
}  // namespace

// An empty item gives a message with the slot alone filled in and the other fields at their
// defaults; dropping an item sends this for the slot it left.
client::TSmHaveItem SlotMessage(std::size_t slot, const std::optional<TDevGroundItem>& item) {
  client::TSmHaveItem m;
  m.slot = static_cast<std::uint8_t>(slot);
  if (item) {
    m.name = item->name;
    m.count = item->count;
    m.colour = item->colour;
    m.image = static_cast<std::int16_t>(item->picture);
    m.textColour = 0xffffff;
  }
  return m;
}

void TDevRealm::AddItem(const std::string& name, std::uint16_t picture, TCell at, std::uint8_t kind) {
  // A flat item needs only a passable cell, while a standing one must also pass Free because it
  // blocks the cell. When the cell is unsuitable, nothing is added or announced.
  if (!map_.Passable(at.x, at.y) || (kind == figures::kItemStanding && !Free(at))) return;
  TDevGroundItem item;
  item.id = NextId();
  item.name = name;
  item.cell = at;
  item.picture = picture;
  item.kind = kind;
  items_[item.id] = item;
  Broadcast(item.Show().Build());
}

void TDevRealm::PickUp(TDevBeing& player, std::uint32_t itemId) {
  const auto at = items_.find(itemId);
  // An id that is no longer on the ground, for instance because another player took the item
  // first, is ignored without an answer.
  if (at == items_.end() || at->second.kind != figures::kItemFlat) return;
  if (CellDistance(player.Cell(), at->second.cell) > kReach) return;
  std::size_t slot = 0;
  while (slot < player.bag.size() && player.bag[slot]) ++slot;
  if (slot == player.bag.size()) return;  // the bag is full
  player.bag[slot] = at->second;
  // Erased only after the copy into the bag, because erasing ends the life of the entry that the
  // iterator points to.
  items_.erase(at);
  Broadcast(client::TSmHide{itemId, client::SM_ITEMHIDE}.Build());
  player.deliver(SlotMessage(slot, player.bag[slot]).Build());
}

// From the bag onto a walkable cell within reach.
TDevAnswer TDevRealm::DropOnWorld(TDevBeing& player, const client::TDropRequest& drop) {
  if (drop.sourceIndex >= player.bag.size()) return TDevAnswer::Malformed;
  if (!player.bag[drop.sourceIndex]) return TDevAnswer::Done;
  const TCell to{drop.targetX, drop.targetY};
  // A refused drop changes nothing and sends nothing, so the item stays in its slot.
  if (CellDistance(player.Cell(), to) > kReach || !map_.Passable(to.x, to.y) ||
      (chest_.id && chest_.cell == to))
    return TDevAnswer::Done;
  // Copied before the slot is emptied. The item keeps its id through bag and ground, so it can be
  // found again under the same id in items_.
  TDevGroundItem item = *player.bag[drop.sourceIndex];
  player.bag[drop.sourceIndex].reset();
  player.deliver(SlotMessage(drop.sourceIndex, std::nullopt).Build());
  item.cell = to;
  items_[item.id] = item;
  Broadcast(item.Show().Build());
  return TDevAnswer::Done;
}

client::TSmDynObjShow TDevRealm::ChestShow() const {
  client::TSmDynObjShow show;
  show.id = chest_.id;
  show.name = "Chest";
  show.x = static_cast<std::uint16_t>(chest_.cell.x);
  show.y = static_cast<std::uint16_t>(chest_.cell.y);
  show.picture = figures::kChestSprite;
  show.mode = 0;
  // An open chest starts and ends on its last picture, so someone who is shown it late sees it
  // already open.
  show.firstFrame = chest_.open ? figures::kChestLastFrame : 0;
  show.secondFrame = chest_.open ? figures::kChestLastFrame : 0;
  return show;
}

// Broken open it plays to its last picture, drops its treasure and closes again later.
void TDevRealm::StrikeChest(TDevBeing& attacker, int damage) {
  (void)attacker;
  if (!chest_.id || chest_.open) return;
  // Each blow takes at least one point and the total stops at 0, which keeps the percentage below
  // from going negative. With 7 of 30 points left the bar shows 7 * 100 / 30 = 23.
  chest_.hp = std::max(0, chest_.hp - std::max(damage, 1));
  Broadcast(
      client::TSmHealthBar{chest_.id, 5, static_cast<std::uint8_t>(chest_.hp * 100 / chest_.maxHp)}.Build());
  BroadcastNear(chest_.cell, client::TSmSound{figures::kHitSound, static_cast<std::int16_t>(chest_.cell.x),
                                              static_cast<std::int16_t>(chest_.cell.y)}
                                 .Build());
  if (chest_.hp > 0) return;
  // From here further blows are turned away at the top, so the treasure falls once per opening.
  chest_.open = true;
  chest_.openedMs = loop_.NowMs();
  Broadcast(client::TSmDynObjChange{chest_.id, 0, 0, figures::kChestLastFrame}.Build());
  static const std::uint16_t kTreasure[] = {figures::kGem, figures::kPotion, figures::kSword};
  const auto& [name, picture] = std::pair{std::string("Treasure"), kTreasure[Random(0, 2)]};
  // The search starts one step from the chest in direction 4; if it finds no free cell the chest
  // still opens, but without treasure.
  if (const auto cell = NearestFree(StepFrom(chest_.cell, 4), 2))
    AddItem(name, picture, *cell, figures::kItemFlat);
}

void TDevRealm::CloseChestIfDue(std::uint64_t now) {
  // Shares respawnMs with the monsters, counted from the moment of opening.
  if (!chest_.open || now - chest_.openedMs < options_.respawnMs) return;
  chest_.open = false;
  chest_.hp = chest_.maxHp;
  Broadcast(client::TSmDynObjChange{chest_.id, 0, 0, 0}.Build());
}

}  // namespace tools::devserver
