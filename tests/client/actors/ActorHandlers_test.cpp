// The server's character, item, object, magic and effect messages through the message table,
// each changing the character list as its code says; damaged ones change nothing.
#include "client/actors/ActorHandlers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/uServerMessages.h"
#include "tests/client/actors/ActorFixtures.h"
#include "tests/client/actors/EffectFixtures.h"

namespace {

using actor_test::ActorWorld;
using actor_test::Bytes;

// Runs built messages through a real router into the list of an ActorWorld. w_ stands before
// router_ because members are destroyed in reverse: the router, whose handlers were given the
// list, goes first.
class ActorHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client::TActorHandlerHooks hooks;
    hooks.Log = [this](int level, std::string_view line) { logged_.push_back({level, std::string(line)}); };
    hooks.Clock = [this] { return w_.tick; };
    client::RegisterActorHandlers(router_, *w_.list, std::move(hooks));
  }
  bool Send(const Bytes& m) { return router_.Dispatch(m); }
  // Shows a character through a real message and returns what the list then finds, null when none
  // was added. The list holds its characters by pointer, so a test can keep the result across
  // later messages.
  client::TCharClass* Show(std::uint32_t id, const std::string& display, std::uint16_t x = 20,
                           std::uint16_t y = 20, std::uint8_t kind = client::KindMonster) {
    client::TSmShow m;
    m.id = id, m.x = x, m.y = y, m.direction = 2, m.display = display;
    m.feature[0] = kind;
    EXPECT_TRUE(Send(m.Build()));
    return w_.list->FindChar(static_cast<std::int32_t>(id));
  }

  ActorWorld w_;
  client::TMessageRouter router_;
  std::vector<std::pair<int, std::string>> logged_;
};

// An icon field goes away together with one comma whether or not its number is usable: 7 is kept,
// while "x", nothing and "3a" give 0 rather than a partial number. Without such a field the text
// stays as it came, so the empty field in "Fay,,Line" survives.
TEST(ShownName, TheIconFieldIsTakenOutAndItsNumberKept) {
  const struct {
    const char* display;
    const char* name;
    int icon;
  } cases[] = {
      {"Ann,#SID=7,Guild", "Ann,Guild", 7},
      {"#SID=12,Bo", "Bo", 12},
      {"Cy,#SID=x", "Cy", 0},
      {"Dee,#SID=", "Dee", 0},
      {"Eve", "Eve", 0},
      {"", "", 0},
      {"Fay,,Line", "Fay,,Line", 0},
      {"Gus,#SID=3a", "Gus", 0},
  };
  for (const auto& c : cases) {
    const client::TShownName n = client::SplitShownName(c.display);
    EXPECT_EQ(n.Display, c.name) << c.display;
    EXPECT_EQ(n.IconIndex, c.icon) << c.display;
  }
}

// The name is the three numbers written one after another, the middle one folded first: 3 becomes
// 2 and 5 becomes 4, so 1, 3, 2 gives _122.nvz, while 1 and 4 stay. A third number of 0 gives no
// name at all.
TEST(ActionOverlay, NamedFromTheThreeBytesWithTheOddStancesFolded) {
  EXPECT_EQ(client::ActionOverlayName(1, 3, 2), "_122.nvz");
  EXPECT_EQ(client::ActionOverlayName(1, 5, 1), "_141.nvz");
  EXPECT_EQ(client::ActionOverlayName(2, 1, 9), "_219.nvz");
  EXPECT_EQ(client::ActionOverlayName(255, 4, 255), "_2554255.nvz");
  EXPECT_EQ(client::ActionOverlayName(1, 3, 0), "");
}

// Of these trailers just the single byte 3 makes the character targetable; an extra byte, a
// missing one or another value does not, yet the show itself still succeeds and is not logged as
// damaged.
TEST_F(ActorHandlersTest, ShowAddsTheCharacterWithItsIconCellRecordAndTargetability) {
  const struct {
    Bytes trailer;
    bool targetable;
  } cases[] = {{{3}, true}, {{3, 0}, false}, {{}, false}, {{2}, false}};
  std::uint32_t id = 100;
  for (const auto& c : cases) {
    client::TSmShow m;
    m.id = ++id, m.direction = 5, m.x = 31, m.y = 42, m.display = "Ann,#SID=12,Guild";
    m.feature[0] = client::KindMonster, m.feature[37] = 4, m.feature[50] = 9;
    m.trailer = c.trailer;
    ASSERT_TRUE(Send(m.Build()));
    const client::TCharClass* ch = w_.list->FindChar(static_cast<std::int32_t>(id));
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->Targetable, c.targetable) << c.trailer.size();
    EXPECT_EQ(ch->DisplayString, "Ann,Guild");
    EXPECT_EQ(ch->IconIndex, 12);
    EXPECT_EQ(ch->Direction, 5);
    EXPECT_EQ(ch->CellX, 31);
    EXPECT_EQ(ch->CellY, 42);
    EXPECT_EQ(ch->Feature.MonsterLib(), 4);
    EXPECT_EQ(ch->Feature.Bytes[50], 9);
  }
  // The own identifier makes it the player's character.
  w_.list->State.PlayerId = 7;
  EXPECT_TRUE(Show(7, "Me")->IsPlayer());
  EXPECT_FALSE(Show(8, "Other")->IsPlayer());
  EXPECT_TRUE(logged_.empty());
}

TEST_F(ActorHandlersTest, MovesTurnsAndPositionsPutTheCharacterOnItsCell) {
  const struct {
    std::uint8_t code;
    std::int32_t kind;
  } cases[] = {{client::SM_MOVE, client::KindMoving},
               {client::SM_TURN, client::KindIdle},
               {client::SM_SETPOSITION, client::KindIdle},
               {client::SM_FACE, client::KindIdle}};
  w_.Table().Records = {actor_test::Rec(client::ActMove, 6, {0, 1}, 5),
                        actor_test::Rec(client::ActTurn, 6, {0}, 5)};
  client::TCharClass* c = Show(5, "m");
  // The column grows with each case, from 21 to 24, because row and direction are the same in all
  // of them and could not reveal a message that did nothing. The move runs first, so the turn
  // after it must also bring ActionKind back to idle.
  std::uint16_t x = 20;
  for (const auto& k : cases) {
    client::TSmMove m;
    m.code = k.code, m.id = 5, m.direction = 6, m.x = ++x, m.y = 30;
    ASSERT_TRUE(Send(m.Build()));
    EXPECT_EQ(c->CellX, x) << int(k.code);
    EXPECT_EQ(c->CellY, 30) << int(k.code);
    EXPECT_EQ(c->Direction, 6) << int(k.code);
    EXPECT_EQ(c->ActionKind, k.kind) << int(k.code);
    // An unknown identifier creates nobody.
    m.id = 6;
    ASSERT_TRUE(Send(m.Build()));
    EXPECT_EQ(w_.list->FindChar(6), nullptr);
  }
  EXPECT_EQ(w_.list->Characters().size(), 1u);
}

// The item, the object and the character all carry identifier 9, so each hide must look in the
// list its code names; a search across the lists could take away the wrong one.
TEST_F(ActorHandlersTest, HidesRemoveTheirOwnKindOnly) {
  Show(9, "m");
  ASSERT_TRUE(Send(client::TSmItemShow{9, "Sword", 3, 4, 5, 0, 1}.Build()));
  client::TSmDynObjShow o;
  o.id = 9, o.name = "Door", o.x = 6, o.y = 7;
  ASSERT_TRUE(Send(o.Build()));
  ASSERT_TRUE(Send(client::TSmHide{9, client::SM_ITEMHIDE}.Build()));
  EXPECT_EQ(w_.list->FindItem(9), nullptr);
  EXPECT_NE(w_.list->FindChar(9), nullptr);
  EXPECT_NE(w_.list->FindObject(9), nullptr);
  ASSERT_TRUE(Send(client::TSmHide{9, client::SM_DYNOBJHIDE}.Build()));
  EXPECT_EQ(w_.list->FindObject(9), nullptr);
  EXPECT_NE(w_.list->FindChar(9), nullptr);
  ASSERT_TRUE(Send(client::TSmHide{9, client::SM_HIDE}.Build()));
  EXPECT_EQ(w_.list->FindChar(9), nullptr);
  ASSERT_TRUE(Send(client::TSmHide{77, client::SM_HIDE}.Build()));  // nobody: nothing
  // The next character takes the freed object.
  const client::TCharClass* again = Show(10, "n");
  // Slot 0 held character 9, so finding 10 there proves the reuse. A pointer kept to a hidden
  // character may therefore later show somebody else.
  EXPECT_EQ(again, w_.list->Characters()[0].get());
}

TEST_F(ActorHandlersTest, ItemsAndObjectsArriveWithTheirLookAndShape) {
  ASSERT_TRUE(Send(client::TSmItemShow{11, "Gold", 12, 13, 8, 3, 6}.Build()));
  const client::TItemClass* item = w_.list->FindItem(11);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Name, "Gold");
  EXPECT_EQ(item->Kind, 6);
  EXPECT_EQ(item->ImageNumber, 8);
  EXPECT_EQ(item->ColorIndex, 3);
  EXPECT_EQ(item->CellX, 12);
  EXPECT_EQ(item->CellY, 13);
  EXPECT_FALSE(w_.list->IsCellFree(12, 13));

  client::TSmDynObjShow o;
  o.id = 10015, o.name = "Gate", o.x = 40, o.y = 41, o.picture = 3, o.mode = 1, o.firstFrame = 2,
  o.secondFrame = 6;
  // Each index of shapeA and shapeB makes one x and y offset from the object's cell, read as
  // signed bytes: 0xFF and 0xFE are -1 and -2. The pairs 1,0 and 0,1 and -1,-2 count; 0,0 ends the
  // list.
  o.shapeA = {1, 0, 0xFF, 0, 5};  // the fifth pair is past the first pair of zeros
  o.shapeB = {0, 1, 0xFE, 0, 5};
  ASSERT_TRUE(Send(o.Build()));
  const client::TDynamicObject* obj = w_.list->FindObject(10015);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->Name, "Gate");
  EXPECT_EQ(obj->SpriteNumber, 3);
  EXPECT_EQ(obj->Mode, 1);
  EXPECT_EQ(obj->FirstImage, 2);
  EXPECT_EQ(obj->LastImage, 6);
  ASSERT_EQ(obj->Shape.Count, 3);
  EXPECT_EQ(obj->Shape.X[2], -1);
  EXPECT_EQ(obj->Shape.Y[2], -2);
  // From cell 40,41 the offsets 1,0 and -1,-2 block 41,41 and 39,39. The pair 5,5 after the end
  // would have blocked 45,46, which must stay free.
  EXPECT_FALSE(w_.list->IsCellFree(41, 41));
  EXPECT_FALSE(w_.list->IsCellFree(39, 39));
  EXPECT_TRUE(w_.list->IsCellFree(45, 46));

  ASSERT_TRUE(Send(client::TSmDynObjChange{10015, 0, 4, 5}.Build()));
  EXPECT_EQ(obj->Mode, 0);
  EXPECT_EQ(obj->FirstImage, 4);
  EXPECT_EQ(obj->LastImage, 5);
}

TEST_F(ActorHandlersTest, FeatureHealthNameAndActionGoToWhatTheIdentifierNames) {
  client::TCharClass* c = Show(20, "Old");
  ASSERT_TRUE(Send(client::TSmItemShow{21, "Ring", 1, 1, 5, 0, 1}.Build()));
  client::TSmDynObjShow o;
  o.id = 22, o.name = "Trap";
  ASSERT_TRUE(Send(o.Build()));

  client::TSmFeature f;
  f.id = 20, f.feature[0] = client::KindMonster, f.feature[37] = 6, f.title = "Shop";
  ASSERT_TRUE(Send(f.Build()));
  EXPECT_EQ(c->Feature.MonsterLib(), 6);
  EXPECT_EQ(c->Title, "Shop");
  // For an item the record carries the picture at message offset 42 and the colour at 44.
  f.id = 21, f.feature = {};
  // The record begins after the code byte and the four identifier bytes, hence the minus 5. Offset
  // 42 is feature[37], the byte that set the monster library of character 20 above: its meaning
  // depends on which list holds the identifier.
  f.feature[42 - 5] = 7, f.feature[44 - 5] = 16;
  ASSERT_TRUE(Send(f.Build()));
  EXPECT_EQ(w_.list->FindItem(21)->ImageNumber, 7);
  EXPECT_EQ(w_.list->FindItem(21)->ColorIndex, 16);
  // For an object, an effect number at 51 starts its effect.
  effect_test::Efd dot;
  dot.records = {effect_test::Record(10, {0, 0, 0, 1})};
  dot.pictures[0] = {effect_test::Row({0x7C00})};
  w_.dir.Write("effect/_3.eft", effect_test::Encode(dot));
  f.id = 22, f.feature = {};
  ASSERT_TRUE(Send(f.Build()));
  EXPECT_EQ(w_.list->FindObject(22)->Effect, nullptr);
  f.feature[51 - 5] = 3, f.feature[53 - 5] = 1;
  ASSERT_TRUE(Send(f.Build()));
  ASSERT_NE(w_.list->FindObject(22)->Effect, nullptr);
  EXPECT_EQ(w_.list->FindObject(22)->Effect->Number, 3);

  ASSERT_TRUE(Send(client::TSmHealthBar{20, 1, 40}.Build()));
  EXPECT_EQ(c->HealthPercent, 40);
  EXPECT_TRUE(c->HealthShown);
  ASSERT_TRUE(Send(client::TSmHealthBar{22, 5, 60}.Build()));
  EXPECT_EQ(w_.list->FindObject(22)->HealthPercent, 60);
  ASSERT_TRUE(Send(client::TSmHealthBar{20, 5, 10}.Build()));  // kind 5 names objects only
  EXPECT_EQ(c->HealthPercent, 40);

  // One name message serves all three lists; the identifier decides where it lands, in
  // DisplayString for a character and in Name for an item or object.
  for (std::uint32_t id : {20u, 21u, 22u})
    ASSERT_TRUE(Send(client::TSmChangeName{id, "N" + std::to_string(id)}.Build()));
  EXPECT_EQ(c->DisplayString, "N20");
  EXPECT_EQ(w_.list->FindItem(21)->Name, "N21");
  EXPECT_EQ(w_.list->FindObject(22)->Name, "N22");

  ASSERT_TRUE(Send(client::TSmAction{20, 31, {1, 3, 2}}.Build()));
  EXPECT_EQ(c->ActionOverlay, "_122.nvz");
  EXPECT_EQ(c->ActionKind, client::KindAction);
  ASSERT_TRUE(Send(client::TSmAction{20, 31, {1, 3, 0}}.Build()));
  EXPECT_EQ(c->ActionOverlay, "");
}

TEST_F(ActorHandlersTest, EffectsAndBubblesLandOnTheCharacter) {
  client::TCharClass* c = Show(30, "m");
  // Moved off the starting 1000 so that SpeechTime can match only if the bubble was stamped with
  // the present tick.
  w_.tick = 1234;
  ASSERT_TRUE(Send(client::TSmEffect{30, 5, 0, 100}.Build()));
  ASSERT_EQ(c->Effects.Effects().size(), 1u);
  // The stored number is one below the message's: 5 arrives as 4.
  EXPECT_EQ(c->Effects.Effects()[0]->Number, 4);
  ASSERT_TRUE(Send(client::TSmEffect{31, 5, 0, 100}.Build()));  // nobody
  EXPECT_EQ(c->Effects.Effects().size(), 1u);

  client::TSmSayNear bubble;
  bubble.code = client::SM_BUBBLE, bubble.id = 30, bubble.text = "hello there";
  ASSERT_TRUE(Send(bubble.Build()));
  ASSERT_FALSE(c->SpeechLines.empty());
  EXPECT_EQ(c->SpeechTime, 1234);
  // The chat's nearby line reaches the speaker the same way; an unknown one changes nothing.
  c->SpeechLines.clear();
  client::SayOverCharacter(*w_.list, 30, "Ann : hi");
  EXPECT_FALSE(c->SpeechLines.empty());
  client::SayOverCharacter(*w_.list, 99, "x");
}

TEST_F(ActorHandlersTest, MagicFliesOnlyFromAKnownCasterTowardsItsTarget) {
  client::TSmMagicFly m;
  m.attacker = 40, m.target = 41, m.targetX = 30, m.targetY = 20, m.a = 2, m.b = 15, m.c = 0;
  m.attackerEffect = 6, m.attackerEffectKind = 1, m.magicEffect = 8, m.magicEffectKind = 2;
  ASSERT_TRUE(Send(m.Build()));
  EXPECT_TRUE(w_.list->Magics().empty());

  client::TCharClass* caster = Show(40, "c", 20, 20);
  // Target 41 is not shown yet, so the magic flies to the message's cell 30,20. From the caster at
  // 20,20 that is ten columns to the right in the same row, hence the angle of 90.
  ASSERT_TRUE(Send(m.Build()));
  ASSERT_EQ(w_.list->Magics().size(), 1u);
  const client::TMovingMagicClass& free = *w_.list->Magics()[0];
  EXPECT_EQ(free.CasterId, 40);
  EXPECT_EQ(free.TargetCellX, 30);
  EXPECT_EQ(free.TargetCellY, 20);
  EXPECT_EQ(free.Angle, 90);  // straight right
  EXPECT_EQ(free.Speed, 15);
  EXPECT_EQ(free.PictureNumber, 2);
  EXPECT_EQ(free.HitEffectNumber, 8);
  EXPECT_EQ(free.HitEffectKind, 2);
  // The attached effect is the message's number plus one, 6 giving 7, which leaves 0 free to mean
  // none. The hit effect is taken as sent, 8 as 8.
  EXPECT_EQ(caster->Feature.AttachedEffect(), 7);

  // A known target gives its own cell instead of the message's.
  Show(41, "t", 20, 30);
  m.attackerEffect = 0, m.magicEffect = 0;
  // Offset 46 holds the attached effect. The 7 from the first magic is cleared so that the last
  // check shows a message number of 0 leaving the field alone, not turning into 1.
  caster->Feature.SetU16(46, 0);
  ASSERT_TRUE(Send(m.Build()));
  ASSERT_EQ(w_.list->Magics().size(), 2u);
  const client::TMovingMagicClass& aimed = *w_.list->Magics()[1];
  EXPECT_EQ(aimed.TargetCellX, 20);
  EXPECT_EQ(aimed.TargetCellY, 30);
  EXPECT_EQ(aimed.Angle, 180);  // straight down
  EXPECT_EQ(aimed.HitEffectNumber, 0);
  EXPECT_EQ(caster->Feature.AttachedEffect(), 0);
}

// Short bodies are refused and counted; nothing is created from them.
TEST_F(ActorHandlersTest, ShortMessagesAreIgnoredAndCounted) {
  const std::uint8_t codes[] = {client::SM_SHOW,         client::SM_HIDE,        client::SM_MOVE,
                                client::SM_TURN,         client::SM_SETPOSITION, client::SM_FEATURE,
                                client::SM_ACTION,       client::SM_HEALTHBAR,   client::SM_ITEMSHOW,
                                client::SM_ITEMHIDE,     client::SM_MAGICFLY,    client::SM_BUBBLE,
                                client::SM_CHANGENAME,   client::SM_DYNOBJSHOW,  client::SM_DYNOBJHIDE,
                                client::SM_DYNOBJCHANGE, client::SM_FACE,        client::SM_EFFECT};
  for (const std::uint8_t code : codes) {
    ASSERT_TRUE(router_.Handles(code)) << int(code);
    // The code and three bytes stop one byte short of a full identifier, so not even a hide can be
    // read. Dispatch still returns true: a refused body counts as handled.
    ASSERT_TRUE(Send({code, 1, 0, 0}));
  }
  ASSERT_EQ(logged_.size(), std::size(codes));
  EXPECT_EQ(logged_.back().first, 1);
  EXPECT_NE(logged_.back().second.find("malformed"), std::string::npos) << logged_.back().second;
  // Refusals are totalled across the codes, not for each code: the last line carries 18, the
  // number of codes sent.
  EXPECT_NE(logged_.back().second.find(std::to_string(std::size(codes))), std::string::npos);
  EXPECT_TRUE(w_.list->Characters().empty());
  EXPECT_TRUE(w_.list->Items().empty());
  EXPECT_TRUE(w_.list->DynamicObjects().empty());
  // A display string whose count runs past the message is refused too.
  Bytes show = client::TSmShow{}.Build();
  // Byte 62 holds the display's count. The rest of the built message stays well formed, so this
  // one byte is what gets it refused.
  show[62] = 200;
  ASSERT_TRUE(Send(show));
  EXPECT_TRUE(w_.list->Characters().empty());
  EXPECT_EQ(logged_.size(), std::size(codes) + 1);
}

// A second owner for one of the codes is a programming error.
// The windows listing ground items hear of every show and hide, damaged messages excepted.
TEST(ActorHandlerHooks, ItemShowsAndHidesReachTheHooks) {
  // A router of its own instead of the fixture's: SetUp has already registered handlers there, and
  // a second registration throws.
  ActorWorld w;
  client::TMessageRouter router;
  std::vector<std::string> heard;
  client::TActorHandlerHooks hooks;
  hooks.ItemShown = [&](std::uint32_t id, const std::string& name, int x, int y, int picture, int kind) {
    heard.push_back("show " + std::to_string(id) + " " + name + " " + std::to_string(x) + "," +
                    std::to_string(y) + " " + std::to_string(picture) + " " + std::to_string(kind));
  };
  hooks.ItemHidden = [&](std::uint32_t id) { heard.push_back("hide " + std::to_string(id)); };
  client::RegisterActorHandlers(router, *w.list, hooks);
  // Four different identifier bytes make a wrong byte order visible: 0x01020304 must be heard as
  // 16909060. The colour, 3, is not passed on; picture 68 and kind 2 are.
  ASSERT_TRUE(router.Dispatch(client::TSmItemShow{0x01020304, "Gold", 12, 13, 68, 3, 2}.Build()));
  ASSERT_TRUE(router.Dispatch(client::TSmHide{0x01020304, client::SM_ITEMHIDE}.Build()));
  ASSERT_TRUE(router.Dispatch(client::TSmHide{5, client::SM_HIDE}.Build()));  // a character: not an item
  Bytes damaged = client::TSmItemShow{6, "Cut", 1, 1, 5, 0, 2}.Build();
  // Ten bytes keep the code and the identifier but cut the rest, so a handler that called the hook
  // before reading the whole body would be heard.
  damaged.resize(10);
  router.Dispatch(damaged);
  EXPECT_EQ(heard, (std::vector<std::string>{"show 16909060 Gold 12,13 68 2", "hide 16909060"}));
  EXPECT_EQ(w.list->FindItem(0x01020304), nullptr);
}

// SetUp has registered once already, so this single call is the second; it must throw instead of
// quietly replacing the first handlers.
TEST_F(ActorHandlersTest, RegisteringTwiceThrows) {
  EXPECT_THROW(client::RegisterActorHandlers(router_, *w_.list, {}), std::logic_error);
}

}  // namespace
