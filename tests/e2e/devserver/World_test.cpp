// The devserver's world over loopback: walks checked against the map, the others and the
// pace; what one player does, another sees.
#include <gtest/gtest.h>

#include <map>

#include "tests/e2e/devserver/WorldFixture.h"

namespace devtest {
namespace {

using namespace client;
using tools::devserver::TCell;

// Drives one or two players through a running server and compares what they receive with what the
// realm holds. A test sets its options, calls Start, then Enter for each player; the order of
// entry gives the index in Connections(), so Alpha is 0 and Bravo 1. Requests go out through a
// player's gate or, where the gate would get in the way, straight through raw. RunUntil then waits
// for the message that proves the server has acted, and RunFor is used where no answer is
// expected.
class World : public WorldFixture {};

TEST_F(World, AWalkIntoABlockedOrOccupiedCellPutsTheWalkerBack) {
  auto o = WorldOptions();
  o.mapBytes = SmallMap();
  Start(o);
  WorldPlayer& a = Enter("alice", "Alpha");
  ASSERT_EQ(TCell(a.x, a.y), TCell(20, 20));
  // Direction 2 is one cell east and 6 one cell west; 0 and 4 are north and south, with y growing
  // southward.
  ASSERT_TRUE(Step(a, 2));
  EXPECT_EQ(TCell(a.x, a.y), TCell(21, 20));

  // (22, 20) is blocked on the map.
  EXPECT_FALSE(Step(a, 2));
  // Step returns false on a put-back too, but copies the cell from it, so the player's own idea of
  // its place stays right.
  EXPECT_EQ(a.MovesOf(a.id).back().code, SM_SETPOSITION);
  EXPECT_EQ(TCell(a.x, a.y), TCell(21, 20));

  // The start cell is free again, so the second player stands there; stepping onto it fails.
  WorldPlayer& b = Enter("bob", "Bravo");
  ASSERT_EQ(TCell(b.x, b.y), TCell(20, 20));
  EXPECT_FALSE(Step(a, 6));
  EXPECT_EQ(TCell(a.x, a.y), TCell(21, 20));
  // Bravo entered after Alpha's earlier steps, so an empty list here is about the step onto
  // Bravo's own cell.
  EXPECT_TRUE(b.MovesOf(a.id).empty()) << "others see no refused step";
  EXPECT_EQ(Realm().Being(a.id)->Cell(), TCell(21, 20));

  // The map's wall along column 25 holds too, read through the same reader as the client's.
  ASSERT_TRUE(Step(a, 3));
  ASSERT_TRUE(Step(a, 2));
  ASSERT_TRUE(Step(a, 2));
  ASSERT_EQ(TCell(a.x, a.y), TCell(24, 21));
  EXPECT_FALSE(Step(a, 2));
  // The three refusals are the blocked cell, Bravo's cell and the wall. They are counted apart
  // from bad walks, since each carried a proper counter and seal.
  EXPECT_EQ(server_->Connections()[0]->walksRefused, 3);
  EXPECT_EQ(server_->Connections()[0]->walksBad, 0);
  EXPECT_TRUE(Realm().Consistent());
}

TEST_F(World, ATurnChangesTheDirectionOnly) {
  Start(WorldOptions());
  WorldPlayer& a = Enter("alice", "Alpha");
  WorldPlayer& b = Enter("bob", "Bravo");
  ASSERT_TRUE(a.Request(BuildTurn(6)));
  // Waits on Bravo because Alpha gets no message for its own turn.
  ASSERT_TRUE(RunUntil([&] { return !b.MovesOf(a.id).empty(); }, 2000));
  const auto seen = b.MovesOf(a.id);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].code, SM_TURN);
  EXPECT_EQ(seen[0].direction, 6);
  EXPECT_EQ(TCell(seen[0].x, seen[0].y), TCell(a.x, a.y));
  EXPECT_EQ(Realm().Being(a.id)->Cell(), TCell(a.x, a.y));
  EXPECT_TRUE(a.MovesOf(a.id).empty()) << "the turner is not told its own turn";
}

TEST_F(World, AWalkFasterThanAStepTakesIsRefused) {
  Start(WorldOptions());
  WorldPlayer& a = Enter("alice", "Alpha");
  WorldPlayer& b = Enter("bob", "Bravo");
  const TCell start(a.x, a.y);
  // Walk and not Step, because Step ends with a pause that would let the pace pass.
  a.Walk(0);
  ASSERT_TRUE(RunUntil([&] { return a.MovesOf(a.id).size() == 1; }, 2000));
  // The gate lets it through (its tick moved on), but the server's clock says too soon.
  a.y = static_cast<std::uint16_t>(a.y - 1);
  // The request carries the cell the walker stands on, which is why y was moved by hand before it.
  a.Walk(0);
  ASSERT_TRUE(RunUntil([&] { return a.MovesOf(a.id).size() == 2; }, 2000));
  const auto back = a.MovesOf(a.id)[1];
  EXPECT_EQ(back.code, SM_SETPOSITION);
  // The put-back names the cell reached by the first step, not the one where the test began.
  EXPECT_EQ(TCell(back.x, back.y), TCell(start.x, start.y - 1));
  // Bravo was told of the good step and not of the refused one.
  EXPECT_EQ(b.MovesOf(a.id).size(), 1u);
  // Once the pace has passed the next step goes, its seal still in line with the counter.
  a.y = back.y;
  StepPause();
  EXPECT_TRUE(Step(a, 0));
  EXPECT_EQ(TCell(a.x, a.y), TCell(start.x, start.y - 2));
  // The first and third walks are good and the second is refused, while none is bad: a refusal
  // does not put the gate's counter out of step with the server's.
  EXPECT_EQ(server_->Connections()[0]->walksGood, 2);
  EXPECT_EQ(server_->Connections()[0]->walksRefused, 1);
  EXPECT_EQ(server_->Connections()[0]->walksBad, 0);
}

TEST_F(World, ASecondPlayerSeesTheFirstMoveSpeakAndWhisper) {
  Start(WorldOptions());
  WorldPlayer& a = Enter("alice", "Alpha");
  WorldPlayer& b = Enter("bob", "Bravo");
  ASSERT_FALSE(b.ShowsOf(a.id).empty()) << "the newcomer sees who is there";
  ASSERT_FALSE(a.ShowsOf(b.id).empty()) << "and is seen";
  ASSERT_TRUE(Step(a, 4));
  ASSERT_TRUE(RunUntil([&] { return !b.MovesOf(a.id).empty(); }, 2000));
  EXPECT_EQ(b.MovesOf(a.id)[0].code, SM_MOVE);
  EXPECT_EQ(TCell(b.MovesOf(a.id)[0].x, b.MovesOf(a.id)[0].y), TCell(a.x, a.y));

  ASSERT_TRUE(a.Request(BuildSay("hello")));
  ASSERT_TRUE(RunUntil([&] { return !b.WithCode(SM_SAYNEAR).empty(); }, 2000));
  const auto said = TSmSayNear::Parse(b.WithCode(SM_SAYNEAR)[0]);
  ASSERT_TRUE(said);
  EXPECT_EQ(said->id, a.id);
  EXPECT_EQ(said->text, "Alpha: hello");

  // Lets server time pass between the two lines; Request itself moves only the gate's tick.
  RunFor(300);
  ASSERT_TRUE(a.Request(BuildSay(std::string(tools::devserver::text::kWhisperWord) + " Bravo psst")));
  // The two copies travel on separate connections, so both have to be waited for.
  ASSERT_TRUE(
      RunUntil([&] { return !b.WithCode(SM_WHISPER).empty() && !a.WithCode(SM_WHISPER).empty(); }, 2000));
  // The listener's copy names the speaker, and the speaker's copy names the listener.
  EXPECT_EQ(TSmWhisper::Parse(b.WithCode(SM_WHISPER)[0])->line, "Alpha> psst");
  EXPECT_EQ(TSmWhisper::Parse(a.WithCode(SM_WHISPER)[0])->line, "Bravo\" psst");
  // The one line counted is the earlier hello.
  EXPECT_EQ(b.WithCode(SM_SAYNEAR).size(), 1u) << "a whisper is not said aloud";

  // Leaving: the others see the character go and its cell is free again.
  const TCell left(a.x, a.y);
  // The exit goes out raw, past the gate. Bravo's hide message then shows that the server has
  // handled it, so the realm can be asked.
  a.raw->Send(BuildExit());
  ASSERT_TRUE(RunUntil([&] { return b.Count(SM_HIDE, a.id) == 1; }, 2000));
  EXPECT_EQ(Realm().Being(a.id), nullptr);
  EXPECT_TRUE(Realm().Free(left));
}

TEST_F(World, AnItemPickedUpVanishesForTheOtherAndComesBackWhenDropped) {
  Start(WorldOptions());
  WorldPlayer& a = Enter("alice", "Alpha");
  WorldPlayer& b = Enter("bob", "Bravo");
  // Bravo's view supplies the item's id and cell; the same id is followed through the pickup and
  // the drop.
  std::optional<TSmItemShow> potion;
  for (const auto& m : b.WithCode(SM_ITEMSHOW))
    if (const auto item = TSmItemShow::Parse(m); item && item->name == "Potion") potion = item;
  ASSERT_TRUE(potion);
  // The bag holds what every newcomer carries; the pickup goes into the first free slot.
  const std::size_t carried = Realm().Being(a.id)->Carried();
  const std::size_t slotsSeen = a.WithCode(SM_HAVEITEM).size();
  // On entry each carried item came in one message, so slotsSeen is also the index of the next one
  // to arrive.
  ASSERT_EQ(slotsSeen, carried);
  TClickRequest click;
  click.id = potion->id;
  click.x = potion->x;
  click.y = potion->y;
  ASSERT_TRUE(a.Request(BuildClick(click, false)));
  ASSERT_TRUE(RunUntil([&] { return b.Count(SM_ITEMHIDE, potion->id) == 1; }, 2000));
  EXPECT_EQ(a.Count(SM_ITEMHIDE, potion->id), 1u);
  EXPECT_EQ(Realm().Items().count(potion->id), 0u);
  ASSERT_EQ(Realm().Being(a.id)->Carried(), carried + 1);
  ASSERT_EQ(a.WithCode(SM_HAVEITEM).size(), slotsSeen + 1);
  const auto slot = TSmHaveItem::Parse(a.WithCode(SM_HAVEITEM)[slotsSeen]);
  // Slots count from 0 and are filled without gaps: with three items in slots 0 to 2, the potion
  // would go to slot 3.
  EXPECT_EQ(slot->slot, carried);
  EXPECT_EQ(slot->name, "Potion");
  EXPECT_EQ(slot->count, 1);

  // Bob cannot pick up what is gone.
  ASSERT_TRUE(b.Request(BuildClick(click, false)));
  // Nothing tells Bravo that the click failed, so the test gives it time and then looks at the
  // bag. Both newcomers start with the same number of items, so carried serves for Bravo too.
  RunFor(100);
  EXPECT_EQ(Realm().Being(b.id)->Carried(), carried);

  TDropRequest drop;
  // The slot the potion went into, as the pickup showed.
  drop.sourceIndex = static_cast<std::uint16_t>(carried);
  drop.sourceKind = 1;
  drop.destinationKind = 3;
  // One cell east of Alpha, so that the item's new place can be told from the cell of the one who
  // dropped it.
  drop.targetX = static_cast<std::uint16_t>(a.x + 1);
  drop.targetY = a.y;
  ASSERT_TRUE(a.Request(BuildDrop(drop)));
  // Bravo saw the potion once on entry, so the second show is the drop, and the item has kept its
  // id.
  ASSERT_TRUE(RunUntil([&] { return b.Count(SM_ITEMSHOW, potion->id) == 2; }, 2000));
  std::optional<TSmItemShow> again;
  // Without a break the last match wins, which is the show after the drop.
  for (const auto& m : b.WithCode(SM_ITEMSHOW))
    if (const auto item = TSmItemShow::Parse(m); item && item->id == potion->id) again = item;
  EXPECT_EQ(TCell(again->x, again->y), TCell(a.x + 1, a.y));
  EXPECT_EQ(Realm().Being(a.id)->Carried(), carried);
  // One message for the pickup and one for the emptied slot.
  ASSERT_EQ(a.WithCode(SM_HAVEITEM).size(), slotsSeen + 2);
  const auto cleared = TSmHaveItem::Parse(a.WithCode(SM_HAVEITEM)[slotsSeen + 1]);
  EXPECT_EQ(cleared->slot, carried);
  EXPECT_EQ(cleared->name, "") << "the slot is cleared";
  // The slot is empty now: dropping from it again does nothing.
  RunFor(300);
  ASSERT_TRUE(a.Request(BuildDrop(drop)));
  RunFor(200);
  // Still the show on entry and the one for the first drop.
  EXPECT_EQ(b.Count(SM_ITEMSHOW, potion->id), 2u);
  EXPECT_TRUE(Realm().Consistent());
}

TEST_F(World, AMonsterFightsBackDiesAndComesBack) {
  auto o = WorldOptions();
  // Short times for the corpse and the return, so that the whole cycle fits into the waits below.
  o.realm.corpseMs = 400;
  o.realm.respawnMs = 2000;
  Start(o);
  WorldPlayer& a = Enter("alice", "Alpha");
  WorldPlayer& b = Enter("bob", "Bravo");
  const tools::devserver::TDevBeing* slime = nullptr;
  for (const auto* m : Realm().Monsters())
    if (m->name == "Slime") slime = m;
  ASSERT_TRUE(slime);
  // The id and the cell are copied before the fight, as later checks look the monster up again by
  // id and measure from its first cell.
  const std::uint32_t id = slime->show.id;
  const TCell home = slime->Cell();
  ASSERT_TRUE(WalkNextTo(a, home));

  // Read from what Bravo receives, so the death is also shown to reach a bystander. The third
  // feature byte is 3 for the dead monster and 0 again when it comes back.
  auto dead = [&] {
    for (const auto& m : b.WithCode(SM_FEATURE))
      if (const auto f = TSmFeature::Parse(m); f && f->id == id && f->feature[2] == 3) return true;
    return false;
  };
  int hits = 0;
  // The cap of 20 makes a monster that never dies fail the test rather than hang it.
  while (!dead() && hits < 20) {
    const TCell at(a.x, a.y);
    ASSERT_TRUE(a.Request(BuildHit(tools::devserver::DirectionTo(at, home), id,
                                   static_cast<std::uint16_t>(home.x), static_cast<std::uint16_t>(home.y))));
    ++hits;
    // Gives the server time to act on the hit, and the monster time to strike back.
    RunFor(250);
  }
  ASSERT_TRUE(dead()) << "after " << hits << " hits";
  EXPECT_GE(hits, 2);
  // At least two hits were needed, and Bravo must have seen at least two health bars for them.
  EXPECT_GE(b.Count(SM_HEALTHBAR, id), 2u);
  EXPECT_GE(a.Count(SM_HEALTHBAR, a.id), 1u) << "the monster hit back";
  EXPECT_GE(Realm().Being(a.id)->hp, 1);

  // A dead monster takes no more hits; it lies, goes and comes back whole at home.
  ASSERT_TRUE(RunUntil([&] { return b.Count(SM_HIDE, id) == 1; }, 2000));
  // The first show was on Bravo's entry, the second is the return, 2000 ms being well within the
  // wait.
  ASSERT_TRUE(RunUntil([&] { return b.ShowsOf(id).size() == 2; }, 4000));
  const auto back = b.ShowsOf(id).back();
  EXPECT_EQ(back.feature[2], 0);
  EXPECT_LE(tools::devserver::CellDistance(TCell(back.x, back.y), home), 1);
  EXPECT_EQ(Realm().Being(id)->hp, Realm().Being(id)->maxHp);
  EXPECT_TRUE(Realm().Consistent());
}

TEST_F(World, TheChestBreaksOpenAndASpellFliesAtAMonster) {
  Start(WorldOptions());
  WorldPlayer& a = Enter("alice", "Alpha");
  WorldPlayer& b = Enter("bob", "Bravo");
  const auto chest = Realm().Chest();
  ASSERT_NE(chest.id, 0u);
  ASSERT_TRUE(WalkNextTo(a, chest.cell));
  // Taken before the first blow, so that exactly one new item can be put down to the chest.
  const std::size_t itemsBefore = Realm().Items().size();
  // Ends as soon as Bravo is told of the change. Twenty blows at 250 ms bound the loop to about
  // five seconds.
  for (int i = 0; i < 20 && b.Count(SM_DYNOBJCHANGE, chest.id) == 0; ++i) {
    ASSERT_TRUE(a.Request(BuildHit(tools::devserver::DirectionTo(TCell(a.x, a.y), chest.cell), chest.id,
                                   static_cast<std::uint16_t>(chest.cell.x),
                                   static_cast<std::uint16_t>(chest.cell.y))));
    RunFor(250);
  }
  ASSERT_EQ(b.Count(SM_DYNOBJCHANGE, chest.id), 1u);
  const auto open = TSmDynObjChange::Parse(b.WithCode(SM_DYNOBJCHANGE)[0]);
  EXPECT_EQ(open->secondFrame, tools::devserver::figures::kChestLastFrame);
  EXPECT_GE(b.Count(SM_HEALTHBAR, chest.id), 1u);
  EXPECT_EQ(Realm().Items().size(), itemsBefore + 1) << "the treasure lies beside it";

  const auto monsters = Realm().Monsters();
  ASSERT_FALSE(monsters.empty());
  const auto* target = monsters[0];
  // The chest may have led Alpha away from the monster, so it walks up to it before casting.
  ASSERT_TRUE(WalkNextTo(a, target->Cell()));
  TClickRequest click;
  click.code = CM_DBLCLICK;
  click.id = target->show.id;
  click.x = static_cast<std::uint16_t>(target->Cell().x);
  click.y = static_cast<std::uint16_t>(target->Cell().y);
  ASSERT_TRUE(a.Request(BuildClick(click, true)));
  // Seen by Bravo, so the flight is announced to others and not just to the caster.
  ASSERT_TRUE(RunUntil([&] { return !b.WithCode(SM_MAGICFLY).empty(); }, 2000));
  const auto fly = TSmMagicFly::Parse(b.WithCode(SM_MAGICFLY)[0]);
  EXPECT_EQ(fly->attacker, a.id);
  EXPECT_EQ(fly->target, target->show.id);
  EXPECT_EQ(fly->a, tools::devserver::figures::kFireSpell);
  // The spell did harm in the realm and was not only shown.
  EXPECT_LT(Realm().Being(target->show.id)->hp, Realm().Being(target->show.id)->maxHp);
}

TEST_F(World, WanderingMonstersStayNearHome) {
  auto o = WorldOptions();
  o.realm.monstersWander = true;
  Start(o);
  WorldPlayer& a = Enter("alice", "Alpha");
  // The cells held just after Alpha's entry stand in for the homes that later moves are measured
  // from.
  std::map<std::uint32_t, TCell> homes;
  for (const auto* m : Realm().Monsters()) homes[m->show.id] = m->Cell();
  ASSERT_FALSE(homes.empty());
  auto moved = [&] {
    for (const auto& [id, home] : homes)
      if (!a.MovesOf(id).empty()) return true;
    return false;
  };
  // Waits for a first move, since without one the checks below would pass on monsters that never
  // left.
  ASSERT_TRUE(RunUntil(moved, 20000));
  RunFor(5000);
  for (const auto& [id, home] : homes) {
    for (const auto& mv : a.MovesOf(id)) {
      // Wandering shows up as plain moves, with no turns or put-backs among them.
      EXPECT_EQ(mv.code, SM_MOVE);
      EXPECT_LE(tools::devserver::CellDistance(TCell(mv.x, mv.y), home), 6);
    }
    // The last move Alpha saw must match the realm's cell, and a monster with no move seen must
    // still stand where it was.
    EXPECT_EQ(Realm().Being(id)->Cell(),
              a.MovesOf(id).empty() ? home : TCell(a.MovesOf(id).back().x, a.MovesOf(id).back().y));
  }
  EXPECT_TRUE(Realm().Consistent());
}

TEST_F(World, TheTownsmanSpeaksMusicPlaysAndSoundsComeNowAndThen) {
  auto o = WorldOptions();
  // Replaces the fixture's gap of 1,000,000 ms, which keeps speech and sounds out of the other
  // tests.
  o.realm.speechGapMs = 3000;
  o.realm.ambienceGapMs = 4000;
  Start(o);
  WorldPlayer& a = Enter("alice", "Alpha");
  // Music arrives once, with the entry into the world.
  ASSERT_EQ(a.WithCode(SM_MUSIC).size(), 1u);
  EXPECT_EQ(TSmMusic::Parse(a.WithCode(SM_MUSIC)[0])->name, tools::devserver::figures::kMusic);
  ASSERT_TRUE(RunUntil([&] { return !a.WithCode(SM_SAYNEAR).empty(); }, 5000));
  const auto said = TSmSayNear::Parse(a.WithCode(SM_SAYNEAR)[0]);
  ASSERT_TRUE(said);
  ASSERT_EQ(a.ShowsOf(said->id).size(), 1u) << "the speaker is someone the player sees";
  // rfind from position 0 tests for a prefix: the line must begin with the speaker's name.
  EXPECT_EQ(said->text.rfind(std::string(tools::devserver::text::kNpcName) + ": ", 0), 0u);
  ASSERT_TRUE(RunUntil([&] { return !a.WithCode(SM_SOUND).empty(); }, 5000));
  EXPECT_EQ(TSmSound::Parse(a.WithCode(SM_SOUND)[0])->name, tools::devserver::figures::kHitSound);
  RunFor(3000);
  // If the first line comes at 3000 ms and the sound at 4000, the run ends at 7000: the second
  // line came at 6000 and a third is not due before 9000.
  EXPECT_EQ(a.WithCode(SM_SAYNEAR).size(), 2u) << "once per gap";
}

TEST_F(World, PrintScreenIsAnsweredWithTheCaptureOrder) {
  Start(WorldOptions());
  WorldPlayer& a = Enter("alice", "Alpha");
  ASSERT_TRUE(a.Request(BuildCaptureNotice()));
  ASSERT_TRUE(RunUntil([&] { return !a.WithCode(SM_CAPTURE).empty(); }, 2000));
  const auto order = TSmText::Parse(a.WithCode(SM_CAPTURE)[0]);
  ASSERT_TRUE(order.has_value());
  // Only the beginning is fixed; what follows is not compared.
  EXPECT_EQ(order->text.rfind("devserver: Alpha at ", 0), 0u);
}

TEST_F(World, AWhisperToNobodyComesBackAsANotice) {
  Start(WorldOptions());
  WorldPlayer& a = Enter("alice", "Alpha");
  ASSERT_TRUE(a.Request(BuildSay(std::string(tools::devserver::text::kWhisperWord) + " Nobody hi")));
  ASSERT_TRUE(RunUntil([&] { return !a.WithCode(SM_SAY).empty(); }, 2000));
  // The notice comes as its own kind of message, and the two checks below show that the failed
  // whisper was neither echoed nor said aloud.
  EXPECT_EQ(TSmSay::Parse(a.WithCode(SM_SAY).back())->text, tools::devserver::text::kNobodyThere);
  EXPECT_TRUE(a.WithCode(SM_WHISPER).empty());
  EXPECT_TRUE(a.WithCode(SM_SAYNEAR).empty());
}

TEST_F(World, MalformedRequestsAreDroppedAndCounted) {
  Start(WorldOptions());
  WorldPlayer& a = Enter("alice", "Alpha");
  WorldPlayer& b = Enter("bob", "Bravo");
  const std::vector<Bytes> bad = {
      {CM_WALK, 2, 0, 20},                   // too short for its cell and seal
      {CM_TURN, 9, 0},                       // no such direction
      {CM_SAY, 0x10, 0x00, 'h', 'i'},        // the text runs past the message
      {CM_HIT, 1, 0, 0, 0},                  // too short
      {CM_CLICK, 3},                         // too short
      {CM_DROP, 1, 3, 0, 0, 0, 0, 0, 0, 0},  // too short
  };
  // Sent raw, so the gate's walk counter does not move for the malformed walk among them.
  for (const auto& m : bad) a.raw->Send(m);
  // All six must be counted, so none was taken for a valid request, and the caller is not closed
  // for them.
  ASSERT_TRUE(
      RunUntil([&] { return server_->Connections()[0]->malformed == static_cast<int>(bad.size()); }, 2000));
  EXPECT_FALSE(a.raw->closed);
  EXPECT_TRUE(b.MovesOf(a.id).empty());
  EXPECT_TRUE(b.WithCode(SM_SAYNEAR).empty());
  // A good walk after them still carries the counter the server expects.
  EXPECT_TRUE(Step(a, 4));
  EXPECT_EQ(server_->Connections()[0]->walksGood, 1);
  EXPECT_EQ(server_->Connections()[0]->walksBad, 0);
  // The count belongs to the connection that sent them; Bravo's stays at zero.
  EXPECT_EQ(server_->Connections()[1]->malformed, 0);
  EXPECT_TRUE(Realm().Consistent());
}

}  // namespace
}  // namespace devtest
