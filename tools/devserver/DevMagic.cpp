// Martial arts: the pages every character knows, using an art (a double click on it or its
// function key), the bindings of F5-F12 and the spell an attack art casts.
#include "tools/devserver/DevMagic.h"

#include "tools/devserver/DevFigures.h"
#include "tools/devserver/DevRealm.h"

namespace tools::devserver {
namespace {

// Each row holds the window type, message code, base and slot count. The last slot of the last
// page has the number 31 + 120 + 24 = 175, which is kLastNumber.
constexpr TDevMagicPage kPages[] = {{5, client::SM_HAVEMAGIC, 0, 30},
                                    {4, client::SM_HAVEMAGIC2, 30, 30},
                                    {15, client::SM_HAVEMAGIC3, 60, 30},
                                    {24, client::SM_HAVEMAGIC4, 90, 30},
                                    {28, client::SM_HAVEMAGIC5, 120, 25}};

constexpr char kBasicArt[] = "Fist";
// Every window type used here must have a row in kPages, because NumberOf and SendMagics use the
// page they look up without testing for none.
constexpr TDevMagic kMagics[] = {{5, 0, 1, "Fire", 150, figures::kFireSpell},
                                 {5, 1, 2, "Ice", 75, figures::kIceSpell},
                                 {5, 2, 3, "Poison", 20, figures::kPoisonSpell},
                                 {4, 0, 4, kBasicArt, 300, 0},
                                 {15, 0, 5, "Whirlwind", 0, 0},
                                 {24, 0, 6, "Iron Palm", 1250, 0},
                                 {28, 0, 7, "Sky Blade", 500, 0}};

constexpr std::int32_t kSpellReach = 8;
constexpr std::int32_t kMagicPoints = 12;
// The Windows virtual key code of F5; the function keys follow one another, so F12 is 123.
constexpr std::uint16_t kF5 = 116;

}  // namespace

std::span<const TDevMagic> DevMagics() { return kMagics; }

std::optional<TDevMagicPage> MagicPageOf(std::uint8_t windowType) {
  for (const auto& p : kPages)
    if (p.windowType == windowType) return p;
  return std::nullopt;
}

const TDevMagic* MagicAt(std::uint8_t windowType, int slot) {
  for (const auto& m : kMagics)
    if (m.windowType == windowType && m.slot == slot) return &m;
  return nullptr;
}

// Ice, in slot 1 of the page with base 0, gets 31 + 0 + 1 = 32; Fist, in slot 0 of the page with
// base 30, gets 61.
int NumberOf(const TDevMagic& magic) {
  return kFirstMagicNumber + MagicPageOf(magic.windowType)->base + magic.slot;
}

const TDevMagic* MagicOfNumber(int number) {
  for (const auto& m : kMagics)
    if (NumberOf(m) == number) return &m;
  return nullptr;
}

void TDevRealm::SendMagics(TDevBeing& player) {
  for (const auto& m : kMagics)
    player.deliver(
        client::TSmHaveMagic{m.slot, m.icon, m.name, m.level, MagicPageOf(m.windowType)->code}.Build());
  player.deliver(client::TSmMagicPoint{kMagicPoints}.Build());
}

// The chosen art goes in the first field and the basic art in the second, whatever was chosen.
void TDevRealm::SendUsedMagics(TDevBeing& player) {
  player.deliver(client::TSmText{player.usedMagic + "," + kBasicArt + ",,", client::SM_USEDMAGICS}.Build());
}

// Choosing an art puts it first among those in use; an attack art flies at the nearest foe.
TDevAnswer TDevRealm::UseMagic(TDevBeing& player, std::uint8_t windowType, std::uint16_t slot) {
  const auto page = MagicPageOf(windowType);
  // A slot beyond the page is a malformed request, but a slot within it that holds no art is a
  // valid click that does nothing.
  if (!page || slot >= page->slots) return TDevAnswer::Malformed;
  const TDevMagic* magic = MagicAt(windowType, slot);
  if (!magic) return TDevAnswer::Done;
  if (player.usedMagic != magic->name) {
    player.usedMagic = magic->name;
    SendUsedMagics(player);
  }
  // The art flashes among those in use each time it flies.
  TCell at;
  // An art without a spell leaves foe at 0, so choosing it is all that happens. The cell in at is
  // set only when a foe is found.
  const std::uint32_t foe = magic->spell ? NearestFoe(player, at) : 0;
  if (foe && Cast(player, foe, at, magic->spell))
    player.deliver(client::TSmText{magic->name, client::SM_EVENTTEXT}.Build());
  return TDevAnswer::Done;
}

// The nearest living monster wins, and of two equally near the first one met is kept. The closed
// chest is considered only when no monster is in reach, even if it stands closer than they would.
// Returns 0 when there is no target.
std::uint32_t TDevRealm::NearestFoe(const TDevBeing& caster, TCell& at) const {
  std::uint32_t best = 0;
  // One more than the reach, so that a monster exactly 8 cells away still passes the strict
  // comparison.
  std::int32_t bestDistance = kSpellReach + 1;
  for (const auto& [id, b] : beings_) {
    const std::int32_t d = CellDistance(caster.Cell(), b.Cell());
    if (b.kind == TDevBeing::TKind::Monster && !b.dead && d < bestDistance)
      best = id, bestDistance = d, at = b.Cell();
  }
  if (!best && chest_.id && !chest_.open && CellDistance(caster.Cell(), chest_.cell) <= kSpellReach) {
    best = chest_.id;
    at = chest_.cell;
  }
  return best;
}

bool TDevRealm::Cast(TDevBeing& caster, std::uint32_t target, TCell at, std::uint8_t spell) {
  const std::uint64_t now = loop_.NowMs();
  // hasCast lets the first cast through whatever the clock says. A cast refused here or for
  // distance leaves lastCastMs alone, so trying too early does not lengthen the wait.
  if (caster.hasCast && now - caster.lastCastMs < options_.castPaceMs) return false;
  if (CellDistance(caster.Cell(), at) > kSpellReach) return false;
  caster.hasCast = true;
  caster.lastCastMs = now;
  client::TSmMagicFly fly;
  fly.attacker = caster.show.id;
  fly.target = target;
  fly.targetX = static_cast<std::uint16_t>(at.x);
  fly.targetY = static_cast<std::uint16_t>(at.y);
  fly.a = spell;
  fly.b = figures::kSpellSpeed;
  Broadcast(fly.Build());
  // Comes after the flight message, so clients are told of the spell before the wound it causes.
  Strike(caster, target, 12 + Random(0, 6), kSpellReach);
  return true;
}

// Numbers 1 to 30 name bag slots and need an item in them at the time of binding; higher ones must
// belong to a known art. Zero is not bindable here, as BindKey handles it itself.
bool TDevRealm::Bindable(const TDevBeing& player, int number) const {
  if (number >= 1 && number <= kBagSlots) return player.bag[number - 1].has_value();
  return MagicOfNumber(number) != nullptr;
}

// A number moves to its new key; one that names nothing leaves the keys as they were, and
// the answer tells the client so.
TDevAnswer TDevRealm::BindKey(std::uint32_t id, const client::TCmKeyBind& bind) {
  TDevBeing* b = Find(id);
  if (bind.keySlot >= 8 || bind.number > kLastNumber) return TDevAnswer::Malformed;
  if (!b) return TDevAnswer::Ignored;
  // Zero clears the key. For other numbers the old key is emptied first, which keeps a number on
  // one key at most, as CarriesRightly demands.
  if (bind.number == 0 || Bindable(*b, bind.number)) {
    for (auto& key : b->hotkeys)
      if (key == bind.number) key = 0;
    b->hotkeys[bind.keySlot] = bind.number;
  }
  b->deliver(client::TSmHotkeys{b->hotkeys}.Build());
  return TDevAnswer::Done;
}

TDevAnswer TDevRealm::UseNumber(TDevBeing& player, int number) {
  // The key names the slot and not the item, so it uses whatever lies there when it is pressed.
  if (number >= 1 && number <= kBagSlots) return UseItem(player, static_cast<std::uint16_t>(number - 1));
  if (const TDevMagic* magic = MagicOfNumber(number)) return UseMagic(player, magic->windowType, magic->slot);
  return TDevAnswer::Done;
}

TDevAnswer TDevRealm::FunctionKey(std::uint32_t id, std::uint16_t virtualKey) {
  TDevBeing* b = Find(id);
  if (!b || virtualKey < kF5 || virtualKey >= kF5 + b->hotkeys.size()) return TDevAnswer::Ignored;
  if (b->dead) return TDevAnswer::Done;
  // Key code 118 reads hotkeys[2]. An unbound key holds 0, which matches neither a slot nor an art
  // in UseNumber and so does nothing.
  return UseNumber(*b, b->hotkeys[virtualKey - kF5]);
}

}  // namespace tools::devserver
