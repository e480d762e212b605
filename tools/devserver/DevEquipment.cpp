// Equipment: what a player wears fills a part of its figure, so putting something on or
// taking it off changes the feature record everyone sees.
#include "tools/devserver/DevFigures.h"
#include "tools/devserver/DevMagic.h"
#include "tools/devserver/DevRealm.h"

namespace tools::devserver {
namespace {

// The figure part an item is worn in, or none for things that are not worn.
std::optional<int> PartOf(const TDevGroundItem& item) {
  switch (item.picture) {
    case figures::kSword:
      return figures::kPartSword;
    case figures::kShield:
      return figures::kPartShield;
    case figures::kHelmet:
    case figures::kHat:
      return figures::kPartHelmet;
    case figures::kShirt:
      return figures::kPartClothes;
    case figures::kBelt:
      return figures::kPartTrousers;
    case figures::kBoots:
      return figures::kPartShoes;
    case figures::kGloves:
      return figures::kPartGloves;
    default:
      return std::nullopt;
  }
}

constexpr int kFirstWornPart = 2;  // the body and the hair are the character's own
constexpr int kLastPart = 9;

}  // namespace

void TDevRealm::DressFigure(TDevBeing& player) {
  for (int part = kFirstWornPart; part < figures::kFigureParts; ++part) {
    const auto& item = player.worn[part];
    player.show.feature[5 + 2 * part] = item ? figures::kHumanPartImage : 0;
    player.show.feature[6 + 2 * part] = item ? item->colour : 0;
  }
}

void TDevRealm::SendWearName(TDevBeing& player, int part) {
  const auto& item = player.worn[part];
  player.deliver(client::TSmWearName{static_cast<std::uint8_t>(part), item ? item->name : ""}.Build());
}

// Something already worn in that part goes into the slot the new piece came from.
TDevAnswer TDevRealm::Equip(TDevBeing& player, std::uint16_t slot) {
  if (slot >= player.bag.size()) return TDevAnswer::Malformed;
  if (!player.bag[slot]) return TDevAnswer::Done;
  const auto part = PartOf(*player.bag[slot]);
  if (!part) return TDevAnswer::Done;
  std::swap(player.bag[slot], player.worn[*part]);
  player.deliver(SlotMessage(slot, player.bag[slot]).Build());
  SendWearName(player, *part);
  DressFigure(player);
  Broadcast(client::TSmFeature{player.show.id, player.show.feature, ""}.Build());
  return TDevAnswer::Done;
}

// Into the slot it was dropped on; when that holds something else, into the first free one
// (or in exchange, when the slot holds a piece for the same part).
TDevAnswer TDevRealm::Unequip(TDevBeing& player, std::uint16_t part, std::uint16_t slot) {
  if (part < 1 || part > kLastPart || slot >= player.bag.size()) return TDevAnswer::Malformed;
  if (!player.worn[part]) return TDevAnswer::Done;
  if (player.bag[slot] && PartOf(*player.bag[slot]) == static_cast<int>(part)) return Equip(player, slot);
  if (player.bag[slot]) {
    slot = 0;
    while (slot < player.bag.size() && player.bag[slot]) ++slot;
    if (slot == player.bag.size()) return TDevAnswer::Done;  // the bag is full
  }
  std::swap(player.bag[slot], player.worn[part]);
  player.deliver(SlotMessage(slot, player.bag[slot]).Build());
  SendWearName(player, part);
  DressFigure(player);
  Broadcast(client::TSmFeature{player.show.id, player.show.feature, ""}.Build());
  return TDevAnswer::Done;
}

bool TDevRealm::CarriesRightly(const TDevBeing& b, std::set<std::uint32_t>& seen) const {
  for (const auto& item : b.bag)
    if (item && (item->count < 1 || !seen.insert(item->id).second)) return false;
  for (int part = 0; part < figures::kFigureParts; ++part) {
    const auto& item = b.worn[part];
    if (!item) continue;
    if (part < kFirstWornPart || PartOf(*item) != part || !seen.insert(item->id).second) return false;
  }
  std::set<std::uint8_t> bound;
  for (const std::uint8_t key : b.hotkeys)
    if (key != 0 && (key > kLastNumber || !bound.insert(key).second)) return false;
  return true;
}

}  // namespace tools::devserver
