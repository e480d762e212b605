// The world the characters share, kept in memory: who stands where, the monsters, the
// speaking townsman, the items on the ground and the chest, each player's bag, equipment,
// martial arts and function keys. Requests come in already read through their layouts;
// everything a client sees goes out through its deliver function.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"
#include "platform/EventLoop.h"
#include "tools/devserver/DevWalk.h"
#include "tools/devserver/DevWorldMap.h"

namespace tools::devserver {

using TDevBytes = std::vector<std::uint8_t>;
using TDeliverFn = std::function<void(const TDevBytes&)>;

struct TDevRealmOptions {
  std::uint32_t walkPaceMs = 200;  // a step's animation, less the send gate's tick jitter
  std::uint32_t hitPaceMs = 200;
  std::uint32_t castPaceMs = 1000;
  std::uint32_t tickMs = 500;  // monsters, the townsman and the ambience move on this beat
  std::uint32_t corpseMs = 3000;
  std::uint32_t respawnMs = 15000;
  std::uint32_t speechGapMs = 20000;
  std::uint32_t ambienceGapMs = 45000;
  // Both off in the library, so that a test sees only the characters it brings and the moves
  // they cause; the program turns them on.
  bool populate = false;  // the townsman, the monsters, the items and the chest
  bool monstersWander = false;
  std::int32_t nearCells = 16;  // speech and sounds reach this far
  std::uint32_t seed = 0;       // 0: a different world every run
};

struct TDevGroundItem {
  std::uint32_t id = 0;
  std::string name;
  TCell cell;
  std::uint16_t picture = 0;
  std::uint8_t colour = 0, kind = 2;
  std::int32_t count = 1;
  client::TSmItemShow Show() const;
};

// The inventory slot as the character window shows it; an empty one clears it.
client::TSmHaveItem SlotMessage(std::size_t slot, const std::optional<TDevGroundItem>& item);

// What became of a request: done (or refused, as the game refuses), not meant for this
// world, or naming a slot, part or key that does not exist.
enum class TDevAnswer { Done, Ignored, Malformed };

struct TDevBeing {
  enum class TKind { Player, Monster, Npc };
  TKind kind = TKind::Player;
  client::TSmShow show;
  std::string name;
  int hp = 100, maxHp = 100, damage = 4;
  bool dead = false, hidden = false;
  std::uint64_t diedMs = 0;
  TCell home;
  std::uint32_t foe = 0;  // whom a monster fights back
  TDeliverFn deliver;     // players only
  TDevWalker walker;
  std::uint64_t lastHitMs = 0, lastCastMs = 0;
  bool hasHit = false, hasCast = false;
  // Inventory slots as the character window numbers them.
  std::array<std::optional<TDevGroundItem>, 30> bag;
  // What is worn, by figure part (the feature record's layers 0-9; 0 and 1 stay empty).
  std::array<std::optional<TDevGroundItem>, 10> worn;
  std::array<std::uint8_t, 8> hotkeys{};  // global numbers bound to F5-F12, 0 none
  std::string usedMagic;                  // the magic in use, first of the bottom bar's four
  std::size_t Carried() const {
    std::size_t n = 0;
    for (const auto& slot : bag) n += slot.has_value();
    return n;
  }
  TCell Cell() const { return {show.x, show.y}; }
  std::uint8_t Percent() const { return static_cast<std::uint8_t>(maxHp > 0 ? hp * 100 / maxHp : 0); }
};

struct TDevChest {
  std::uint32_t id = 0;
  TCell cell;
  int hp = 40, maxHp = 40;
  bool open = false;
  std::uint64_t openedMs = 0;
};

class TDevRealm {
 public:
  TDevRealm(plat::EventLoop& loop, TDevWorldMap map, TDevRealmOptions options, TCell start);
  ~TDevRealm();
  TDevRealm(const TDevRealm&) = delete;
  TDevRealm& operator=(const TDevRealm&) = delete;

  // Puts a player on its cell (or the nearest free one) and tells everyone; the newcomer
  // hears the whole world. Returns the cell it stands on.
  TCell Enter(const std::string& name, client::TSmShow show, TDeliverFn deliver);
  void Leave(std::uint32_t id);
  TWalkVerdict Walk(std::uint32_t id, std::span<const std::uint8_t> raw, const client::TCmWalk& walk);
  void Turn(std::uint32_t id, std::uint16_t direction);
  void Hit(std::uint32_t id, const client::TCmHit& hit);
  // In the world a plain click picks up an item and a double click on a monster or the
  // chest casts fire at it; in the character window a double click uses the entry.
  TDevAnswer Click(std::uint32_t id, const client::TClickRequest& click);
  // Bag to bag, bag to world, bag to the character picture and back.
  TDevAnswer Drop(std::uint32_t id, const client::TDropRequest& drop);
  TDevAnswer BindKey(std::uint32_t id, const client::TCmKeyBind& bind);
  // F5-F12 use what the key is bound to; the others mean nothing here.
  TDevAnswer FunctionKey(std::uint32_t id, std::uint16_t virtualKey);
  // Print Screen: the player is told to capture, with a line naming who and where.
  TDevAnswer CaptureNotice(std::uint32_t id);
  void Say(std::uint32_t id, const std::string& text);
  void ResetWalkCounter(std::uint32_t id);

  const TDevBeing* Being(std::uint32_t id) const;
  std::vector<const TDevBeing*> Monsters() const;
  const std::map<std::uint32_t, TDevGroundItem>& Items() const { return items_; }
  const TDevChest& Chest() const { return chest_; }
  const TDevWorldMap& Map() const { return map_; }
  // Every standing thing on a walkable cell, no two on one cell, health within bounds; every
  // item in one place only (the ground, one bag slot or one worn part that fits it), no
  // number on two function keys.
  bool Consistent() const;
  // A cell a walker may step on.
  bool Free(TCell cell, std::uint32_t except = 0) const;

 private:
  friend struct TDevRealmParts;
  void Populate(TCell start);
  void Tick();
  std::optional<TCell> NearestFree(TCell from, std::int32_t radius) const;
  void Broadcast(const TDevBytes& message, std::uint32_t except = 0);
  void BroadcastNear(TCell at, const TDevBytes& message);
  void SendWorldTo(TDevBeing& newcomer);
  TDevBeing* Find(std::uint32_t id);
  std::uint32_t NextId() { return nextId_++; }
  int Random(int low, int high);
  // Monsters: DevMonsters.cpp.
  void AddMonster(const std::string& name, std::uint8_t library, TCell at, int hp, int damage);
  void MoveMonsters(std::uint64_t now);
  // Harms a monster or the chest within range of the attacker.
  void Strike(TDevBeing& attacker, std::uint32_t target, int damage, std::int32_t range);
  void Wound(TDevBeing& attacker, TDevBeing& victim, int damage);
  void Die(TDevBeing& victim);
  void Respawn(TDevBeing& monster);
  // Items and the chest: DevItems.cpp.
  void AddItem(const std::string& name, std::uint16_t picture, TCell at, std::uint8_t kind);
  void PickUp(TDevBeing& player, std::uint32_t item);
  void StrikeChest(TDevBeing& attacker, int damage);
  void CloseChestIfDue(std::uint64_t now);
  client::TSmDynObjShow ChestShow() const;
  TDevAnswer DropOnWorld(TDevBeing& player, const client::TDropRequest& drop);
  // The bag: DevBags.cpp.
  void Outfit(TDevBeing& player);
  TDevGroundItem KitItem(const char* name, std::uint16_t picture, std::int32_t count);
  void SendSheet(TDevBeing& player);
  TDevAnswer MoveInBag(TDevBeing& player, std::uint16_t from, std::uint16_t to);
  TDevAnswer UseItem(TDevBeing& player, std::uint16_t slot);
  void SendLife(TDevBeing& player);
  // Equipment: DevEquipment.cpp.
  TDevAnswer Equip(TDevBeing& player, std::uint16_t slot);
  TDevAnswer Unequip(TDevBeing& player, std::uint16_t part, std::uint16_t slot);
  void DressFigure(TDevBeing& player);
  // Each carried item once in `seen`, worn ones in their own part, each key's number once.
  bool CarriesRightly(const TDevBeing& b, std::set<std::uint32_t>& seen) const;
  void SendWearName(TDevBeing& player, int part);
  // Martial arts and function keys: DevMagic.cpp.
  TDevAnswer UseMagic(TDevBeing& player, std::uint8_t windowType, std::uint16_t slot);
  TDevAnswer UseNumber(TDevBeing& player, int number);
  // False when the caster's pace or the reach does not allow it.
  bool Cast(TDevBeing& caster, std::uint32_t target, TCell at, std::uint8_t spell);
  std::uint32_t NearestFoe(const TDevBeing& caster, TCell& at) const;
  bool Bindable(const TDevBeing& player, int number) const;
  void SendMagics(TDevBeing& player);
  void SendUsedMagics(TDevBeing& player);
  // Speech and sounds: DevChat.cpp.
  bool Whisper(TDevBeing& from, const std::string& text);
  void Chatter(std::uint64_t now);

  plat::EventLoop& loop_;
  TDevWorldMap map_;
  TDevRealmOptions options_;
  std::mt19937 random_;
  std::map<std::uint32_t, TDevBeing> beings_;
  std::map<std::uint32_t, TDevGroundItem> items_;
  TDevChest chest_;
  std::uint32_t npc_ = 0;
  std::uint64_t nextSpeechMs_ = 0, nextAmbienceMs_ = 0;
  std::uint32_t nextId_ = 200001;
  plat::EventLoop::TimerId timer_ = 0;
};

}  // namespace tools::devserver
