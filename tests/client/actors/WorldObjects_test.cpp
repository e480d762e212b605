/*
 * Checks how the character list treats ground objects, items, automatic pickup and spells, without
 * drawing a scene. A test adds things to the list of an ActorWorld, moves w.tick forward by hand
 * and passes it to Update, then reads the state through the pointers the list returned. Pickup
 * runs on a separate millisecond clock and is judged by the bytes it sends. Removed objects and
 * items leave their slot for the next one added, so an old pointer can come to mean something new.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "client/net/uRequests.h"
#include "tests/client/actors/ActorFixtures.h"

namespace {

using namespace actor_test;

// An object blocks its own cell and the cells at its shape's offsets: from 20,20 the offsets 1,0
// and -1,1 give 21,20 and 19,21. The same shape under 10016 blocks nothing, as that number ends in
// 6.
TEST(WorldObjects, OnlyEveryTenthIdentifierFromFiveIsDrawnAndBlocks) {
  ActorWorld w;
  client::TObjectShape shape;
  shape.Count = 2;
  shape.X = {1, -1, 5}, shape.Y = {0, 1, 5};  // the third offset is past the count
  w.list->AddObject(10015, "gate", shape, 0, 0, 0, 1, 20, 20);
  w.list->AddObject(10016, "trap", shape, 0, 0, 0, 1, 30, 30);
  struct Case {
    int x, y;
    bool free;
  } cases[] = {{20, 20, false}, {21, 20, false}, {19, 21, false}, {25, 25, true},
               {22, 20, true},  {30, 30, true},  {31, 30, true},  {29, 31, true}};
  for (const Case& c : cases) EXPECT_EQ(w.list->IsCellFree(c.x, c.y), c.free) << c.x << "," << c.y;
  EXPECT_TRUE(w.list->FindObject(10015)->IsDrawn());
  EXPECT_FALSE(w.list->FindObject(10016)->IsDrawn());
  EXPECT_FALSE(client::TDynamicObject(*w.effects).IsDrawn());  // id 0: -10000 mod 10 is 0
}

// A dead character still blocks its cell. Of the items only the standing kind does, and removing
// it frees the cell at once.
TEST(WorldObjects, CellsBlockedByCharactersAndStandingItems) {
  ActorWorld w;
  w.list->AddChar(1, "a", 0, ActorWorld::Feature(1, client::StateDead), 3, 4, 0);
  w.list->AddItem(5, "rock", client::ItemKindStanding, 1, 0, 6, 6);
  w.list->AddItem(6, "coin", 1, 1, 0, 7, 7);
  EXPECT_FALSE(w.list->IsCellFree(3, 4));
  EXPECT_FALSE(w.list->IsCellFree(6, 6));
  EXPECT_TRUE(w.list->IsCellFree(7, 7));
  w.list->RemoveItem(5);
  EXPECT_TRUE(w.list->IsCellFree(6, 6));
}

TEST(WorldObjects, ModeZeroPlaysOnceAndHoldsModeOneLoops) {
  ActorWorld w;
  w.Write("x1.nvz", Numbered(10, 4, 4, 50));
  client::TDynamicObject* once = w.list->AddObject(10005, "door", {}, 0, 6, 3, 1, 1, 1);
  // The scripted random answer 7 lies past the last image, 6, so the loop's first step wraps round
  // to 3.
  w.script = {7};
  client::TDynamicObject* loop = w.list->AddObject(10025, "fire", {}, 1, 6, 3, 1, 2, 2);
  EXPECT_EQ(w.asked.back(), 8);  // 0 ... first + 4
  EXPECT_EQ(loop->CurrentImage, 7);
  std::vector<int> shownOnce, shownLoop;
  for (int step = 0; step < 8; ++step) {
    w.tick += 16;
    w.list->Update(w.tick);
    shownOnce.push_back(once->Picture ? once->Picture->Pixel(0, 0) - 50 : -1);
    shownLoop.push_back(loop->Picture ? loop->Picture->Pixel(0, 0) - 50 : -1);
    // Looks 15 units ahead without moving w.tick, so the next pass is again 16 units after the
    // last step.
    w.list->Update(w.tick + 15);  // not more than 15 units: no step
  }
  EXPECT_EQ(shownOnce, (std::vector<int>{3, 4, 5, 6, 6, 6, 6, 6}));
  EXPECT_EQ(shownLoop, (std::vector<int>{3, 4, 5, 6, 3, 4, 5, 6}));
  // New frame settings leave the position alone: it stays at 7, one past the last image shown.
  w.list->SetObjectFrames(10005, 1, 0, 1);
  EXPECT_EQ(once->CurrentImage, 7);
  w.list->RemoveObject(10005);
  EXPECT_EQ(once->Id, 0);
  EXPECT_EQ(w.list->AddObject(1, "", {}, 2, 0, 0, 1, 0, 0), once);
}

TEST(WorldObjects, ItemPictureIsTheDyedIconTrimmed) {
  ActorWorld w;
  client::TItemClass* plain = w.list->AddItem(1, "a", 1, 3, 0, 2, 2);
  ASSERT_NE(plain->Picture, nullptr);
  EXPECT_EQ(plain->Picture->Width(), 8);
  EXPECT_EQ(plain->Picture->Px, 66);
  EXPECT_EQ(plain->Left(), 2 * 32 + 16 - 4);
  client::TItemClass* odd = w.list->AddItem(2, "b", 1, 3, 300, 2, 2);
  EXPECT_EQ(odd->Picture->Pixel(1, 1), plain->Picture->Pixel(1, 1));  // 300 counts as no dye
  // An icon number without a picture still adds the item, so Picture can be null and has to be
  // checked before use.
  EXPECT_EQ(w.list->AddItem(3, "c", 1, 500, 0, 2, 2)->Picture, nullptr);
  w.list->RemoveItem(1);
  EXPECT_EQ(w.list->Items()[0]->Kind, client::ItemKindRemoved);
  EXPECT_EQ(w.list->AddItem(4, "d", 1, 3, 0, 2, 2), plain);
}

// The callbacks read now and fill sent through this, so a test moves the clock by changing now
// alone. The player stands at 10,10, from which the distances are measured.
class Pickup : public ::testing::Test {
 protected:
  Pickup() {
    w.list->State.PlayerId = 1;
    w.list->AddChar(1, "me", 0, ActorWorld::Feature(1), 10, 10, 0);
    options.Names = {" Gold "};
    options.RealClock = [this] { return now; };
    options.Send = [this](const std::vector<std::uint8_t>& b) { sent.push_back(b); };
  }
  ActorWorld w;
  client::TPickupOptions options;
  std::int64_t now = 100000;
  std::vector<std::vector<std::uint8_t>> sent;
};

TEST_F(Pickup, TakesListedItemsNearbyButNeverPicture69) {
  w.list->AddItem(5, "Gold: 10", client::ItemKindRemoved, 69, 0, 11, 11);
  w.list->AddItem(6, "Gold", client::ItemKindRemoved, 3, 0, 14, 10);  // 4 cells away
  w.list->AddItem(7, "Gold ", 1, 3, 0, 10, 11);                       // not of the kind
  // Three cells away on both axes is still within reach. The name counts up to the colon: " Gold
  // :3" gives the listed " Gold ".
  w.list->AddItem(8, " Gold :3", client::ItemKindRemoved, 3, 0, 13, 7);
  EXPECT_TRUE(w.list->AutoPickup(options));
  ASSERT_EQ(sent.size(), 1u);
  client::TClickRequest want;
  want.id = 8;
  EXPECT_EQ(sent[0], client::BuildClick(want, false));
  // 500 ms, 300 longer after a request.
  now += 799;
  EXPECT_FALSE(w.list->AutoPickup(options));
  // This completes the 800 ms; the refused call at 799 did not start the wait again.
  now += 1;
  EXPECT_TRUE(w.list->AutoPickup(options));
  w.list->RemoveItem(8);
  now += 800;
  EXPECT_FALSE(w.list->AutoPickup(options));
  // The search that found nothing started a new wait, but one of 500 ms without the extra 300, so
  // one more millisecond is needed.
  now += 499;
  // Exclusive turns the list round: Sword is taken because it is not listed.
  options.Exclusive = true;
  w.list->AddItem(9, "Sword", client::ItemKindRemoved, 3, 0, 9, 9);
  EXPECT_FALSE(w.list->AutoPickup(options));
  now += 1;
  EXPECT_TRUE(w.list->AutoPickup(options));
  EXPECT_EQ(sent.size(), 3u);
}

TEST_F(Pickup, NothingWhileThePlayerIsDead) {
  w.list->AddItem(8, "Gold", client::ItemKindRemoved, 3, 0, 10, 10);
  w.list->FindChar(1)->SetFeature(ActorWorld::Feature(1, client::StateDead));
  EXPECT_FALSE(w.list->AutoPickup(options));
  EXPECT_TRUE(sent.empty());
}

class Spells : public ::testing::Test {
 protected:
  // The target cell lies ten cells to the right whatever the angle, so a spell at another angle
  // does not head for it.
  client::TMagicStart Start(int aAngle, int aSpeed, std::uint8_t aMode = 0) {
    client::TMagicStart s;
    s.CasterId = 1, s.TargetId = 2, s.Angle = aAngle, s.Speed = aSpeed;
    s.CasterCellX = 10, s.CasterCellY = 10, s.TargetCellX = 20, s.TargetCellY = 10;
    s.PictureNumber = 3, s.SpellMode = aMode;
    return s;
  }
  // Into flight: casting ends after more than 6 steps of 7 units.
  void Launch(client::TMovingMagicClass& m) {
    // Seven steps of 7 units make 49. The ASSERT below leaves only this helper, not the test that
    // called it.
    w.tick += 49;
    w.list->Update(w.tick);
    ASSERT_EQ(m.State, client::MagicFlying);
  }
  ActorWorld w;
};

TEST_F(Spells, AngleNinetySpeedFifteenMovesTwentyFivePixels) {
  client::TMovingMagicClass* m = w.list->AddMagic(Start(90, 15), w.tick);
  EXPECT_EQ(m->Direction, 2);
  EXPECT_EQ(m->X, 10 * 32 + 16);
  EXPECT_EQ(m->Y, 10 * 24 - 12);
  Launch(*m);
  const int x = m->X, y = m->Y;
  // At the rate checked below, 15 / 3 pixels a unit, 9 units would give 45 pixels; the 25 expected
  // are worth 5 units, so a long gap is not made up in full.
  w.tick += 9;
  w.list->Update(w.tick);
  EXPECT_EQ(m->X - x, 25);
  EXPECT_EQ(m->Y, y);
  w.tick += 2;
  w.list->Update(w.tick);
  EXPECT_EQ(m->X - x, 35);  // round(15 * 2 / 3)
}

TEST_F(Spells, AnUnreachableTargetGivesUpAfterThirtySteps) {
  client::TMovingMagicClass* m = w.list->AddMagic(Start(0, 1), w.tick);
  m->SetHitEffect(4, 0);
  Launch(*m);
  int steps = 0;
  // The bound of 100 ends the loop even if the spell never gives up.
  while (m->State == client::MagicFlying && steps < 100) {
    ++w.tick;
    w.list->Update(w.tick);
    ++steps;
  }
  EXPECT_EQ(steps, 30);
  EXPECT_EQ(m->State, client::MagicArrived);
  for (int i = 0; i < 20 && !w.list->Magics().empty(); ++i) w.list->Update(w.tick += 10);
  EXPECT_TRUE(w.list->Magics().empty());
}

TEST_F(Spells, HomingReachesTheTargetAndGivesItsHitEffect) {
  w.list->AddChar(1, "caster", 0, ActorWorld::Feature(1), 10, 10, 0);
  client::TCharClass* target = w.list->AddChar(2, "target", 0, ActorWorld::Feature(1), 14, 6, 0);
  w.list->Update(w.tick);
  client::TMovingMagicClass* m = w.list->AddMagic(Start(180, 12), w.tick);  // aimed away
  m->SetHitEffect(4, 1);
  Launch(*m);
  for (int i = 0; i < 30 && m->State == client::MagicFlying; ++i) w.list->Update(w.tick += 5);
  EXPECT_EQ(m->State, client::MagicArrived);
  EXPECT_EQ(m->X, target->PixelX);
  EXPECT_EQ(m->Y, target->PixelY);
  // The effect set as 4 reads back as 5, and the 1 given with it lands in byte 48. It stays in the
  // record here because no scene runs to start it.
  EXPECT_EQ(target->Feature.AttachedEffect(), 5);
  EXPECT_EQ(target->Feature.Bytes[48], 1);
}

TEST_F(Spells, SparklingSpellsLeaveSevenSparkles) {
  w.list->AddMagic(Start(90, 15, 1), w.tick);
  for (int i = 0; i < 12; ++i) w.list->Update(w.tick += 1);
  ASSERT_EQ(w.list->Magics().size(), 8u);
  // Index 0 is the spell itself. The sparkles have mode 0 and no trail left, so they shed no
  // sparkles of their own.
  for (std::size_t i = 1; i < 8; ++i) {
    const auto& s = *w.list->Magics()[i];
    EXPECT_EQ(s.SpellMode, 0);
    EXPECT_EQ(s.TrailLeft, 0);
    EXPECT_EQ(s.PictureNumber, 3);
  }
}

// Angles run clockwise from straight up, with y growing downwards: 10,0 is 90 and 0,10 is 180.
// Each direction is centred on a multiple of 45, so 359 must wrap to direction 0 instead of giving
// 7.
TEST(SpellAngles, AnglesAndDirections) {
  struct Case {
    int xa, ya, xb, yb, angle, direction;
  } cases[] = {{0, 0, 0, -10, 0, 0},    {0, 0, 10, 0, 90, 2},   {0, 0, 0, 10, 180, 4},
               {0, 0, -10, 0, 270, 6},  {0, 0, 10, -10, 45, 1}, {0, 0, -10, -10, 315, 7},
               {0, 0, -1, -100, 359, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(client::AngleBetween(c.xa, c.ya, c.xb, c.yb), c.angle) << c.xb << "," << c.yb;
    EXPECT_EQ(client::DirectionOfAngle(c.angle), c.direction) << c.angle;
  }
}

}  // namespace
