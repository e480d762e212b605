// The world input over a real character list, a small map and a back screen: the requests it
// sends through a recording send gate, and what the own character does locally.
#include "client/shell/WorldInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "client/image/A2Img.h"
#include "tests/client/actors/ActorFixtures.h"
#include "tests/client/world/WorldFixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using client::TCharClass;
using client::TDragItem;

// The list learns this id as PlayerId in the constructor, before a test adds the character.
constexpr std::int32_t kOwnId = 10000;
constexpr int kOwnX = 20, kOwnY = 20;

class WorldInputTest : public ::testing::Test {
 protected:
  WorldInputTest() {
    LoadMap({});
    // Cells are 32 by 24 pixels. This gives the view point (656, 468): the middle of the own cell
    // across, and 24 rows above its middle, which is at 492.
    screen.ViewX = kOwnX * 32 + 16;
    screen.ViewY = kOwnY * 24 - 12;
    w.list->State.PlayerId = kOwnId;
  }

  // Writes an 80 by 80 map whose listed cells have Flags 1, which walking treats as blocked.
  void LoadMap(const std::set<std::pair<int, int>>& aBlocked) {
    w.dir.Write("t.map", world_test::MapFile(80, 80, [&](int x, int y) {
                  client::TMapCell c{1};
                  if (aBlocked.count({x, y})) c.Flags = 1;
                  return c;
                }));
    // The same file name is used for each layout, so the remembered name is cleared for the new
    // contents to be read.
    map.FileName.clear();
    map.LoadMap("t.map", kOwnX, kOwnY);
  }

  // The callbacks read the fixture's members at each call, so a test can change a tick, a lock or
  // a mode between two inputs without building the input again.
  client::TWorldInputLinks Links() {
    return client::TWorldInputLinks{
        .Send =
            [this](std::span<const std::uint8_t> m) {
              // Recorded before accept is asked, so a message the gate refuses still appears in
              // sent. Tests tell the two apart by what the character does afterwards.
              sent.emplace_back(m.begin(), m.end());
              return accept(m[0]);
            },
        .Characters = *w.list,
        .Map = map,
        .Screen = screen,
        .Tick = [this] { return w.tick; },
        .SystemMs = [this] { return ms; },
        .ModalOpen = [this] { return modal; },
        .ModifierClicksAllowed = [this] { return clicksAllowed; },
        .InputMode = [this] { return inputMode; },
        .BarKeyState = [this] { return barKeys; },
        .SlotLocked = [this](int slot) { return locked.count(slot) > 0; },
        .RemoveShortcut = [this](int slot) { removed.push_back(slot); },
        .ChatLine = [this](const std::string& t, std::uint16_t c) { chat.emplace_back(t, c); },
        .EquipmentPart3Name = [this] { return part3; },
        .StartDrag = [this](const TDragItem& d) { drags.push_back(d); },
        .Replace =
            [](std::string_view t) {
              // Turns the one special boots name into "Boots", the name the stance test then uses
              // for the refused equipment.
              return t == client::kSwiftBoots ? std::string("Boots") : std::string(t);
            },
    };
  }

  TCharClass* Own(int aDirection = 0, std::uint8_t aKind = client::KindHuman, std::uint8_t aState = 0) {
    return w.list->AddChar(kOwnId, "Me", 0, actor_test::ActorWorld::Feature(aKind, aState), kOwnX, kOwnY,
                           aDirection);
  }
  TCharClass* Other(std::int32_t aId, int x, int y, std::uint8_t aKind) {
    return w.list->AddChar(aId, "Other", 0, actor_test::ActorWorld::Feature(aKind),
                           static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
  }
  // The mouse over the middle of a cell; the hover is what the test says, not the hit test's.
  void MouseOn(int cx, int cy, std::int32_t aChar = 0, std::int32_t aItem = 0, std::int32_t aObject = 0) {
    // The view point lies at (224, 181) in the picture. For the own cell this gives x = 656 - 656
    // + 224 = 224 and y = 492 - 468 + 181 = 205. MouseMove runs the hit test, so the hover ids
    // must be written after it.
    input.MouseMove(cx * 32 + 16 - screen.ViewX + 224, cy * 24 + 12 - screen.ViewY + 181);
    auto& st = w.list->State;
    st.HoverCharId = aChar, st.HoverItemId = aItem, st.HoverObjectId = aObject;
  }
  void Click(std::uint8_t aMods = 0) {
    input.LeftDown(aMods);
    input.LeftUp();
  }
  // Byte 0 of a message is its code; the order of sending is kept.
  std::vector<Bytes> Codes(std::uint8_t aCode) const {
    std::vector<Bytes> out;
    for (const Bytes& m : sent)
      if (m[0] == aCode) out.push_back(m);
    return out;
  }

  actor_test::ActorWorld w;
  client::TMap map{w.dir.Root()};
  client::TBackScreen screen{[this] { return w.tick; }, [](int) { return 0; }};
  std::vector<Bytes> sent;
  std::function<bool(std::uint8_t)> accept = [](std::uint8_t) { return true; };
  std::uint32_t ms = 100000;
  bool modal = false, clicksAllowed = true;
  std::uint8_t inputMode = 0, barKeys = 0;
  std::set<int> locked;
  std::vector<int> removed;
  std::vector<std::pair<std::string, std::uint16_t>> chat;
  std::string part3;
  std::vector<TDragItem> drags;
  // Declared last: Links() refers to the members above, which have to exist by then.
  client::TWorldInput input{Links()};
};

// ---- directions ----

TEST(WorldInputDirection, SectorsAndTheirBoundaries) {
  struct Case {
    int dx, dy, expected;
  };
  // 41/99 lies just below tan 22.5° (0.41421...), 29/70 just above it.
  const Case cases[] = {{0, 0, 4},     {0, -1, 0},    {1, -1, 1},   {1, 0, 2},    {1, 1, 3},    {0, 1, 4},
                        {-1, 1, 5},    {-1, 0, 6},    {-1, -1, 7},  {1, -3, 0},   {1, -2, 1},   {41, -99, 0},
                        {29, -70, 1},  {99, -41, 2},  {70, -29, 1}, {99, 41, 2},  {70, 29, 3},  {41, 99, 4},
                        {29, 70, 3},   {-41, 99, 4},  {-29, 70, 5}, {-99, 41, 6}, {-70, 29, 5}, {-99, -41, 6},
                        {-70, -29, 7}, {-41, -99, 0}, {-29, -70, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(client::Direction(100, 200, 100 + c.dx, 200 + c.dy), c.expected) << c.dx << "," << c.dy;
  }
  // Far apart (nothing on a map is): still the sector, without overflow.
  EXPECT_EQ(client::Direction(-2000000000, 0, 2000000000, 1), 2);
  // The difference here is 4000000000, beyond a signed 32-bit number, so the comparison needs a
  // wider type.
  EXPECT_EQ(client::Direction(0, 2000000000, 1, -2000000000), 0);
  EXPECT_EQ(client::Direction(2000000000, 2000000000, -2000000000, -2000000000), 7);
  // Every way within a square agrees with the angle measured in floating point.
  for (int dy = -40; dy <= 40; ++dy) {
    for (int dx = -40; dx <= 40; ++dx) {
      if (!dx && !dy) continue;
      const double angle = std::atan2(double(dx), double(-dy)) * 180.0 / M_PI;  // clockwise from up
      // Adding 22.5 centres each sector on its direction, and adding 360 keeps the value positive.
      // Up-left is -45 degrees: 337.5 / 45 = 7.5, sector 7. At -10 degrees, 372.5 / 45 gives 8,
      // which wraps to 0. No pair of whole numbers lies exactly on a boundary, since tan 22.5
      // degrees is irrational.
      const int sector = static_cast<int>(std::floor((angle + 360.0 + 22.5) / 45.0)) % 8;
      ASSERT_EQ(client::Direction(0, 0, dx, dy), sector) << dx << "," << dy;
    }
  }
}

// ---- walking and turning ----

TEST_F(WorldInputTest, RightButtonOnTheOwnCellFacesSouthAndDoesNotWalk) {
  TCharClass* own = Own(0);
  MouseOn(kOwnX, kOwnY, kOwnId);
  input.RightDown();
  input.MovementStep();
  // Request 10 is the turn. With no distance to the mouse the direction is 4, south.
  EXPECT_EQ(sent, (std::vector<Bytes>{{10, 4, 0}}));
  EXPECT_EQ(own->Direction, 4);
  // Already facing south, further steps neither repeat the turn nor walk.
  for (int i = 0; i < 3; ++i) input.MovementStep();
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(own->CellX, kOwnX);
  EXPECT_EQ(own->CellY, kOwnY);
}

TEST_F(WorldInputTest, WalksTowardTheMouseWithTheWalkRequest) {
  struct Case {
    const char* name;
    int direction;  // the own character's
    int mouseX, mouseY;
    bool blocked, occupied, refused;
    std::vector<Bytes> expected;
    int cellX, cellY;  // afterwards
  };
  // A step that needs another direction only turns, so the walking cases start out facing the
  // right way. In the refused case the request is recorded but the cell stays: the local move
  // depends on the gate's answer.
  const std::vector<Case> cases = {
      {"east", 2, 25, 20, false, false, false, {{11, 2, 0, 20, 0, 20, 0, 0, 0, 0, 0}}, 21, 20},
      {"south-west", 5, 17, 23, false, false, false, {{11, 5, 0, 20, 0, 20, 0, 0, 0, 0, 0}}, 19, 21},
      {"a new direction only turns", 0, 25, 20, false, false, false, {{10, 2, 0}}, 20, 20},
      {"into a blocked cell", 2, 25, 20, true, false, false, {}, 20, 20},
      {"into an occupied cell", 2, 25, 20, false, true, false, {}, 20, 20},
      {"refused by the gate", 2, 25, 20, false, false, true, {{11, 2, 0, 20, 0, 20, 0, 0, 0, 0, 0}}, 20, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    // Clearing the list destroys its characters, so the own one is fetched again for each case.
    w.list->Clear();
    LoadMap(c.blocked ? std::set<std::pair<int, int>>{{21, 20}} : std::set<std::pair<int, int>>{});
    TCharClass* own = Own(c.direction);
    if (c.occupied) Other(20001, 21, 20, client::KindMonster);
    accept = [&c](std::uint8_t) { return !c.refused; };
    MouseOn(c.mouseX, c.mouseY);
    input.RightDown();
    input.MovementStep();
    // Ends the hold, so the next case starts with a fresh press.
    input.ButtonUp();
    EXPECT_EQ(sent, c.expected);
    EXPECT_EQ(own->CellX, c.cellX);
    EXPECT_EQ(own->CellY, c.cellY);
  }
}

TEST_F(WorldInputTest, WalkingFollowsTheHoveredCharacterAndStopsWithAnyButton) {
  TCharClass* own = Own(4);
  Other(20001, 20, 25, client::KindMonster);
  // The two targets disagree on purpose: going by the mouse the step would change CellX, going by
  // the monster it changes CellY.
  MouseOn(30, 20, 20001);  // the mouse east, the hovered monster south
  input.RightDown();
  input.MovementStep();
  EXPECT_EQ(Codes(11).size(), 1u);
  EXPECT_EQ(own->CellY, 21);
  input.LeftUp();
  EXPECT_FALSE(input.RightHeld());
  input.MovementStep();
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(WorldInputTest, TheNextStepWaitsUntilTheOwnCharacterIsReady) {
  // Gives the move a four-frame animation, which keeps the character busy. Each advance of 6 ticks
  // passes one frame: after the first it is on frame two and may not step, after the second it is
  // on frame three and may.
  w.Table().Records.push_back(actor_test::Rec(client::ActMove, 2, {1, 2, 3, 4}, 5));
  TCharClass* own = Own(2);
  MouseOn(30, 20);
  input.RightDown();
  input.MovementStep();
  ASSERT_EQ(own->CellX, 21);
  input.MovementStep();
  w.tick += 6;
  w.list->Update(w.tick);
  input.MovementStep();
  EXPECT_EQ(Codes(11).size(), 1u);
  w.tick += 6;
  w.list->Update(w.tick);  // the second-to-last frame
  input.MovementStep();
  EXPECT_EQ(Codes(11).size(), 2u);
  EXPECT_EQ(own->CellX, 22);
}

TEST_F(WorldInputTest, NothingMovesWhileAModalDialogIsOpenOrInInputModeOne) {
  TCharClass* own = Own(2);
  MouseOn(25, 20);
  input.RightDown();
  modal = true;
  input.MovementStep();
  modal = false;
  inputMode = 1;
  input.MovementStep();
  EXPECT_TRUE(sent.empty());
  // The button was held throughout, so walking goes on as soon as both blocks are lifted, without
  // a new press.
  inputMode = 0;
  input.MovementStep();
  EXPECT_EQ(own->CellX, 21);
  // A press while the dialog is open does not start walking.
  input.ButtonUp();
  modal = true;
  input.RightDown();
  EXPECT_FALSE(input.RightHeld());
}

// ---- clicks ----

TEST_F(WorldInputTest, ClickRequestsWaitTenTicksAndADoubleClickReplacesTheClick) {
  Own(0);
  Other(20001, 23, 17, client::KindMonster);
  barKeys = 7;  // Shift, Alt and Ctrl on the bar: only Alt is carried
  // 20001 is 0x4E21, sent as 0x21, 0x4E. The monster stands at (23, 17), north-east of (20, 20),
  // so the direction is 1 although the mouse's cell is (24, 20).
  MouseOn(24, 20, 20001, 0, 0);
  Click();
  // Nine ticks are too few; the tenth releases the click.
  w.tick += 9;
  input.SendPendingClick();
  EXPECT_TRUE(sent.empty());
  w.tick += 1;
  input.SendPendingClick();
  // Item, else character, else object; the direction to the character, the mouse's cell.
  EXPECT_EQ(sent, (std::vector<Bytes>{{20, 3, 2, 0x21, 0x4E, 0, 0, 1, 0, 24, 0, 20, 0}}));
  sent.clear();
  // The hovered item wins over the character: 30001 is 0x7531, sent as 0x31, 0x75. The direction
  // still comes from the character.
  MouseOn(24, 20, 20001, 30001, 0);
  Click();
  w.tick += 5;
  input.LeftDown(0);
  // Replaces the waiting click and restarts the wait. The 9 ticks that follow make 14 since the
  // first click, yet nothing is sent before the tenth tick after the double click.
  input.DoubleClick();
  input.LeftUp();
  w.tick += 9;
  input.SendPendingClick();
  EXPECT_TRUE(sent.empty());
  w.tick += 1;
  input.SendPendingClick();
  // The second call has to find nothing left: a pending click goes out once.
  input.SendPendingClick();
  EXPECT_EQ(sent, (std::vector<Bytes>{{21, 3, 2, 0x31, 0x75, 0, 0, 1, 0, 24, 0, 20, 0}}));
}

TEST_F(WorldInputTest, ADoubleClickTakesTheTargetsCellWhenSent) {
  Own(0);
  TCharClass* target = Other(20001, 23, 17, client::KindMonster);
  MouseOn(23, 17, 20001);
  input.LeftDown(0);
  input.DoubleClick();
  input.LeftUp();
  // Moved after the double click but before sending. The request carries cell (24, 17), so the
  // cell is looked up when the message is built.
  target->Move(2, 24, 17);
  w.tick += 10;
  input.SendPendingClick();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Bytes{21, 3, 0, 0x21, 0x4E, 0, 0, 1, 0, 24, 0, 17, 0}));
}

TEST_F(WorldInputTest, DoubleClicksNeedTheOwnCharacterReady) {
  MouseOn(23, 17);
  input.DoubleClick();  // no own character
  TCharClass* own = Own();
  own->HoldLastFrame = true;
  input.DoubleClick();
  // The hold is lifted next, so the dialog alone has to refuse the double click and the plain
  // click that follow.
  modal = true;
  own->HoldLastFrame = false;
  input.DoubleClick();
  Click();
  w.tick += 20;
  input.SendPendingClick();
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(input.PendingClick());
}

TEST_F(WorldInputTest, WithoutAnOwnCharacterAClickCarriesNoDirection) {
  MouseOn(3, 4);
  Click();
  // A missing own character stops a double click but not a single one.
  w.tick += 10;
  input.SendPendingClick();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][7], client::NoDirection);
}

// ---- attacks ----

TEST_F(WorldInputTest, AttackRulesByModifierAndTarget) {
  // Bits of the modifier byte, as passed to LeftDown.
  constexpr std::uint8_t kShift = 1, kCtrl = 4;
  struct Case {
    const char* name;
    std::int32_t targetId;
    std::uint8_t kind, mods;
    std::vector<std::uint8_t> codes;  // what is sent, in order
  };
  // Shift goes by the target's kind and leaves humans alone. Ctrl goes by its id: player 10004
  // first gets click request 20, then attack 13, while 10005 gets the attack only. Both keys
  // together do nothing.
  const std::vector<Case> cases = {
      {"shift on a human", 20001, client::KindHuman, kShift, {}},
      {"ctrl on a monster", 20001, client::KindMonster, kCtrl, {}},
      {"shift on a monster", 20001, client::KindMonster, kShift, {13}},
      {"ctrl on player 10004", 10004, client::KindHuman, kCtrl, {20, 13}},
      {"ctrl on 10005", 10005, client::KindHuman, kCtrl, {13}},
      {"shift on player 10004", 10004, client::KindMonster, kShift, {13}},
      {"ctrl and shift on a monster", 20001, client::KindMonster, kCtrl | kShift, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sent.clear();
    w.list->Clear();
    Own(2);
    Other(c.targetId, 24, 20, c.kind);
    MouseOn(24, 20, c.targetId);
    // Passes the attack pacing left over from the previous case.
    w.tick += 200;
    Click(c.mods);
    std::vector<std::uint8_t> codes;
    for (const Bytes& m : sent) codes.push_back(m[0]);
    EXPECT_EQ(codes, c.codes);
  }
}

TEST_F(WorldInputTest, AttackRequestBytesTurnAndAction) {
  TCharClass* own = Own(0);
  client::TFeature f = own->Feature;
  // Byte 4 decides whether the attack starts the local action: with 30 the character changes to
  // KindAction, with 5, tried further down, it stays idle.
  f.Bytes[4] = 30;
  own->Feature = f;
  Other(10004, 23, 22, client::KindHuman);
  MouseOn(25, 25, 10004, 0, 0);
  // Ctrl on a player sends the click at once, without the ten ticks. The target at (23, 22) lies
  // three right and two down, which is direction 3, and 10004 is 0x2714, sent as 0x14, 0x27.
  Click(4);
  // The click carries Ctrl, the target's id, the direction and the target's cell.
  EXPECT_EQ(sent, (std::vector<Bytes>{{20, 3, 4, 0x14, 0x27, 0, 0, 3, 0, 23, 0, 22, 0},
                                      {13, 3, 0, 0x14, 0x27, 0, 0, 23, 0, 22, 0}}));
  EXPECT_EQ(own->Direction, 3);
  EXPECT_EQ(own->ActionKind, client::KindAction);
  // The click has already gone out with the attack, so none may be left to follow later.
  EXPECT_FALSE(input.PendingClick());

  // Without a hovered character: the dynamic object's id and the mouse's cell; action 5 is kept.
  sent.clear();
  f.Bytes[4] = 5;
  own->Feature = f;
  own->ActionKind = client::KindIdle;
  // Now 40001, 0x9C41, is sent as the target, with the mouse's cell (20, 10). That cell is
  // straight up, so the character turns to 0.
  MouseOn(20, 10, 0, 0, 40001);
  w.tick += 200;
  Click(1);
  EXPECT_EQ(sent, (std::vector<Bytes>{{13, 0, 0, 0x41, 0x9C, 0, 0, 20, 0, 10, 0}}));
  EXPECT_EQ(own->Direction, 0);
  EXPECT_EQ(own->ActionKind, client::KindIdle);
}

TEST_F(WorldInputTest, AttacksArePacedAndNeedAReadyOwnCharacter) {
  TCharClass* own = Own(2);
  MouseOn(24, 20);
  Click(1);
  // One tick short of the pacing of 200; the next tick completes it.
  w.tick += 199;
  Click(1);
  EXPECT_EQ(Codes(13).size(), 1u);
  w.tick += 1;
  Click(1);
  EXPECT_EQ(Codes(13).size(), 2u);

  // Switches one obstacle on, waits out the pacing so that only this obstacle can refuse the
  // attack, and switches it off again for the next call.
  const auto refusedWhen = [&](const char* name, const std::function<void(bool)>& set) {
    SCOPED_TRACE(name);
    set(true);
    w.tick += 200;
    sent.clear();
    Click(1);
    EXPECT_TRUE(sent.empty());
    set(false);
  };
  refusedWhen("modifier clicks refused", [&](bool on) { clicksAllowed = !on; });
  refusedWhen("input mode 1", [&](bool on) { inputMode = on ? 1 : 0; });
  refusedWhen("holding the last frame", [&](bool on) { own->HoldLastFrame = on; });
  refusedWhen("dead", [&](bool on) {
    client::TFeature f = own->Feature;
    // Byte 2 holds the character's state.
    f.Bytes[2] = on ? client::StateDead : 0;
    own->Feature = f;
  });
  refusedWhen("a modal dialog", [&](bool on) { modal = on; });
}

TEST_F(WorldInputTest, ARefusedPlayerClickStopsTheAttack) {
  Own(2);
  Other(10008, 24, 20, client::KindHuman);
  MouseOn(24, 20, 10008);
  // The gate refuses click 20 only. The attack that would follow is not even tried, as sent would
  // show it.
  accept = [](std::uint8_t code) { return code != 20; };
  Click(4);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][0], 20);
}

// ---- drags and drops ----

TEST_F(WorldInputTest, DragsStartBeyondTenPixels) {
  Own();
  Other(20001, 24, 20, client::KindMonster);
  MouseOn(24, 20, 20001, 30001);  // the item wins
  // The same point MouseOn has just used, (352, 205), written out so that the moves below are
  // exact distances from the press.
  const int px = 4 * 32 + 16 + 224 - 16, py = 181 + 12 + 12;
  input.LeftDown(0);
  // The distance is the sum of both axes: 6 + 4 = 10 does not start the drag, 6 + 5 = 11 does.
  input.MouseMove(px + 6, py + 4);  // 10: not yet
  EXPECT_TRUE(drags.empty());
  input.MouseMove(px + 6, py + 5);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].SourceKind, 3);
  EXPECT_EQ(drags[0].SourceId, 30001u);
  EXPECT_EQ(drags[0].SourceX, input.CellX());
  EXPECT_EQ(drags[0].SourceY, input.CellY());
  // Moving on must not start a second drag.
  input.MouseMove(px + 30, py);
  input.LeftUp();
  EXPECT_EQ(drags.size(), 1u);
  w.tick += 20;
  input.SendPendingClick();
  EXPECT_TRUE(sent.empty()) << "the drag took the release";

  // A press released within nine pixels clicks and drags nothing.
  MouseOn(24, 20, 20001);
  input.LeftDown(0);
  // 5 + 4 = 9 stays a click. After the release even a move of 40 pixels drags nothing, since no
  // press is held.
  input.MouseMove(px + 5, py + 4);
  input.LeftUp();
  input.MouseMove(px + 40, py);
  EXPECT_EQ(drags.size(), 1u);
  w.tick += 20;
  input.SendPendingClick();
  EXPECT_EQ(Codes(20).size(), 1u);
}

TEST_F(WorldInputTest, DropsOnTheWorld) {
  Own();
  locked = {7};
  // With a character, an item and an object all hovered, the character's id becomes the drop
  // target: 0x21, 0x4E.
  MouseOn(22, 21, 20001, 30001, 40001);
  EXPECT_TRUE(input.DropOnWorld(TDragItem{1, 0x01020304, 0, 0, 5}));
  // An item from the ground is sent with its source cell (25, 26), and the last four bytes are 0
  // instead of the 9 given here. For the inventory item above they carry slot 5.
  EXPECT_TRUE(input.DropOnWorld(TDragItem{3, 30009, 25, 26, 9}));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (Bytes{22, 1, 3, 4, 3, 2, 1, 0x21, 0x4E, 0, 0, 0, 0, 0, 0, 22, 0, 21, 0, 5, 0, 0, 0}));
  EXPECT_EQ(sent[1],
            (Bytes{22, 3, 3, 0x39, 0x75, 0, 0, 0x21, 0x4E, 0, 0, 25, 0, 26, 0, 22, 0, 21, 0, 0, 0, 0, 0}));
  sent.clear();
  // A locked slot: the message and nothing sent.
  EXPECT_TRUE(input.DropOnWorld(TDragItem{1, 5, 0, 0, 7}));
  EXPECT_TRUE(sent.empty());
  ASSERT_EQ(chat.size(), 1u);
  EXPECT_EQ(chat[0].first, client::kLockedDrop);
  EXPECT_EQ(chat[0].second, client::MakeRGB555(22, 22, 0));
  // A shortcut leaves its slot; other kinds are not taken.
  EXPECT_TRUE(input.DropOnWorld(TDragItem{29, 0, 0, 0, 4}));
  EXPECT_EQ(removed, std::vector<int>{4});
  EXPECT_FALSE(input.DropOnWorld(TDragItem{2, 1, 0, 0, 3}));
  EXPECT_TRUE(sent.empty());
  // Without anything hovered the target is 0.
  MouseOn(22, 21);
  input.DropOnWorld(TDragItem{1, 1, 0, 0, 2});
  ASSERT_EQ(sent.size(), 1u);
  // Bytes 7 to 10 are the target's id.
  EXPECT_EQ(Bytes(sent[0].begin() + 7, sent[0].begin() + 11), (Bytes{0, 0, 0, 0}));
}

// ---- hover ----

TEST_F(WorldInputTest, HoverTextFromTheHitTest) {
  // A solid 16 by 16 picture with offset -8, -8 surrounds the character's pixel position, so that
  // point hits and one 40 pixels to the right misses.
  w.Write("z1.nvz", actor_test::Library({actor_test::Solid(16, 16, 0x7C1F, -8, -8)}));
  client::TFeature monster = actor_test::ActorWorld::Feature(client::KindMonster);
  monster.Bytes[37] = 1;
  TCharClass* m = w.list->AddChar(20001, "Wolf,lv 3", 0, monster, 24, 20, 0);
  w.list->Update(w.tick);
  // The character is updated and drawn before the mouse moves, so that the hit test has a current
  // picture to work with.
  m->DrawChar(screen, w.tick);
  const int x = m->PixelX - screen.ViewX + 224, y = m->PixelY - screen.ViewY + 181;
  input.MouseMove(x, y);
  EXPECT_EQ(w.list->State.HoverCharId, 20001);
  EXPECT_EQ(input.HoverText(), "Wolf,lv 3");
  // A character with this visibility gives no hover text even with the mouse right on it.
  monster.Bytes[44] = client::VisibleShimmer;
  m->Feature = monster;
  input.MouseMove(x, y);
  EXPECT_EQ(input.HoverText(), "");
  input.MouseMove(x + 40, y);
  EXPECT_EQ(w.list->State.HoverCharId, 0);
  EXPECT_EQ(input.HoverText(), "");
}

TEST_F(WorldInputTest, TheCellUnderTheMouse) {
  screen.ViewX = 1000, screen.ViewY = 800;
  input.MouseMove(0, 0);  // world (776, 619)
  // 776 / 32 = 24.25 and 619 / 24 = 25.8, both cut to the whole cell.
  EXPECT_EQ(input.CellX(), 24);
  EXPECT_EQ(input.CellY(), 25);
  screen.ViewX = 100, screen.ViewY = 100;
  input.MouseMove(0, 0);  // world (-124, -81): x rounds down, y toward zero
  // -124 / 32 = -3.9 rounds down to -4, while -81 / 24 = -3.4 is cut to -3. The two axes differ
  // left of and above the map.
  EXPECT_EQ(input.CellX(), -4);
  EXPECT_EQ(input.CellY(), -3);
}

// ---- foot-work ----

TEST_F(WorldInputTest, FootworkAlternatesThreeStepsEastAndThreeWest) {
  TCharClass* own = Own(4, client::KindHuman, 5);
  ASSERT_TRUE(input.SetAutoFootwork(true));
  std::vector<int> walks;
  // Turns use up rounds too, so twelve walks need more than twelve steps. The limit of 40 ends the
  // loop if the walking stalls.
  for (int i = 0; i < 40 && walks.size() < 12; ++i) {
    sent.clear();
    input.MovementStep();
    for (const Bytes& m : sent)
      if (m[0] == 11) walks.push_back(m[1]);
    ms += 150;
  }
  EXPECT_EQ(walks, (std::vector<int>{6, 6, 6, 2, 2, 2, 6, 6, 6, 2, 2, 2}));
  // Six steps each way cancel out, so the character is back where it began.
  EXPECT_EQ(own->CellX, kOwnX);
  // Steps wait 150 ms for each other.
  sent.clear();
  input.MovementStep();
  // Measured by the system milliseconds, not by the game tick; one short of 150 sends nothing
  // more.
  ms += 149;
  input.MovementStep();
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(WorldInputTest, FootworkTurnsBackAtAWallAndFallsBackToOtherDirections) {
  LoadMap({{19, 20}});
  TCharClass* own = Own(6, client::KindHuman, 5);
  input.SetAutoFootwork(true);
  input.MovementStep();  // west is blocked: east instead (a turn)
  ms += 150;
  input.MovementStep();
  // The first step turns to 2 and the second walks, just as with the mouse.
  EXPECT_EQ(sent, (std::vector<Bytes>{{10, 2, 0}, {11, 2, 0, 20, 0, 20, 0, 0, 0, 0, 0}}));
  EXPECT_EQ(own->CellX, 21);

  // Boxed in east and west: north is the first that can be used and is kept as the alternative.
  sent.clear();
  w.list->Clear();
  LoadMap({{19, 20}, {21, 20}});
  // The old pointer died with Clear, so own has to be set again.
  own = Own(0, client::KindHuman, 5);
  Other(20001, 20, 19, client::KindMonster);  // north taken: south then
  ms += 150;
  input.MovementStep();
  EXPECT_EQ(sent, (std::vector<Bytes>{{10, 4, 0}}));
  ms += 150;
  input.MovementStep();
  EXPECT_EQ(Codes(11).size(), 1u);
  EXPECT_EQ(own->CellY, 21);
  // Nowhere to go: nothing is sent.
  sent.clear();
  w.list->Clear();
  // Blocks all eight cells around the character.
  LoadMap({{19, 20}, {21, 20}, {20, 19}, {20, 21}, {19, 19}, {21, 19}, {19, 21}, {21, 21}});
  Own(0, client::KindHuman, 5);
  ms += 150;
  input.MovementStep();
  EXPECT_TRUE(sent.empty());
  // Being boxed in is no reason to switch off; the foot-work stays on and can try again later.
  EXPECT_TRUE(input.AutoFootwork());
}

TEST_F(WorldInputTest, FootworkOnlyWithTheStanceForIt) {
  struct Case {
    std::uint8_t state;
    std::string part3;
    bool usable;
  };
  // State 5 is enough by itself. State 4 depends on the equipment name: "Hat" is accepted, "Boots"
  // is not. The other states are refused.
  const Case cases[] = {{5, "", true}, {4, "Hat", true}, {4, "Boots", false}, {0, "", false}, {2, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.state));
    w.list->Clear();
    Own(0, client::KindHuman, c.state);
    part3 = c.part3;
    chat.clear();
    EXPECT_EQ(input.SetAutoFootwork(true), c.usable);
    EXPECT_EQ(input.AutoFootwork(), c.usable);
    if (c.usable) {
      EXPECT_TRUE(chat.empty());
    } else {
      ASSERT_EQ(chat.size(), 1u);
      EXPECT_EQ(chat[0].first, client::kFootworkRefused);
      EXPECT_EQ(chat[0].second, client::MakeRGB555(22, 22, 22));
    }
  }
  // Losing the stance switches it off on the next step, silently.
  w.list->Clear();
  TCharClass* own = Own(0, client::KindHuman, 5);
  input.SetAutoFootwork(true);
  chat.clear();
  client::TFeature f = own->Feature;
  // Takes the state away behind the input's back, as a changed feature would. The next movement
  // step has to notice it.
  f.Bytes[2] = 0;
  own->Feature = f;
  input.MovementStep();
  EXPECT_FALSE(input.AutoFootwork());
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(chat.empty());
}

TEST_F(WorldInputTest, FootworkStopsWithTheRightButtonAndTheMapEntry) {
  Own(0, client::KindHuman, 5);
  input.SetAutoFootwork(true);
  // The press takes over: it ends the foot-work and starts the hold in one go.
  input.RightDown();
  EXPECT_FALSE(input.AutoFootwork());
  EXPECT_TRUE(input.RightHeld());
  input.SetAutoFootwork(true);
  input.ResetForMapEntry();
  EXPECT_FALSE(input.AutoFootwork());
  EXPECT_FALSE(input.RightHeld());
  // The server putting the character back: that direction is avoided by the next step.
  input.SetAutoFootwork(true);
  // West (6) is the way the foot-work would otherwise begin. With it avoided, the step turns east
  // (2) instead.
  input.OwnPositionSet(6);
  input.MovementStep();
  EXPECT_EQ(sent, (std::vector<Bytes>{{10, 2, 0}}));
}

}  // namespace
