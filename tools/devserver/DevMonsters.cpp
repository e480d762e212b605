// The monsters: they wander near home, fight back whoever hit them, die, lie a while and
// come back at home.
#include "tools/devserver/DevFigures.h"
#include "tools/devserver/DevRealm.h"

namespace tools::devserver {

void TDevRealm::AddMonster(const std::string& name, std::uint8_t library, TCell at, int hp, int damage) {
  // With no free cell found near the wanted one, the monster is silently left out.
  const auto cell = NearestFree(at, 6);
  if (!cell) return;
  const std::uint32_t id = NextId();
  TDevBeing& m = beings_[id];
  m.kind = TDevBeing::TKind::Monster;
  m.name = name;
  m.hp = m.maxHp = hp;
  m.damage = damage;
  // Home is the cell actually found, not the one asked for; wandering, chasing and respawning are
  // all measured from it.
  m.home = *cell;
  m.show.id = id;
  m.show.direction = 4;
  m.show.x = static_cast<std::uint16_t>(cell->x);
  m.show.y = static_cast<std::uint16_t>(cell->y);
  m.show.feature[0] = figures::kKindMonster;
  m.show.feature[1] = figures::kMonsterTable;
  m.show.feature[37] = library;
  m.show.display = name;
  m.show.trailer = {3};  // targetable
}

void TDevRealm::Strike(TDevBeing& attacker, std::uint32_t target, int damage, std::int32_t range) {
  // The chest id is tested for zero first, so a target of 0 cannot match a chest that is not
  // there.
  if (chest_.id && target == chest_.id) {
    if (CellDistance(attacker.Cell(), chest_.cell) <= range) StrikeChest(attacker, damage);
    return;
  }
  TDevBeing* victim = Find(target);
  // Players cannot be struck through here; monsters hurt them by calling Wound directly.
  if (!victim || victim->dead || victim->kind != TDevBeing::TKind::Monster) return;
  if (CellDistance(attacker.Cell(), victim->Cell()) > range) return;
  Wound(attacker, *victim, damage);
}

// Players are only knocked down to their last point: the demo has no way back from death.
void TDevRealm::Wound(TDevBeing& attacker, TDevBeing& victim, int damage) {
  const std::uint32_t id = victim.show.id;
  const bool player = victim.kind == TDevBeing::TKind::Player;
  // A blow costs at least one point. A player with 5 points hit for 12 stays at 1, while a monster
  // falls to 0, so Die below is reached by monsters alone.
  victim.hp = std::max(player ? 1 : 0, victim.hp - std::max(damage, 1));
  // The latest attacker replaces any earlier one, so a monster turns on whoever hit it last.
  if (victim.kind == TDevBeing::TKind::Monster) victim.foe = attacker.show.id;
  Broadcast(client::TSmAction{id, figures::kActionStruck, {}}.Build());
  Broadcast(client::TSmHealthBar{id, 1, victim.Percent()}.Build());
  if (player) SendLife(victim);
  BroadcastNear(victim.Cell(), client::TSmSound{figures::kHitSound, static_cast<std::int16_t>(victim.show.x),
                                                static_cast<std::int16_t>(victim.show.y)}
                                   .Build());
  if (victim.hp == 0) Die(victim);
}

void TDevRealm::Die(TDevBeing& victim) {
  victim.dead = true;
  // Both the hiding of the corpse and the respawn are timed from this moment.
  victim.diedMs = loop_.NowMs();
  victim.foe = 0;
  victim.show.feature[2] = figures::kStateDead;
  Broadcast(client::TSmAction{victim.show.id, figures::kActionDie, {}}.Build());
  Broadcast(client::TSmFeature{victim.show.id, victim.show.feature, ""}.Build());
  if (Random(0, 1) == 0) AddItem("Coins", figures::kCoins, victim.Cell(), figures::kItemFlat);
}

// The being keeps its id and its entry and is only reset, so the dead state that Die wrote into
// the feature record has to be cleared here too.
void TDevRealm::Respawn(TDevBeing& monster) {
  const auto cell = NearestFree(monster.home, 6);
  if (!cell) return;  // tried again on the next beat
  monster.dead = monster.hidden = false;
  monster.hp = monster.maxHp;
  monster.show.feature[2] = 0;
  monster.show.direction = 4;
  monster.show.x = static_cast<std::uint16_t>(cell->x);
  monster.show.y = static_cast<std::uint16_t>(cell->y);
  Broadcast(monster.show.Build());
}

void TDevRealm::MoveMonsters(std::uint64_t now) {
  for (auto& [id, m] : beings_) {
    if (m.kind != TDevBeing::TKind::Monster) continue;
    if (m.dead) {
      // The hidden flag makes the hide message go out once, although the corpse is looked at on
      // every pass until it respawns.
      if (!m.hidden && now - m.diedMs >= options_.corpseMs) {
        m.hidden = true;
        Broadcast(client::TSmHide{id}.Build());
      }
      if (now - m.diedMs >= options_.respawnMs) Respawn(m);
      continue;
    }
    TDevBeing* foe = m.foe ? Find(m.foe) : nullptr;
    // A foe more than 10 cells away is forgotten, and the monster may wander again in this same
    // pass.
    if (foe && CellDistance(foe->Cell(), m.Cell()) > 10) foe = nullptr, m.foe = 0;
    std::uint16_t direction = 0;
    // Next to its foe the monster turns and hits instead of stepping, then is done for this pass.
    if (foe && CellDistance(foe->Cell(), m.Cell()) <= 1) {
      m.show.direction = DirectionTo(m.Cell(), foe->Cell());
      Broadcast(client::TSmMove{client::SM_TURN, id, m.show.direction, m.show.x, m.show.y}.Build());
      Broadcast(client::TSmAction{id, figures::kActionHit, {}}.Build());
      Wound(m, *foe, m.damage);
      continue;
    }
    if (foe) {
      direction = DirectionTo(m.Cell(), foe->Cell());
    } else if (options_.monstersWander && Random(0, 3) == 0) {
      direction = static_cast<std::uint16_t>(Random(0, 7));
    } else {
      continue;
    }
    const TCell to = StepFrom(m.Cell(), direction);
    // The limit of 6 cells from home holds for a chase as well: a monster at distance 6 will not
    // step to 7 and waits there, keeping its foe. A blocked step is dropped without trying another
    // direction.
    if (CellDistance(to, m.home) > 6 || !Free(to, id)) continue;
    m.show.direction = direction;
    m.show.x = static_cast<std::uint16_t>(to.x);
    m.show.y = static_cast<std::uint16_t>(to.y);
    Broadcast(client::TSmMove{client::SM_MOVE, id, direction, m.show.x, m.show.y}.Build());
  }
}

}  // namespace tools::devserver
