// The character window's side of the devserver over loopback: the bag, equipment, martial
// arts and function keys a player is sent on entering, and what its requests change, for it
// and for another player who sees its figure.
#include <gtest/gtest.h>

#include "tests/e2e/devserver/WorldFixture.h"

namespace devtest {
namespace {

using namespace client;
namespace figures = tools::devserver::figures;

// Keeps the order of arrival, so back() is the newest message. Messages that fail to parse are
// left out, so a size checked against this list also checks that they were well formed.
template <class T>
std::vector<T> All(const WorldPlayer& p, std::uint8_t code) {
  std::vector<T> out;
  for (const auto& m : p.WithCode(code))
    if (auto parsed = T::Parse(m)) out.push_back(*parsed);
  return out;
}

// The image and dye of a figure part in a feature record.
std::pair<int, int> Layer(const std::array<std::uint8_t, TSmShow::kFeatureSize>& feature, int part) {
  // The pairs start at byte 5: part 0 is at 5 and 6, part 4 at 13 and 14.
  return {feature[5 + 2 * part], feature[6 + 2 * part]};
}

// Kind 1 is the bag and kind 2 the character picture. The index is a bag slot for the first and a
// body part for the second, so the same number means different things on the two sides.
TDropRequest DropOf(std::uint8_t from, std::uint8_t to, std::uint16_t fromIndex, std::uint16_t toIndex) {
  TDropRequest d;
  d.sourceKind = from;
  d.destinationKind = to;
  d.sourceIndex = fromIndex;
  d.destinationIndex = toIndex;
  return d;
}

// Window 1 is the bag, 5 the first magic page and 28 the last one. The slot travels in the field
// that otherwise holds a direction.
TClickRequest ClickOf(std::uint8_t windowType, std::uint16_t slot) {
  TClickRequest c;
  c.code = CM_DBLCLICK;
  c.windowType = windowType;
  c.directionOrSlot = slot;
  return c;
}

class Bags : public WorldFixture {
 protected:
  // Sends one request past the client's pacing and waits until `code` has come `more` times more.
  bool Answered(WorldPlayer& p, const Bytes& request, std::uint8_t code, std::size_t more = 1) {
    // Counted before sending, so messages from entering or from an earlier request can't pass for
    // the answer.
    const std::size_t before = p.WithCode(code).size();
    p.raw->Send(request);
    // More messages than asked for also satisfy this, so tests that need an exact number compare
    // sizes themselves.
    return RunUntil([&] { return p.WithCode(code).size() >= before + more; }, 2000);
  }
  // Empty until the seer has been told of that figure. Callers wait for a value before they
  // dereference it, and the id filter is needed because a seer can be told about several figures.
  std::optional<TSmFeature> LastFeatureOf(const WorldPlayer& seer, std::uint32_t who) {
    std::optional<TSmFeature> last;
    for (const auto& f : All<TSmFeature>(seer, SM_FEATURE))
      if (f.id == who) last = f;
    return last;
  }
};

TEST_F(Bags, EnteringSendsTheBagEquipmentMagicsKeysAndAttributes) {
  Start(WorldOptions());
  WorldPlayer& a = Enter("alice", "Alpha");
  // Everything below reads what has already arrived without waiting again, so it relies on the
  // rest of the entry messages having come by the time this one does.
  ASSERT_TRUE(RunUntil([&] { return !a.WithCode(SM_USEDMAGICS).empty(); }, 2000));

  struct Slot {
    std::uint8_t slot;
    const char* name;
    std::int32_t count;
    std::int16_t image;
  };
  const Slot kBag[] = {{0, "Sword", 1, 8}, {1, "Potion", 3, 2}, {2, "Hat", 1, 20}, {3, "Gloves", 1, 23}};
  const auto bag = All<TSmHaveItem>(a, SM_HAVEITEM);
  ASSERT_EQ(bag.size(), std::size(kBag));
  // Compared by position, so the order in which the slots are sent is checked too.
  for (std::size_t i = 0; i < bag.size(); ++i) {
    SCOPED_TRACE(kBag[i].name);
    EXPECT_EQ(bag[i].slot, kBag[i].slot);
    EXPECT_EQ(bag[i].name, kBag[i].name);
    EXPECT_EQ(bag[i].count, kBag[i].count);
    EXPECT_EQ(bag[i].image, kBag[i].image);
    EXPECT_EQ(bag[i].colour, 0);
    EXPECT_EQ(bag[i].textColour, 0xffffffu);
    EXPECT_EQ(bag[i].lock, 0);
  }

  // Every part is named, the empty ones with nothing; what is worn is drawn in the figure.
  const auto wear = All<TSmWearName>(a, SM_WEARNAME);
  // Parts 1 to 9 are named and part 0 is not, so entry i stands for part i + 1: entry 1 is part 2,
  // the shirt. kWorn is indexed by part and its first string is unused.
  ASSERT_EQ(wear.size(), 9u);
  const char* kWorn[] = {"", "", "Shirt", "Belt", "Boots", "", "", "", "", ""};
  for (std::size_t i = 0; i < wear.size(); ++i) {
    EXPECT_EQ(wear[i].part, i + 1);
    EXPECT_EQ(wear[i].name, kWorn[i + 1]) << "part " << i + 1;
  }
  // Parts 0 and 1 are drawn although no worn item is named for them, so the figure can't be
  // derived from the names alone.
  const auto own = a.ShowsOf(a.id).at(0);
  for (int part = 0; part < 10; ++part)
    EXPECT_EQ(Layer(own.feature, part).first, part <= 4 ? 1 : 0) << "part " << part;

  struct Magic {
    std::uint8_t code, slot;
    std::uint16_t icon;
    const char* name;
    std::uint16_t level;
  };
  const Magic kMagics[] = {{SM_HAVEMAGIC, 0, 1, "Fire", 150},      {SM_HAVEMAGIC, 1, 2, "Ice", 75},
                           {SM_HAVEMAGIC, 2, 3, "Poison", 20},     {SM_HAVEMAGIC2, 0, 4, "Fist", 300},
                           {SM_HAVEMAGIC3, 0, 5, "Whirlwind", 0},  {SM_HAVEMAGIC4, 0, 6, "Iron Palm", 1250},
                           {SM_HAVEMAGIC5, 0, 7, "Sky Blade", 500}};
  std::vector<TSmHaveMagic> magics;
  // The magics come under five codes, so the whole stream is scanned and Parse picks them out.
  // This also checks the order across the pages.
  for (const auto& m : a.raw->received)
    if (const auto magic = TSmHaveMagic::Parse(m)) magics.push_back(*magic);
  ASSERT_EQ(magics.size(), std::size(kMagics));
  for (std::size_t i = 0; i < magics.size(); ++i) {
    SCOPED_TRACE(kMagics[i].name);
    EXPECT_EQ(magics[i].code, kMagics[i].code);
    EXPECT_EQ(magics[i].slot, kMagics[i].slot);
    EXPECT_EQ(magics[i].icon, kMagics[i].icon);
    EXPECT_EQ(magics[i].name, kMagics[i].name);
    EXPECT_EQ(magics[i].level, kMagics[i].level);
  }
  ASSERT_EQ(a.WithCode(SM_MAGICPOINT).size(), 1u);
  EXPECT_EQ(TSmMagicPoint::Parse(a.WithCode(SM_MAGICPOINT)[0])->points, 12);

  // F5 casts fire (table entry 0), F6 drinks from the potion slot (inventory slot 1).
  const auto keys = All<TSmHotkeys>(a, SM_HOTKEYS);
  ASSERT_EQ(keys.size(), 1u);
  // A key holds 0 for nothing, a bag slot plus 1, or 31 plus the entry on the first magic page.
  // Fire, entry 0, is therefore 31 and the potion in slot 1 is 2.
  EXPECT_EQ(keys[0].keys, (std::array<std::uint8_t, 8>{31, 2, 0, 0, 0, 0, 0, 0}));

  const auto values = All<TSmAttribValues>(a, SM_ATTRIBVALUES);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].light, 520);
  EXPECT_EQ(values[0].talent, 1500);
  EXPECT_EQ(values[0].virtue, 1000);
  EXPECT_EQ(values[0].head, 10000);
  EXPECT_EQ(values[0].leg, 10000);
  const auto base = All<TSmAttribBase>(a, SM_ATTRIBBASE);
  ASSERT_EQ(base.size(), 1u);
  EXPECT_EQ(base[0].age, 1600);
  EXPECT_EQ(base[0].energy, 500);
  EXPECT_EQ(base[0].energyMax, 1000u);
  EXPECT_EQ(base[0].life, 100);
  EXPECT_EQ(base[0].lifeMax, 100);
  const auto life = All<TSmLife>(a, SM_LIFE);
  ASSERT_EQ(life.size(), 1u);
  EXPECT_EQ(life[0].life, 100);
  ASSERT_EQ(a.WithCode(SM_USEDMAGICS).size(), 1u);
  // Four fields parted by commas; the last two are empty because no art of those kinds is in use.
  EXPECT_EQ(TSmText::Parse(a.WithCode(SM_USEDMAGICS)[0])->text, "Fire,Fist,,");
  EXPECT_TRUE(Realm().Consistent());
}

// The messages sent on entering are counted first, and the later ones are found by their offset
// from that number.
TEST_F(Bags, AMoveInTheBagAnswersBothSlots) {
  Start(WorldOptions());
  WorldPlayer& a = Enter("alice", "Alpha");
  const std::size_t entered = a.WithCode(SM_HAVEITEM).size();

  // Onto an empty slot the sword moves; onto the potion the two change places.
  ASSERT_TRUE(Answered(a, BuildDrop(DropOf(1, 1, 0, 10)), SM_HAVEITEM, 2));
  auto slots = All<TSmHaveItem>(a, SM_HAVEITEM);
  ASSERT_EQ(slots.size(), entered + 2);
  // The source slot is answered first, then the destination. An emptied slot is sent with no name
  // and image 0.
  EXPECT_EQ(slots[entered].slot, 0);
  EXPECT_EQ(slots[entered].name, "");
  EXPECT_EQ(slots[entered].image, 0);
  EXPECT_EQ(slots[entered + 1].slot, 10);
  EXPECT_EQ(slots[entered + 1].name, "Sword");

  ASSERT_TRUE(Answered(a, BuildDrop(DropOf(1, 1, 10, 1)), SM_HAVEITEM, 2));
  slots = All<TSmHaveItem>(a, SM_HAVEITEM);
  ASSERT_EQ(slots.size(), entered + 4);
  // The potion lands in slot 10, where the sword came from, with its count of 3 intact.
  EXPECT_EQ(slots[entered + 2].slot, 10);
  EXPECT_EQ(slots[entered + 2].name, "Potion");
  EXPECT_EQ(slots[entered + 2].count, 3);
  EXPECT_EQ(slots[entered + 3].slot, 1);
  EXPECT_EQ(slots[entered + 3].name, "Sword");
  // The realm's own bag is checked as well, since the messages could be right while the stored
  // state is not.
  const auto* b = Realm().Being(a.id);
  EXPECT_EQ(b->bag[10]->name, "Potion");
  EXPECT_EQ(b->bag[1]->name, "Sword");
  EXPECT_FALSE(b->bag[0]);

  // From an empty slot, or onto itself, nothing moves and nothing is sent.
  a.raw->Send(BuildDrop(DropOf(1, 1, 0, 5)));
  a.raw->Send(BuildDrop(DropOf(1, 1, 3, 3)));
  // There is no answer to wait for, so some time is let pass in which a wrong one could show up.
  RunFor(200);
  EXPECT_EQ(a.WithCode(SM_HAVEITEM).size(), entered + 4);
  EXPECT_EQ(Realm().Being(a.id)->Carried(), 4u);
  // Both requests name slots that exist, so they are not counted as malformed even though they do
  // nothing.
  EXPECT_EQ(server_->Connections()[0]->malformed, 0);
  EXPECT_TRUE(Realm().Consistent());
}

TEST_F(Bags, EquippingChangesTheFigureTheOtherSeesAndUnequippingTakesItBack) {
  Start(WorldOptions());
  WorldPlayer& a = Enter("alice", "Alpha");
  WorldPlayer& b = Enter("bob", "Bravo");
  const std::size_t wearBefore = a.WithCode(SM_WEARNAME).size();

  // The hat dropped on the character picture (wherever the pointer was) is worn as a helmet.
  ASSERT_TRUE(Answered(a, BuildDrop(DropOf(1, 2, 2, 0)), SM_WEARNAME));
  auto wear = All<TSmWearName>(a, SM_WEARNAME);
  EXPECT_EQ(wear.back().part, figures::kPartHelmet);
  EXPECT_EQ(wear.back().name, "Hat");
  // Two things are told to the wearer: the part that is now filled and the bag slot that is now
  // empty.
  const auto emptied = All<TSmHaveItem>(a, SM_HAVEITEM).back();
  EXPECT_EQ(emptied.slot, 2);
  EXPECT_EQ(emptied.name, "");
  // The other player's message may come later than the wearer's, so it is waited for separately.
  ASSERT_TRUE(RunUntil([&] { return LastFeatureOf(b, a.id).has_value(); }, 2000));
  auto seen = LastFeatureOf(b, a.id);
  EXPECT_EQ(Layer(seen->feature, figures::kPartHelmet), std::make_pair(1, 0));
  EXPECT_EQ(Layer(seen->feature, figures::kPartClothes), std::make_pair(1, 0)) << "the rest stays on";
  EXPECT_EQ(Layer(seen->feature, figures::kPartSword), std::make_pair(0, 0));
  EXPECT_EQ(seen->feature[0], figures::kKindHuman);
  ASSERT_TRUE(RunUntil([&] { return LastFeatureOf(a, a.id).has_value(); }, 2000));
  EXPECT_EQ(LastFeatureOf(a, a.id)->feature, seen->feature) << "the wearer sees itself changed too";

  // A double click on the sword puts it on as well.
  ASSERT_TRUE(Answered(a, BuildClick(ClickOf(1, 0), true), SM_WEARNAME));
  // The sword goes to its own part without the request naming one.
  EXPECT_EQ(All<TSmWearName>(a, SM_WEARNAME).back().part, figures::kPartSword);
  EXPECT_EQ(All<TSmWearName>(a, SM_WEARNAME).back().name, "Sword");
  ASSERT_TRUE(
      RunUntil([&] { return Layer(LastFeatureOf(b, a.id)->feature, figures::kPartSword).first == 1; }, 2000));

  // The helmet dragged from the picture onto slot 7 comes back into the bag there.
  ASSERT_TRUE(Answered(a, BuildDrop(DropOf(2, 1, figures::kPartHelmet, 7)), SM_WEARNAME));
  wear = All<TSmWearName>(a, SM_WEARNAME);
  EXPECT_EQ(wear.back().part, figures::kPartHelmet);
  EXPECT_EQ(wear.back().name, "");
  const auto back = All<TSmHaveItem>(a, SM_HAVEITEM).back();
  EXPECT_EQ(back.slot, 7);
  EXPECT_EQ(back.name, "Hat");
  EXPECT_EQ(back.image, figures::kHat);
  ASSERT_TRUE(RunUntil(
      [&] { return Layer(LastFeatureOf(b, a.id)->feature, figures::kPartHelmet).first == 0; }, 2000));
  // Taking off the helmet must leave the sword on: the feature describes the whole figure, not
  // just the changed part.
  EXPECT_EQ(Layer(LastFeatureOf(b, a.id)->feature, figures::kPartSword).first, 1);

  // The shirt dragged onto the filled slot 7 goes into the first free slot instead.
  ASSERT_TRUE(Answered(a, BuildDrop(DropOf(2, 1, figures::kPartClothes, 7)), SM_WEARNAME));
  // The sword left slot 0 when it was put on, which makes 0 the first free slot. Slot 2 is free as
  // well, since the hat moved to 7.
  EXPECT_EQ(All<TSmHaveItem>(a, SM_HAVEITEM).back().slot, 0);
  EXPECT_EQ(All<TSmHaveItem>(a, SM_HAVEITEM).back().name, "Shirt");
  // Four changes since the start: hat on, sword on, helmet off, shirt off.
  EXPECT_EQ(All<TSmWearName>(a, SM_WEARNAME).size(), wearBefore + 4);

  // A potion is not worn, and an empty part gives nothing back.
  const std::size_t features = b.WithCode(SM_FEATURE).size();
  a.raw->Send(BuildDrop(DropOf(1, 2, 1, 0)));
  a.raw->Send(BuildDrop(DropOf(2, 1, figures::kPartHelmet, 9)));
  RunFor(200);
  EXPECT_EQ(All<TSmWearName>(a, SM_WEARNAME).size(), wearBefore + 4);
  // The other player is not sent a figure when nothing about it changed.
  EXPECT_EQ(b.WithCode(SM_FEATURE).size(), features);
  EXPECT_EQ(Realm().Being(a.id)->bag[1]->name, "Potion");
  // Still four, but not the same four: the shirt has come in and the sword has gone out to be
  // worn.
  EXPECT_EQ(Realm().Being(a.id)->Carried(), 4u);
  EXPECT_TRUE(Realm().Consistent());
}

TEST_F(Bags, APotionHealsAWoundedPlayerOnly) {
  auto o = WorldOptions();
  o.realm.tickMs = 50;  // the slime strikes back quickly
  Start(o);
  WorldPlayer& a = Enter("alice", "Alpha");
  // Marks where the messages from entering end, so the scan further down starts after them.
  const std::size_t entered = a.raw->received.size();
  // At full life the potion stays in the bag.
  a.raw->Send(BuildClick(ClickOf(1, 1), true));
  RunFor(200);
  EXPECT_EQ(a.WithCode(SM_HAVEITEM).size(), 4u);
  // The one life message is from entering; a refused potion sends none.
  EXPECT_EQ(All<TSmLife>(a, SM_LIFE).size(), 1u);

  const tools::devserver::TDevBeing* slime = nullptr;
  for (const auto* m : Realm().Monsters())
    if (m->name == "Slime") slime = m;
  ASSERT_TRUE(slime);
  const auto home = slime->Cell();
  ASSERT_TRUE(WalkNextTo(a, home));
  ASSERT_TRUE(a.Request(BuildHit(tools::devserver::DirectionTo({a.x, a.y}, home), slime->show.id,
                                 static_cast<std::uint16_t>(home.x), static_cast<std::uint16_t>(home.y))));
  // At 30 or less, two potions give at most 90, so the third still finds a wounded player. From 40
  // the second would reach 100 and the third would be refused.
  ASSERT_TRUE(RunUntil([&] { return All<TSmLife>(a, SM_LIFE).back().life <= 30; }, 5000)) << "struck back";

  // Three potions, each 30 more life, told right after the slot; the last empties the slot.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Answered(a, BuildClick(ClickOf(1, 1), true), SM_HAVEITEM));
  const auto& got = a.raw->received;
  std::uint16_t life = 100;
  std::vector<std::int32_t> counts;
  for (std::size_t i = entered; i < got.size(); ++i) {
    // Follows the newest life told so far, as the slime may strike between two potions and the
    // expected value must start from there.
    if (const auto l = TSmLife::Parse(got[i])) life = l->life;
    const auto slot = TSmHaveItem::Parse(got[i]);
    if (!slot) continue;
    SCOPED_TRACE(counts.size());
    EXPECT_EQ(slot->slot, 1);
    counts.push_back(slot->count);
    // The life message must directly follow the slot message; the check keeps the next read inside
    // the list.
    ASSERT_LT(i + 1, got.size());
    const auto healed = TSmLife::Parse(got[i + 1]);
    ASSERT_TRUE(healed);
    // Capped at full life: 30 becomes 60, while 90 becomes 100 and not 120.
    EXPECT_EQ(healed->life, std::min(100, life + 30));
  }
  // The stack of three goes down by one each time, and the count of 0 is sent too, so the client
  // learns that the slot is empty.
  EXPECT_EQ(counts, (std::vector<std::int32_t>{2, 1, 0}));
  EXPECT_EQ(TSmHaveItem::Parse(a.WithCode(SM_HAVEITEM).back())->name, "");
  EXPECT_FALSE(Realm().Being(a.id)->bag[1]);
  EXPECT_TRUE(Realm().Consistent());
}

TEST_F(Bags, RequestsNamingNoSlotAreDroppedAndCountedOthersIgnored) {
  Start(WorldOptions());
  WorldPlayer& a = Enter("alice", "Alpha");
  WorldPlayer& b = Enter("bob", "Bravo");
  const std::size_t items = a.WithCode(SM_HAVEITEM).size(), features = b.WithCode(SM_FEATURE).size();
  // Keys run from 0 to 7, so 8 is one too far. Bindings are numbered through the 30 bag slots,
  // four pages of 30 and the last page of 25, which ends at 175, so 176 names nothing.
  TCmKeyBind noKey{8, 31}, noEntry{0, 176};
  const std::vector<Bytes> bad = {
      BuildDrop(DropOf(1, 1, 30, 0)),  // no slot 30
      BuildDrop(DropOf(1, 1, 0, 40)),
      BuildDrop(DropOf(1, 2, 99, 0)),
      BuildDrop(DropOf(1, 2, 2, 10)),  // the picture has parts 1 to 9 (0: none)
      BuildDrop(DropOf(2, 1, 0, 0)),   // no part 0 or 10
      BuildDrop(DropOf(2, 1, 10, 0)),
      BuildDrop(DropOf(2, 1, 2, 30)),
      BuildDrop(DropOf(1, 3, 30, 0)),
      BuildClick(ClickOf(1, 30), true),
      BuildClick(ClickOf(5, 30), true),  // magic pages hold 30 entries, the last one 25
      BuildClick(ClickOf(28, 25), true),
      noKey.Build(),
      noEntry.Build(),
      {CM_KEYBIND, 1},  // too short
      {CM_FKEY, 116},
  };
  // Sent together and then counted as a whole. Alice entered first, so hers is connection 0.
  for (const auto& m : bad) a.raw->Send(m);
  ASSERT_TRUE(
      RunUntil([&] { return server_->Connections()[0]->malformed == static_cast<int>(bad.size()); }, 2000));

  // Well-formed requests of windows and keys this world does not have are read and ignored.
  const std::vector<Bytes> other = {
      TCmBottomCmd{0}.Build(), TCmText{"open", CM_HELP}.Build(), BuildSkillWindow(),
      BuildFunctionKey(113),   BuildDrop(DropOf(7, 1, 0, 0)),    BuildClick(ClickOf(9, 0), true)};
  for (const auto& m : other) a.raw->Send(m);
  ASSERT_TRUE(
      RunUntil([&] { return server_->Connections()[0]->ignored == static_cast<int>(other.size()); }, 2000));
  // Leaves time for late effects before checking that the ignored requests did not also count as
  // malformed.
  RunFor(100);
  EXPECT_EQ(server_->Connections()[0]->malformed, static_cast<int>(bad.size()));
  EXPECT_FALSE(a.raw->closed);
  EXPECT_EQ(a.WithCode(SM_HAVEITEM).size(), items);
  // The one message is from entering: a refused binding is not answered with the keys.
  EXPECT_EQ(a.WithCode(SM_HOTKEYS).size(), 1u);
  EXPECT_EQ(b.WithCode(SM_FEATURE).size(), features);
  EXPECT_EQ(Realm().Being(a.id)->Carried(), 4u);
  // The count is kept per connection, so Bob's stays at 0.
  EXPECT_EQ(server_->Connections()[1]->malformed, 0);
  EXPECT_TRUE(Realm().Consistent());
}

TEST_F(Bags, KeyBindingsRoundTripAndABoundMagicCasts) {
  Start(WorldOptions());
  WorldPlayer& a = Enter("alice", "Alpha");
  WorldPlayer& b = Enter("bob", "Bravo");
  using Keys = std::array<std::uint8_t, 8>;
  // Holds all eight keys expected after the step, so a change to a key that was not named shows up
  // too.
  struct Case {
    const char* what;
    TCmKeyBind bind;
    Keys expected;
  };
  // The rows build on each other and on the keys given on entering, so their order matters.
  // Binding an art that already has a key clears the old one: fire moves to key 3 and key 0
  // becomes 0. Number 20 is bag slot 19, which is empty, and 40 is entry 9 of the first page,
  // which holds three arts.
  const Case kCases[] = {
      {"ice on F7", {2, 32}, {31, 2, 32, 0, 0, 0, 0, 0}},
      {"fire moves from F5 to F8", {3, 31}, {0, 2, 32, 31, 0, 0, 0, 0}},
      {"an empty bag slot binds nothing", {4, 20}, {0, 2, 32, 31, 0, 0, 0, 0}},
      {"a magic slot without an art binds nothing", {4, 40}, {0, 2, 32, 31, 0, 0, 0, 0}},
      {"the supreme art on F12", {7, 151}, {0, 2, 32, 31, 0, 0, 0, 151}},
      {"F6 cleared", {1, 0}, {0, 0, 32, 31, 0, 0, 0, 151}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The server sends the keys back even when it binds nothing, so this wait also works for the
    // refused rows.
    ASSERT_TRUE(Answered(a, c.bind.Build(), SM_HOTKEYS));
    EXPECT_EQ(All<TSmHotkeys>(a, SM_HOTKEYS).back().keys, c.expected);
    EXPECT_EQ(Realm().Being(a.id)->hotkeys, c.expected);
  }

  // F7 (ice) next to the slime: the spell flies at it and ice becomes the magic in use.
  const tools::devserver::TDevBeing* slime = nullptr;
  for (const auto* m : Realm().Monsters())
    if (m->name == "Slime") slime = m;
  ASSERT_TRUE(slime);
  ASSERT_TRUE(WalkNextTo(a, slime->Cell()));
  // Function keys arrive as key codes, with 116 for F5. 118 is F7, key 2, which now holds 32, the
  // ice art.
  ASSERT_TRUE(Answered(a, BuildFunctionKey(118), SM_USEDMAGICS));
  // The attack art in front is replaced and Fist stays as it was.
  EXPECT_EQ(TSmText::Parse(a.WithCode(SM_USEDMAGICS).back())->text, "Ice,Fist,,");
  ASSERT_TRUE(RunUntil([&] { return !b.WithCode(SM_MAGICFLY).empty(); }, 2000));
  const auto fly = TSmMagicFly::Parse(b.WithCode(SM_MAGICFLY)[0]);
  EXPECT_EQ(fly->attacker, a.id);
  EXPECT_EQ(fly->target, slime->show.id);
  EXPECT_EQ(fly->a, figures::kIceSpell);
  EXPECT_LT(Realm().Being(slime->show.id)->hp, Realm().Being(slime->show.id)->maxHp);
  ASSERT_TRUE(RunUntil([&] { return !a.WithCode(SM_EVENTTEXT).empty(); }, 2000));
  EXPECT_EQ(TSmText::Parse(a.WithCode(SM_EVENTTEXT).back())->text, "Ice") << "the art in use flashes";

  // An unbound key does nothing; the fire art double-clicked on its page casts again once
  // the spell's pace has passed.
  a.raw->Send(BuildFunctionKey(117));
  // Serves twice: it shows that the cleared F6 casts nothing, and it lets the pace of the ice
  // spell run out before the next cast.
  RunFor(Options().realm.castPaceMs + 50);
  EXPECT_EQ(b.WithCode(SM_MAGICFLY).size(), 1u);
  // Window 5 with slot 0 is the first entry of the first magic page, so fire works although F5 no
  // longer holds it.
  ASSERT_TRUE(Answered(a, BuildClick(ClickOf(5, 0), true), SM_USEDMAGICS));
  EXPECT_EQ(TSmText::Parse(a.WithCode(SM_USEDMAGICS).back())->text, "Fire,Fist,,");
  ASSERT_TRUE(RunUntil([&] { return b.WithCode(SM_MAGICFLY).size() == 2; }, 2000));
  EXPECT_EQ(TSmMagicFly::Parse(b.WithCode(SM_MAGICFLY)[1])->a, figures::kFireSpell);
  ASSERT_TRUE(RunUntil([&] { return a.WithCode(SM_EVENTTEXT).size() == 2; }, 2000));
  EXPECT_EQ(TSmText::Parse(a.WithCode(SM_EVENTTEXT).back())->text, "Fire");
  // Too soon after, poison is chosen but nothing flies and nothing flashes.
  ASSERT_TRUE(Answered(a, BuildClick(ClickOf(5, 2), true), SM_USEDMAGICS));
  // The choice is stored and answered even when the cast itself is held back by the pace.
  EXPECT_EQ(TSmText::Parse(a.WithCode(SM_USEDMAGICS).back())->text, "Poison,Fist,,");
  RunFor(100);
  // Still the two spells from before, ice and fire.
  EXPECT_EQ(b.WithCode(SM_MAGICFLY).size(), 2u);
  EXPECT_EQ(a.WithCode(SM_EVENTTEXT).size(), 2u);
  EXPECT_EQ(server_->Connections()[0]->malformed, 0);
  EXPECT_TRUE(Realm().Consistent());
}

}  // namespace
}  // namespace devtest
