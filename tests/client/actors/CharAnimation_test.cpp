/*
 * Drives one character at a time through moves, actions, feature changes and clock steps and
 * checks which animation record, frame, cell and pixel position result. Each test first puts the
 * records it needs into the fixture's table, then adds characters to the list and passes times by
 * hand as offsets from w.tick, so no real clock is involved. Moves and actions look their record
 * up at the call, so the table has to be filled before them. Updates through the character touch
 * that object alone, while updates through the list also settle deferred cell commits and the
 * probe block.
 */
#include <gtest/gtest.h>

#include "tests/client/actors/ActorFixtures.h"

namespace {

using namespace actor_test;
using client::TCharClass;

class CharAnimation : public ::testing::Test {
 protected:
  // The defaults matter to the callers: id 7 is the one the loops remove again, and cell 10,10
  // with direction 2 is the start from which the expected cells and pixels are worked out.
  TCharClass* Add(std::uint8_t aKind, std::uint8_t aState = 0, std::int32_t aId = 7) {
    return w.list->AddChar(aId, "name", 0, ActorWorld::Feature(aKind, aState), 10, 10, 2);
  }
  ActorWorld w;
};

TEST_F(CharAnimation, MoveTakesTheStanceByKindAndState) {
  // For kind 1 the state is added to action 20, so state 5 gives 25. Kinds 3 and 4 stay at 20 in
  // state 1 but take 23 in state 3.
  struct Case {
    std::uint8_t kind, state;
    int want;
  } cases[] = {{1, 0, 20}, {1, 1, 21}, {1, 5, 25}, {3, 1, 20}, {3, 3, 23}, {4, 1, 20}, {4, 3, 23}};
  // Every action from 20 to 25 gets a record, so a wrong choice shows up as a wrong action number
  // and not as a missing record.
  for (int a = 20; a <= 25; ++a) w.Table().Records.push_back(Rec(a, 2, {a * 10}, 5));
  for (const Case& c : cases) {
    TCharClass* ch = Add(c.kind, c.state);
    ch->Move(2, 11, 10);
    ASSERT_NE(ch->Record, nullptr) << int(c.kind) << "/" << int(c.state);
    EXPECT_EQ(ch->Record->Action, c.want) << int(c.kind) << "/" << int(c.state);
    EXPECT_EQ(ch->ActionKind, client::KindMoving);
    w.list->RemoveChar(7);
  }
}

TEST_F(CharAnimation, EachFrameShowsOneUnitLongerThanItsTimeThenIdles) {
  // The four frames have a time of 5 and x offsets that shrink to 0, so the character starts
  // behind its new cell and ends on it.
  w.Table().Records.push_back(Rec(20, 2, {1, 2, 3, 4}, 5, {-24, -16, -8, 0}, {0, 0, 0, 0}));
  w.Table().Records.push_back(Rec(10, 2, {9}, 50));
  TCharClass* ch = Add(1);
  ch->Move(2, 11, 10);
  const std::int32_t start = w.tick;
  ch->LastIdleVariation = start;  // no idle variation due
  std::vector<int> frames;
  for (std::int32_t t = start; t <= start + 24; ++t) {
    ch->Update(t);
    ASSERT_NE(ch->Record, nullptr) << "t+" << t - start;
    // Both outcomes share one list: a frame number while action 20 runs, and the negated action
    // once another record has taken over, so the turn record 10 appears as -10.
    frames.push_back(ch->Record->Action == 20 ? ch->FrameNumber : -ch->Record->Action);
  }
  // 0..5 frame 1, 6..11 frame 2, 12..17 frame 3, 18..23 frame 4, then the turn record.
  for (int t = 0; t <= 24; ++t) {
    // A frame with time 5 is left only when more than 5 units have passed, which makes 6 units per
    // frame: t = 5 gives 1, t = 6 gives 2, t = 23 gives 4.
    const int want = t < 24 ? 1 + t / 6 : -10;
    EXPECT_EQ(frames[static_cast<std::size_t>(t)], want) << "t+" << t;
  }
  EXPECT_EQ(ch->ActionKind, client::KindIdle);
  EXPECT_EQ(ch->CellX, 11);
}

TEST_F(CharAnimation, PositionComesFromTheNewCellAndTheFrameOffsets) {
  w.Table().Records.push_back(Rec(20, 2, {1, 2}, 5, {-24, -8}, {3, 1}));
  TCharClass* ch = Add(1);
  ch->Move(2, 11, 10);
  ch->Update(w.tick);
  // The cell is already 11 although the walk has just begun: 11 * 32 + 16 is 368, and the frame
  // offset of -24 puts the character at 344.
  EXPECT_EQ(ch->PixelX, 11 * 32 + 16 - 24);
  EXPECT_EQ(ch->PixelY, 10 * 24 - 12 + 3);
  ch->KnockBack(8, -6);
  ch->Update(w.tick + 6);  // frame 2 with the whole knock: halving waits for more than 10 units
  EXPECT_EQ(ch->PixelX, 11 * 32 + 16 - 8 + 8);
  EXPECT_EQ(ch->PixelY, 10 * 24 - 12 + 1 - 6);
  ch->Update(w.tick + 11);
  // At 11 units the knock is halved once, from 8 to 4 and from -6 to -3.
  EXPECT_EQ(ch->KnockX, 4);
  EXPECT_EQ(ch->KnockY, -3);
}

TEST_F(CharAnimation, HeldHitClearsWhenATurnRecordIsLookedUp) {
  w.Table().Records.push_back(Rec(51, 2, {1, 2}, 5));
  w.Table().Records.push_back(Rec(10, 2, {9}, 5));
  w.Table().Records.push_back(Rec(10, 4, {9}, 5));
  TCharClass* ch = Add(1);
  ch->DoAction(51);
  EXPECT_TRUE(ch->HoldLastFrame);
  EXPECT_EQ(ch->ActionKind, client::KindAction);
  ch->Update(w.tick + 6);
  EXPECT_TRUE(ch->HoldLastFrame);
  ch->TurnInPlace(4);
  EXPECT_FALSE(ch->HoldLastFrame);
  ch->DoAction(51);
  ch->Update(w.tick + 6);
  ch->Update(w.tick + 12);  // past the last frame: going idle looks up the turn record
  EXPECT_FALSE(ch->HoldLastFrame);
}

TEST_F(CharAnimation, HeldActionsStayOnTheirLastFrame) {
  for (int a : {54, 55, 57, 59, 61}) w.Table().Records.push_back(Rec(a, 2, {1, 2}, 5));
  w.Table().Records.push_back(Rec(10, 2, {9}, 5));
  w.Table().Records.push_back(Rec(40, 2, {9}, 5));
  for (int a : {55, 57, 59, 61, 54}) {
    TCharClass* ch = Add(1);
    ch->DoAction(a);
    // Two frames last 12 units, so 100 units go far past the end and show whether the last frame
    // is kept.
    for (std::int32_t t = w.tick; t <= w.tick + 100; t += 3) ch->Update(t);
    ASSERT_NE(ch->Record, nullptr) << a;
    const bool held = a != 54;
    EXPECT_EQ(ch->Record->Action, held ? a : 10) << a;  // after the idle variation, the turn
    EXPECT_EQ(ch->FrameNumber, held ? 2 : 9) << a;
    w.list->RemoveChar(7);
  }
}

TEST_F(CharAnimation, FeatureChangesStartTheirActions) {
  for (int a : {1, 3, 4}) w.Table().Records.push_back(Rec(a, 2, {a}, 5));
  TCharClass* ch = Add(1);
  // The steps depend on the state before them: 0 to 2 starts action 3, 2 back to 0 starts 4, and 0
  // to 3 starts 1. State 6 is not kept as such: it sets the shop flag and reads back as 2.
  ch->SetFeature(ActorWorld::Feature(1, 2));
  EXPECT_EQ(ch->Record->Action, 3);
  ch->SetFeature(ActorWorld::Feature(1, 0));
  EXPECT_EQ(ch->Record->Action, 4);
  ch->SetFeature(ActorWorld::Feature(1, 3));
  EXPECT_EQ(ch->Record->Action, 1);
  ch->SetFeature(ActorWorld::Feature(1, 6));
  EXPECT_TRUE(ch->ShopFlag);
  EXPECT_EQ(ch->Feature.State(), 2);
}

TEST_F(CharAnimation, ShopTitleLeavesTheDisplayString) {
  TCharClass* ch = w.list->AddChar(8, "Seller,Cheap swords", 0, ActorWorld::Feature(1, 6), 1, 1, 0);
  EXPECT_EQ(ch->Title, "Cheap swords");
  EXPECT_EQ(ch->DisplayString, "Seller");
  // With two commas only the part after the last one becomes the title, and the guild stays in the
  // display string.
  ch = w.list->AddChar(9, "Seller,Guild,\x01MT:Hi", 0, ActorWorld::Feature(1, 6), 1, 1, 0);
  EXPECT_EQ(ch->Title, "\x01MT:Hi");
  EXPECT_EQ(ch->DisplayString, "Seller,Guild");
  EXPECT_TRUE(ch->ShopFlag);
}

TEST_F(CharAnimation, ProbeDefersCommitsUntilANonZeroBlock) {
  TCharClass* ch = Add(1);
  std::array<std::uint8_t, 16> zeros{}, mark{};
  mark[15] = 1;
  w.list->SetProbe(zeros);
  ch->Move(2, 12, 10);
  EXPECT_EQ(ch->CellX, 10);
  EXPECT_TRUE(ch->PendingCommit);
  w.list->Update(w.tick);
  EXPECT_EQ(ch->CellX, 12);                    // committed at its own next update
  EXPECT_TRUE(w.list->State.CommitsDeferred);  // a block of zeros keeps deferring
  ch->Move(2, 13, 10);
  EXPECT_EQ(ch->CellX, 12);
  // One non-zero byte, here the last of the sixteen, is enough to end the deferral. The block is
  // cleared when it has been used.
  w.list->SetProbe(mark);
  w.list->Update(w.tick + 1);
  EXPECT_FALSE(w.list->State.CommitsDeferred);
  EXPECT_EQ(w.list->State.ProbeBlock, zeros);
  ch->Move(2, 14, 10);
  EXPECT_EQ(ch->CellX, 14);
}

TEST_F(CharAnimation, RemovedObjectsAreReusedFirst) {
  TCharClass* a = Add(1, 0, 1);
  TCharClass* b = Add(1, 0, 2);
  w.list->RemoveChar(99);
  EXPECT_EQ(w.list->Characters().size(), 2u);
  w.list->RemoveChar(1);
  EXPECT_EQ(w.list->FindChar(1), nullptr);
  EXPECT_FALSE(a->Active);
  EXPECT_EQ(Add(1, 0, 3), a);
  EXPECT_EQ(w.list->FindChar(2), b);
  EXPECT_EQ(w.list->Characters().size(), 2u);
  std::int32_t x = -1, y = -1;
  // An id that is not in the list leaves both outputs as they were, so callers have to preset
  // them.
  w.list->GetCharPos(0, x, y);
  EXPECT_EQ(x, -1);
  w.list->GetCharPos(3, x, y);
  EXPECT_EQ(x, 10 * 32 + 16);
  EXPECT_EQ(y, 10 * 24 - 12);
}

TEST_F(CharAnimation, IdleForInputWaitsForTheSecondToLastFrame) {
  w.Table().Records.push_back(Rec(20, 2, {1, 2, 3}, 5));
  w.Table().Records.push_back(Rec(22, 2, {1, 2, 3}, 5));
  TCharClass* ch = Add(1);
  EXPECT_TRUE(ch->IsIdleForInput());
  ch->Move(2, 11, 10);
  EXPECT_FALSE(ch->IsIdleForInput());
  ch->Update(w.tick + 6);
  EXPECT_TRUE(ch->IsIdleForInput());
  // With state 2 the move takes action 22, and the character is not free for input even at a time
  // when the walk of action 20 would have let it be.
  ch->SetFeature(ActorWorld::Feature(1, 2));
  ch->Move(2, 11, 10);
  ch->Update(w.tick + 12);
  EXPECT_FALSE(ch->IsIdleForInput());
}

}  // namespace
