/*
 * Holds the shared world and answers what players do in it. A request finds its being by id, is
 * checked, changes the maps and is then told to the clients through the deliver functions that
 * players carry; a timer moves the rest along in between. Nothing is locked, so requests and the
 * timer must run on the loop's thread, and a deliver function must not add or remove beings while
 * a broadcast walks the map.
 */
#include "tools/devserver/DevRealm.h"

#include <set>

#include "tools/devserver/DevFigures.h"
#include "tools/devserver/DevMagic.h"

namespace tools::devserver {

client::TSmItemShow TDevGroundItem::Show() const {
  return {id,     name, static_cast<std::uint16_t>(cell.x), static_cast<std::uint16_t>(cell.y), picture,
          colour, kind};
}

// The timer comes last, once the world is filled, and a tick length of 0 is raised to 1. A seed
// other than 0 makes the random numbers repeatable.
TDevRealm::TDevRealm(plat::EventLoop& loop, TDevWorldMap map, TDevRealmOptions options, TCell start)
    : loop_(loop),
      map_(std::move(map)),
      options_(options),
      random_(options.seed ? options.seed : std::random_device{}()) {
  const std::uint64_t now = loop_.NowMs();
  nextSpeechMs_ = now + options_.speechGapMs;
  nextAmbienceMs_ = now + options_.ambienceGapMs;
  if (options_.populate) Populate(start);
  timer_ = loop_.AddTimer(std::max<std::uint32_t>(options_.tickMs, 1), [this] { Tick(); });
}

// The timer's callback holds this, so it must not outlive the object.
TDevRealm::~TDevRealm() { loop_.RemoveTimer(timer_); }

int TDevRealm::Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

TDevBeing* TDevRealm::Find(std::uint32_t id) {
  const auto at = beings_.find(id);
  return at == beings_.end() ? nullptr : &at->second;
}

const TDevBeing* TDevRealm::Being(std::uint32_t id) const {
  const auto at = beings_.find(id);
  return at == beings_.end() ? nullptr : &at->second;
}

std::vector<const TDevBeing*> TDevRealm::Monsters() const {
  std::vector<const TDevBeing*> out;
  for (const auto& [id, b] : beings_)
    if (b.kind == TDevBeing::TKind::Monster) out.push_back(&b);
  return out;
}

// The dead and flat items leave a cell free; the living, standing items and the chest, open or
// shut, do not. A walker passes its own id as except so as not to block itself.
bool TDevRealm::Free(TCell cell, std::uint32_t except) const {
  if (!map_.Passable(cell.x, cell.y)) return false;
  if (chest_.id && chest_.cell == cell) return false;
  for (const auto& [id, b] : beings_)
    if (id != except && !b.dead && b.Cell() == cell) return false;
  for (const auto& [id, item] : items_)
    if (item.kind == figures::kItemStanding && item.cell == cell) return false;
  return true;
}

// Searches squares of growing size. The distance test skips cells tried in an earlier round: at r
// 1 the centre, at distance 0, is passed over. Ties go to the lowest y, then the lowest x.
std::optional<TCell> TDevRealm::NearestFree(TCell from, std::int32_t radius) const {
  for (std::int32_t r = 0; r <= radius; ++r)
    for (std::int32_t dy = -r; dy <= r; ++dy)
      for (std::int32_t dx = -r; dx <= r; ++dx) {
        const TCell c{from.x + dx, from.y + dy};
        if (CellDistance(c, from) == r && Free(c)) return c;
      }
  return std::nullopt;
}

void TDevRealm::Broadcast(const TDevBytes& message, std::uint32_t except) {
  for (auto& [id, b] : beings_)
    if (id != except && b.deliver) b.deliver(message);
}

void TDevRealm::BroadcastNear(TCell at, const TDevBytes& message) {
  for (auto& [id, b] : beings_)
    if (b.deliver && CellDistance(b.Cell(), at) <= options_.nearCells) b.deliver(message);
}

void TDevRealm::SendWorldTo(TDevBeing& newcomer) {
  newcomer.deliver(newcomer.show.Build());
  for (const auto& [id, b] : beings_)
    if (id != newcomer.show.id && !b.hidden) newcomer.deliver(b.show.Build());
  for (const auto& [id, item] : items_) newcomer.deliver(item.Show().Build());
  if (chest_.id) newcomer.deliver(ChestShow().Build());
  newcomer.deliver(client::TSmMusic{figures::kMusic}.Build());
}

// The cell is chosen before the newcomer is in the map, so it does not block itself; with none
// free within 20 the wanted cell is kept. Outfit runs before the messages, which are thus built
// from the finished being.
TCell TDevRealm::Enter(const std::string& name, client::TSmShow show, TDeliverFn deliver) {
  const TCell wanted{show.x, show.y};
  const TCell cell = NearestFree(wanted, 20).value_or(wanted);
  show.x = static_cast<std::uint16_t>(cell.x);
  show.y = static_cast<std::uint16_t>(cell.y);
  TDevBeing& b = beings_[show.id];
  b = {};
  b.kind = TDevBeing::TKind::Player;
  b.name = name;
  b.show = std::move(show);
  b.home = cell;
  b.deliver = std::move(deliver);
  Outfit(b);
  SendWorldTo(b);
  SendSheet(b);
  Broadcast(b.show.Build(), b.show.id);
  return cell;
}

// Ids of monsters and unknown ids are ignored, so a second call does nothing. Foes are cleared so
// that no monster keeps the id of a player who is gone.
void TDevRealm::Leave(std::uint32_t id) {
  const auto at = beings_.find(id);
  if (at == beings_.end() || at->second.kind != TDevBeing::TKind::Player) return;
  beings_.erase(at);
  for (auto& [other, b] : beings_)
    if (b.foe == id) b.foe = 0;
  Broadcast(client::TSmHide{id}.Build());
}

void TDevRealm::ResetWalkCounter(std::uint32_t id) {
  if (TDevBeing* b = Find(id)) b->walker.ResetCounter();
}

// A refused step puts the walker back where the world has it; the others saw nothing.
TWalkVerdict TDevRealm::Walk(std::uint32_t id, std::span<const std::uint8_t> raw,
                             const client::TCmWalk& walk) {
  TDevBeing* b = Find(id);
  if (!b) return TWalkVerdict::WrongCell;
  const std::uint64_t now = loop_.NowMs();
  TWalkVerdict verdict = b->walker.Check(raw, walk, b->Cell(), now, options_.walkPaceMs);
  const TCell to = StepFrom(b->Cell(), walk.direction);
  // Each check runs only while the verdict is Ok, so the first reason found is the one returned.
  // Passable is asked apart from Free to tell a wall from a taken cell.
  if (verdict == TWalkVerdict::Ok && b->dead) verdict = TWalkVerdict::Blocked;
  if (verdict == TWalkVerdict::Ok && !map_.Passable(to.x, to.y)) verdict = TWalkVerdict::Blocked;
  if (verdict == TWalkVerdict::Ok && !Free(to, id)) verdict = TWalkVerdict::Occupied;
  if (verdict != TWalkVerdict::Ok) {
    b->deliver(client::TSmMove{client::SM_SETPOSITION, id, b->show.direction, b->show.x, b->show.y}.Build());
    return verdict;
  }
  b->walker.Stepped(now);
  b->show.direction = walk.direction;
  b->show.x = static_cast<std::uint16_t>(to.x);
  b->show.y = static_cast<std::uint16_t>(to.y);
  // Goes to the walker too, while Turn and Hit leave the sender out.
  Broadcast(client::TSmMove{client::SM_MOVE, id, walk.direction, b->show.x, b->show.y}.Build());
  return verdict;
}

void TDevRealm::Turn(std::uint32_t id, std::uint16_t direction) {
  TDevBeing* b = Find(id);
  if (!b || direction > 7) return;
  b->show.direction = direction;
  Broadcast(client::TSmMove{client::SM_TURN, id, direction, b->show.x, b->show.y}.Build(), id);
}

void TDevRealm::Hit(std::uint32_t id, const client::TCmHit& hit) {
  TDevBeing* b = Find(id);
  const std::uint64_t now = loop_.NowMs();
  // hasHit lets the first blow through whatever the clock says. With a pace of 200 and a hit at
  // 1000, one at 1150 is dropped without moving lastHitMs, and one at 1200 counts.
  if (!b || b->dead || hit.direction > 7 || (b->hasHit && now - b->lastHitMs < options_.hitPaceMs)) return;
  b->hasHit = true;
  b->lastHitMs = now;
  b->show.direction = hit.direction;
  Broadcast(client::TSmMove{client::SM_TURN, id, hit.direction, b->show.x, b->show.y}.Build(), id);
  Broadcast(client::TSmAction{id, figures::kActionHit, {}}.Build(), id);
  // The swing has been shown by now, whether or not it lands. A damage of 4 gives 8 to 12 here.
  Strike(*b, hit.target, b->damage * 2 + Random(0, 4), 1);
}

TDevAnswer TDevRealm::Click(std::uint32_t id, const client::TClickRequest& click) {
  TDevBeing* b = Find(id);
  if (!b) return TDevAnswer::Ignored;
  // Tested before dead, so a slot past the bag is malformed from a dead player too.
  if (click.windowType == 1 && click.directionOrSlot >= b->bag.size()) return TDevAnswer::Malformed;
  if (b->dead) return TDevAnswer::Done;
  // Only double clicks do something in the character window; a click selects, a right click
  // asks for the item help this world does not give.
  if (click.windowType == 1)
    return click.code == client::CM_DBLCLICK ? UseItem(*b, click.directionOrSlot) : TDevAnswer::Done;
  if (MagicPageOf(click.windowType))
    return click.code == client::CM_DBLCLICK ? UseMagic(*b, click.windowType, click.directionOrSlot)
                                             : TDevAnswer::Done;
  if (click.windowType != 3) return TDevAnswer::Ignored;
  if (click.code == client::CM_CLICK) {
    PickUp(*b, click.id);
    return TDevAnswer::Done;
  }
  if (click.code != client::CM_DBLCLICK) return TDevAnswer::Done;
  TCell target;
  if (const TDevBeing* t = Being(click.id); t && t->kind == TDevBeing::TKind::Monster && !t->dead) {
    target = t->Cell();
  } else if (chest_.id && click.id == chest_.id && !chest_.open) {
    target = chest_.cell;
  } else {
    return TDevAnswer::Done;
  }
  // The result is dropped: a cast refused for pace or reach still counts as done.
  Cast(*b, click.id, target, figures::kFireSpell);
  return TDevAnswer::Done;
}

void TDevRealm::Say(std::uint32_t id, const std::string& text) {
  TDevBeing* b = Find(id);
  if (!b || text.empty() || Whisper(*b, text)) return;
  BroadcastNear(b->Cell(), client::TSmSayNear{id, b->name + ": " + text}.Build());
}

void TDevRealm::Tick() {
  const std::uint64_t now = loop_.NowMs();
  MoveMonsters(now);
  CloseChestIfDue(now);
  Chatter(now);
}

// Two tallies run through the whole check. standing counts what occupies each cell, so two living
// beings on one cell fail it; things collects item ids from beings and ground, so an item in two
// places fails its second insert.
bool TDevRealm::Consistent() const {
  std::map<std::pair<int, int>, int> standing;
  std::set<std::uint32_t> things;
  for (const auto& [id, b] : beings_) {
    if (b.hp < 0 || b.hp > b.maxHp || b.show.id != id) return false;
    if (!CarriesRightly(b, things)) return false;
    if (b.dead) continue;
    if (!map_.Passable(b.show.x, b.show.y)) return false;
    if (++standing[{b.show.x, b.show.y}] > 1) return false;
  }
  for (const auto& [id, item] : items_) {
    if (item.id != id || beings_.count(id) || !things.insert(id).second) return false;
    if (item.kind == figures::kItemStanding && ++standing[{item.cell.x, item.cell.y}] > 1) return false;
  }
  if (chest_.hp < 0 || chest_.hp > chest_.maxHp) return false;
  // The chest is counted last, so a count of 1 means that nothing else stands there.
  return !chest_.id || ++standing[{chest_.cell.x, chest_.cell.y}] == 1;
}

}  // namespace tools::devserver
