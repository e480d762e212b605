/*
 * Drives effects through chosen times and checks which record they show, when they stop and when
 * their data is given up. Some tests call Start and Tick on a TEffectClass directly; the others go
 * through TEffectList, whose Update also takes account of the owner's direction and action and
 * drops effects that have ended. The reference counts in the data list show whether an ended,
 * replaced or removed effect has let go of its file. Times are plain numbers passed in, so no
 * clock is involved.
 */
#include <gtest/gtest.h>

#include <vector>

#include "client/actors/uEffectCls.h"
#include "client/image/A2Img.h"
#include "tests/client/actors/EffectFixtures.h"

namespace {

using namespace effect_test;
using client::TEffectClass;
using client::TEffectList;

// n records with the given times (the last repeated), each showing layer A picture 0.
Efd Frames(int n, std::vector<std::uint8_t> times = {0}) {
  Efd e;
  // Records past the end of times take its last entry: Frames(3, {200}) gives 200 three times.
  // times must not be empty, or size() - 1 wraps round.
  for (int i = 0; i < n; ++i)
    e.records.push_back(Record(times[std::min<std::size_t>(i, times.size() - 1)], {0, 0, 0, 1}));
  e.pictures[0] = {Row({client::MakeRGB555(31, 31, 31)})};
  return e;
}

// The lists hold a pointer to this owner, so tests steer an effect by changing the fields between
// updates, and declare the owner before the list so that it outlives it.
class Owner : public client::TEffectOwner {
 public:
  int EffectDirection() const override { return direction; }
  int EffectAction() const override { return action; }
  int direction = 0;
  int action = 0;
};

class EffectTiming : public ::testing::Test {
 protected:
  // The frame index after each tick at now + 11, now + 22, ... while the effect runs (-1 once
  // it has stopped), at most `ticks` of them.
  std::vector<int> Play(TEffectClass& e, std::int32_t now, int ticks, int direction = 0) {
    std::vector<int> seen;
    for (int i = 1; i <= ticks && e.Active; ++i) {
      // The first record needs more than 10 units, hence steps of 11; records of time 0 then move
      // on by one at each tick.
      e.Tick(direction, now + 11 * i);
      seen.push_back(e.Active ? e.FrameIndex : -1);
    }
    return seen;
  }

  // Must come before the list, which is built from its path.
  EffectFolder folder_;
  client::TEffectDataList list_{folder_.Root()};
};

TEST_F(EffectTiming, FramesLastTheirTimeThenTheEffectEnds) {
  folder_.WriteEffect(1, Frames(3, {5, 0, 3}));
  TEffectClass e(list_);
  e.Start(0, 0, 100, 100, 1, 1, 0);
  // Not yet due: the start time is not before the start.
  EXPECT_EQ(e.FrameIndex, -1);
  EXPECT_TRUE(e.Active);
  EXPECT_EQ(e.Name, "_1.eft");
  EXPECT_EQ(list_.RefCount("_1.eft"), 1);
  // A record gives way once now exceeds the last step plus its own time: record 0, shown at 111
  // with time 5, lasts through 116 and changes at 117. Ticking again at 117 changes nothing, as
  // record 1 with time 0 needs 118.
  struct Step {
    std::int32_t now;
    int frame;  // -1 before the first frame
    bool active;
  } steps[] = {
      {110, -1, true},                     // before the first step 10 units must pass...
      {111, 0, true},                      // ...and then some
      {116, 0, true},   {117, 1, true},    // frame 0 lasts 5
      {117, 1, true},   {118, 2, true},    // frame 1 lasts 0: the next unit
      {121, 2, true},   {122, -1, false},  // frame 2 lasts 3, then the end
      {500, -1, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.now);
    e.Tick(0, s.now);
    EXPECT_EQ(e.Active, s.active);
    if (s.active) {
      EXPECT_EQ(e.FrameIndex, s.frame);
    }
  }
  // Ending clears the effect's number, name and data and gives back its reference.
  EXPECT_EQ(e.Number, 0);
  EXPECT_EQ(e.Name, "");
  EXPECT_EQ(e.Data, nullptr);
  EXPECT_EQ(list_.RefCount("_1.eft"), 0);
}

TEST_F(EffectTiming, AStartInThePastStepsAtOnce) {
  folder_.WriteEffect(1, Frames(2));
  TEffectClass e(list_);
  e.Start(0, 0, 99, 100, 1, 1, 0);
  EXPECT_EQ(e.FrameIndex, 0);
  // The step is stamped with the current time 100, not with the start time 99.
  EXPECT_EQ(e.LastStep, 100);
}

TEST_F(EffectTiming, KindsLoopHoldOrEnd) {
  // frames is what Play returns; a list without -1 is cut off while the effect still runs. Held
  // effects play through once and then repeat the last four records, 6 to 9 of 10, or all of them
  // when there are fewer. Directed ones get an eighth of the records per direction: 24 give 3
  // each, so direction 5 plays 15 to 17, while 7 give 0 each and end at once.
  struct Case {
    const char* name;
    std::uint8_t kind;
    int records;
    int direction;
    std::vector<int> frames;
  } cases[] = {
      {"plain", 1, 3, 0, {0, 1, 2, -1}},
      {"at a point", 0, 2, 0, {0, 1, -1}},
      {"looping", 5, 3, 0, {0, 1, 2, 0, 1, 2, 0, 1}},
      {"held", 3, 10, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 6, 7, 8, 9, 6, 7}},
      {"held, short", 3, 2, 0, {0, 1, 0, 1, 0}},
      {"directed", 2, 24, 5, {15, 16, 17, -1}},
      {"directed, up", 2, 16, 0, {0, 1, -1}},
      {"directed, left", 2, 16, 6, {12, 13, -1}},
      {"directed, fewer than eight", 2, 7, 3, {-1}},
      {"kind 6 ends", 6, 1, 0, {0, -1}},
  };
  int number = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case takes a new number, so none meets the data of an earlier one.
    folder_.WriteEffect(++number, Frames(c.records));
    TEffectClass e(list_);
    e.Start(c.direction, 0, 0, 0, c.kind, number, 0);
    EXPECT_EQ(Play(e, 0, static_cast<int>(c.frames.size()), c.direction), c.frames);
  }
}

TEST_F(EffectTiming, EmptyEffectsEndOnTheirFirstStep) {
  // Number 20 has no known magic and 19 is never written; both still yield a data object, only
  // without records.
  folder_.Write("_20.eft", {'N', 'O', 'P', 'E'});
  for (std::uint8_t kind : {0, 1, 2, 3, 5}) {
    for (int number : {19, 20}) {  // missing, damaged
      SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " effect " << number);
      TEffectClass e(list_);
      e.Start(0, 0, 0, 0, kind, number, 0);
      ASSERT_NE(e.Data, nullptr);
      EXPECT_TRUE(e.Data->Frames.empty());
      EXPECT_EQ(Play(e, 0, 3), std::vector<int>{-1});
    }
  }
}

TEST_F(EffectTiming, RestartingGivesUpTheOldData) {
  folder_.WriteEffect(1, Frames(2));
  folder_.WriteEffect(2, Frames(2));
  TEffectClass e(list_);
  e.Start(0, 0, 0, 0, 5, 1, 0);
  e.Start(0, 0, 0, 0, 5, 2, 0);
  // The second Start gives back the reference to the first file before the effect ever ended.
  EXPECT_EQ(list_.RefCount("_1.eft"), 0);
  EXPECT_EQ(list_.RefCount("_2.eft"), 1);
  EXPECT_EQ(e.Number, 2);
  EXPECT_EQ(e.Data->Name, "_2.eft");
}

TEST_F(EffectTiming, ADelayedEffectWaitsUnseen) {
  folder_.WriteEffect(1, Frames(3, {200}));
  Owner owner;
  TEffectList effects(list_, &owner);
  client::TA2Image surface(8, 8);
  const auto drawn = [&](std::int32_t now) {
    surface.Clear(0);
    // The screen shift of -24 cancels the 24 that drawing adds to y, so the owner's point (2, 2)
    // is also the pixel read back.
    effects.Draw({&surface, 0, -24, now}, 0, 2, 2, 15);
    return surface.Pixel(2, 2) != 0;
  };
  effects.Add(0, 2, 50, 1, 1, 2, 1000);
  ASSERT_EQ(effects.Effects().size(), 1u);
  const TEffectClass& e = *effects.Effects()[0];
  // Add was given the delay 50 and the current time 1000.
  EXPECT_EQ(e.StartAt, 1050);
  for (std::int32_t now = 1001; now < 1050; ++now) {
    effects.Update(now);
    ASSERT_EQ(e.FrameIndex, -1) << now;
    ASSERT_FALSE(drawn(now)) << now;
  }
  // The start time itself counts as due, with no further wait of 10 units.
  effects.Update(1050);
  EXPECT_EQ(e.FrameIndex, 0);
  EXPECT_TRUE(drawn(1050));
}

TEST_F(EffectTiming, HeldEffectsLastAsLongAsTheirAction) {
  folder_.WriteEffect(7, Frames(10));
  Owner owner;
  owner.action = 55;
  TEffectList effects(list_, &owner);
  effects.Add(0, 0, 0, 3, 7, 0, 0);
  std::vector<int> seen;
  for (int i = 1; i <= 14; ++i) {
    effects.Update(11 * i);
    seen.push_back(effects.Effects()[0]->FrameIndex);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 6, 7, 8, 9}));
  // These actions also keep a held effect going, unlike 20 below. The update times 1051 to 1061
  // continue after the 154 reached above.
  for (int action : {51, 57, 59, 61}) {
    owner.action = action;
    effects.Update(1000 + action);
    EXPECT_EQ(effects.Effects().size(), 1u) << action;
  }
  owner.action = 20;
  effects.Update(2000);
  EXPECT_TRUE(effects.Effects().empty());
  EXPECT_EQ(list_.RefCount("_7.eft"), 0);
}

TEST_F(EffectTiming, ListAddsRemovesAndFreesEffects) {
  folder_.WriteEffect(3, Frames(2));
  folder_.WriteEffect(4, Frames(1));
  Owner owner;
  TEffectList effects(list_, &owner);
  effects.Add(0, 0, 0, 5, 3, 0, 0);
  effects.Add(0, 0, 0, 5, 3, 0, 0);  // kind 5: one per number
  EXPECT_EQ(effects.Effects().size(), 1u);
  effects.Add(0, 0, 0, 1, 4, 0, 0);
  effects.Add(0, 0, 0, 1, 4, 0, 0);  // other kinds add again
  EXPECT_EQ(effects.Effects().size(), 3u);
  EXPECT_EQ(list_.RefCount("_4.eft"), 2);
  effects.Add(0, 0, 0, 4, 99, 0, 0);  // kind 4 of a number not there: nothing
  EXPECT_EQ(effects.Effects().size(), 3u);
  // Kind 4 removes instead of adding: the looping effect 3 goes, and the list falls from 3 to 2.
  effects.Add(0, 0, 0, 4, 3, 0, 0);
  ASSERT_EQ(effects.Effects().size(), 2u);
  EXPECT_EQ(effects.Effects()[0]->Number, 4);
  EXPECT_EQ(list_.RefCount("_3.eft"), 0);
  // The one-frame effects end on their second step and are freed.
  effects.Update(11);
  // The update at 11 only brought up record 0; at 22 there is no next record.
  EXPECT_EQ(effects.Effects().size(), 2u);
  effects.Update(22);
  EXPECT_TRUE(effects.Effects().empty());
  EXPECT_EQ(list_.RefCount("_4.eft"), 0);
}

TEST_F(EffectTiming, DirectedEffectsFollowTheOwnersDirection) {
  // 16 records make 2 per direction: direction 3 starts at 3 * 2 = 6, and after the turn the
  // second record of direction 7 is 7 * 2 + 1 = 15.
  folder_.WriteEffect(8, Frames(16));
  Owner owner;
  owner.direction = 3;
  TEffectList effects(list_, &owner);
  effects.Add(3, 0, 0, 2, 8, 0, 0);
  effects.Update(11);
  EXPECT_EQ(effects.Effects()[0]->FrameIndex, 6);
  owner.direction = 7;  // turning picks the same frame of the new direction's block
  effects.Update(22);
  EXPECT_EQ(effects.Effects()[0]->FrameIndex, 15);
  // Effects standing at a point have no owner: direction 0, held effects end at once.
  folder_.WriteEffect(9, Frames(4));
  TEffectList standing(list_, nullptr);
  standing.Add(0, 5, 0, 2, 8, 5, 0);
  standing.Add(0, 5, 0, 3, 9, 5, 0);
  standing.Update(11);
  // Held effect 9 is gone after one update; what remains is directed effect 8, at the first record
  // of direction 0.
  ASSERT_EQ(standing.Effects().size(), 1u);
  EXPECT_EQ(standing.Effects()[0]->FrameIndex, 0);
}

}  // namespace
