// The players' bags: what a newcomer carries and wears, the character sheet it is sent,
// moving things between slots, drinking potions and where a drop from the bag goes.
#include "tools/devserver/DevFigures.h"
#include "tools/devserver/DevMagic.h"
#include "tools/devserver/DevRealm.h"

namespace tools::devserver {
namespace {

constexpr int kPotionHeal = 30;
constexpr std::uint16_t kLastPart = 9;  // of the character picture; 0 is none
constexpr std::uint8_t kFromBag = 1, kFromFigure = 2, kOntoBag = 1, kOntoFigure = 2, kOntoWorld = 3;

}  // namespace

TDevGroundItem TDevRealm::KitItem(const char* name, std::uint16_t picture, std::int32_t count) {
  TDevGroundItem item;
  item.id = NextId();
  item.name = name;
  item.picture = picture;
  item.count = count;
  item.kind = figures::kItemFlat;
  return item;
}

// A sword, potions and a few clothes in the bag, shirt, belt and boots on; F5 casts fire and
// F6 drinks a potion.
void TDevRealm::Outfit(TDevBeing& player) {
  player.bag[0] = KitItem("Sword", figures::kSword, 1);
  player.bag[1] = KitItem("Potion", figures::kPotion, 3);
  player.bag[2] = KitItem("Hat", figures::kHat, 1);
  player.bag[3] = KitItem("Gloves", figures::kGloves, 1);
  player.worn[figures::kPartClothes] = KitItem("Shirt", figures::kShirt, 1);
  player.worn[figures::kPartTrousers] = KitItem("Belt", figures::kBelt, 1);
  player.worn[figures::kPartShoes] = KitItem("Boots", figures::kBoots, 1);
  const TDevMagic& fire = DevMagics()[0];
  player.usedMagic = fire.name;
  player.hotkeys = {static_cast<std::uint8_t>(NumberOf(fire)), 2, 0, 0, 0, 0, 0, 0};
  DressFigure(player);
}

void TDevRealm::SendLife(TDevBeing& player) {
  player.deliver(client::TSmLife{static_cast<std::uint16_t>(player.hp)}.Build());
}

// Everything the character window and the bottom bar show, once on entering.
void TDevRealm::SendSheet(TDevBeing& player) {
  for (std::size_t slot = 0; slot < player.bag.size(); ++slot)
    if (player.bag[slot]) player.deliver(SlotMessage(slot, player.bag[slot]).Build());
  for (int part = 1; part < figures::kFigureParts; ++part) SendWearName(player, part);
  SendMagics(player);
  player.deliver(client::TSmHotkeys{player.hotkeys}.Build());
  client::TSmAttribValues values;
  values.light = 520;
  values.dark = 480;
  values.talent = 1500;
  values.goodChar = 300;
  values.badChar = 100;
  values.adaptive = 250;
  values.revival = 180;
  values.immunity = 90;
  values.virtue = 1000;
  values.head = values.arm = values.leg = 10000;
  player.deliver(values.Build());
  client::TSmAttribBase base;
  base.age = 1600;
  base.energy = 500;
  base.energyMax = 1000;
  base.innerPower = base.innerPowerMax = 300;
  base.outerPower = base.outerPowerMax = 250;
  base.magic = base.magicMax = 200;
  base.life = static_cast<std::uint16_t>(player.hp);
  base.lifeMax = static_cast<std::uint16_t>(player.maxHp);
  player.deliver(base.Build());
  SendLife(player);
  SendUsedMagics(player);
}

TDevAnswer TDevRealm::Drop(std::uint32_t id, const client::TDropRequest& drop) {
  TDevBeing* b = Find(id);
  if (!b) return TDevAnswer::Ignored;
  if (drop.sourceKind == kFromBag) {
    switch (drop.destinationKind) {
      case kOntoBag:
        return MoveInBag(*b, drop.sourceIndex, drop.destinationIndex);
      case kOntoFigure:  // the piece, not the part under the pointer, decides where it goes
        return drop.destinationIndex > kLastPart ? TDevAnswer::Malformed : Equip(*b, drop.sourceIndex);
      case kOntoWorld:
        return DropOnWorld(*b, drop);
      default:
        return TDevAnswer::Ignored;
    }
  }
  if (drop.sourceKind == kFromFigure && drop.destinationKind == kOntoBag)
    return Unequip(*b, drop.sourceIndex, drop.destinationIndex);
  return TDevAnswer::Ignored;  // storage, trade and skill windows this world does not open
}

// Onto an empty slot it moves, onto a filled one the two change places.
TDevAnswer TDevRealm::MoveInBag(TDevBeing& player, std::uint16_t from, std::uint16_t to) {
  if (from >= player.bag.size() || to >= player.bag.size()) return TDevAnswer::Malformed;
  if (!player.bag[from] || from == to) return TDevAnswer::Done;
  std::swap(player.bag[from], player.bag[to]);
  player.deliver(SlotMessage(from, player.bag[from]).Build());
  player.deliver(SlotMessage(to, player.bag[to]).Build());
  return TDevAnswer::Done;
}

// A potion heals unless life is full; a piece of equipment is put on.
TDevAnswer TDevRealm::UseItem(TDevBeing& player, std::uint16_t slot) {
  if (slot >= player.bag.size()) return TDevAnswer::Malformed;
  auto& item = player.bag[slot];
  if (!item) return TDevAnswer::Done;
  if (item->picture != figures::kPotion) return Equip(player, slot);
  if (player.hp >= player.maxHp) return TDevAnswer::Done;
  player.hp = std::min(player.maxHp, player.hp + kPotionHeal);
  if (--item->count == 0) item.reset();
  player.deliver(SlotMessage(slot, item).Build());
  SendLife(player);
  Broadcast(client::TSmHealthBar{player.show.id, 1, player.Percent()}.Build());
  return TDevAnswer::Done;
}

}  // namespace tools::devserver
