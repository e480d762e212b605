/*
 * Checks the server messages about characters, floor items and map objects against bytes laid out
 * by hand. Parse turns a message into a struct, or into an empty result when the code or the
 * length does not fit, and Build turns the struct back into bytes. THand assembles the expected
 * bytes: Add appends single bytes, Text a fixed-width field and Word a text behind a two-byte
 * count. Filler such as 0xEE or 9 marks bytes the parser skips, so a wrong offset shows up in a
 * field.
 */
#include <gtest/gtest.h>

#include "client/net/uServerMessages.h"
#include "tests/client/net/HandBytes.h"

namespace client {
namespace {

using test::THand;
using Bytes = std::vector<std::uint8_t>;

// Gives the 62 bytes before the display string: code, four-byte id, direction, x, y and 51 feature
// bytes. Each feature byte holds its index plus one, so a shift by one position is noticed. The x
// bytes 10, 1 mean 10 + 256 = 266.
THand ShowHead() {
  THand h({SM_SHOW, 0x78, 0x56, 0x34, 0x12, 4, 0, 10, 1, 20, 0});
  for (int i = 0; i < 51; ++i) h.Add({i + 1});
  return h;
}

TEST(CharacterMessages, ShowKeepsTheBytesAfterTheDisplayString) {
  // The trailer is whatever follows the counted display string. It may be empty and has to survive
  // Build, or the rebuilt message would be shorter than the one received.
  struct Case {
    Bytes message;
    std::vector<std::uint8_t> trailer;
  } cases[] = {
      {THand(ShowHead()).Word("Ann,#SID=7,guild"), {}},
      {THand(ShowHead()).Word("Ann,#SID=7,guild").Add({3}), {3}},
      {THand(ShowHead()).Word("Ann,#SID=7,guild").Add({3, 0}), {3, 0}},
  };
  for (const auto& c : cases) {
    const auto show = TSmShow::Parse(c.message);
    ASSERT_TRUE(show);
    EXPECT_EQ(show->id, 0x12345678u);
    EXPECT_EQ(show->direction, 4);
    EXPECT_EQ(show->x, 266);
    EXPECT_EQ(show->y, 20);
    EXPECT_EQ(show->feature[0], 1);
    EXPECT_EQ(show->feature[50], 51);
    EXPECT_EQ(show->display, "Ann,#SID=7,guild");  // the split is the handler's
    EXPECT_EQ(show->trailer, c.trailer);
    EXPECT_EQ(show->Build(), c.message);
  }
  // A display string whose count runs past the end is no character.
  EXPECT_FALSE(TSmShow::Parse(THand(ShowHead()).Add({5, 0, 'A', 'n', 'n'})));
}

TEST(CharacterMessages, SharedLayoutsTakeOnlyTheirCodes) {
  // Hide and move messages each serve several codes with one layout, so the parser must check the
  // code and also store it for Build. Code 14 and SM_SHOW belong to neither.
  struct Case {
    int code;
    bool hide, move;
  } cases[] = {
      {SM_HIDE, true, false}, {SM_ITEMHIDE, true, false}, {SM_DYNOBJHIDE, true, false},
      {SM_MOVE, false, true}, {SM_TURN, false, true},     {SM_SETPOSITION, false, true},
      {SM_FACE, false, true}, {14, false, false},         {SM_SHOW, false, false},
  };
  for (const auto& c : cases) {
    // Eleven bytes fill the move layout. A hide needs the first five and accepts the message with
    // the rest unread.
    const Bytes m = THand({c.code, 9, 0, 0, 0, 2, 0, 5, 0, 6, 0});
    const auto hide = TSmHide::Parse(m);
    const auto move = TSmMove::Parse(m);
    EXPECT_EQ(bool(hide), c.hide) << c.code;
    EXPECT_EQ(bool(move), c.move) << c.code;
    if (hide) {
      EXPECT_EQ(hide->code, c.code);
      EXPECT_EQ(hide->id, 9u);
    }
    if (move) {
      EXPECT_EQ(move->code, c.code);
      EXPECT_EQ(move->direction, 2);
      EXPECT_EQ(move->x, 5);
      EXPECT_EQ(move->y, 6);
    }
  }
  // With no code given the struct builds SM_HIDE; the other hide codes must be named.
  EXPECT_EQ((TSmHide{7}.Build()), Bytes({SM_HIDE, 7, 0, 0, 0}));
  EXPECT_EQ((TSmHide{7, SM_DYNOBJHIDE}.Build()), Bytes({SM_DYNOBJHIDE, 7, 0, 0, 0}));
}

TEST(CharacterMessages, FeatureRecordServesItemsAndObjects) {
  THand h({SM_FEATURE, 1, 0, 0, 0});
  // Record byte i holds 0x80 + i, which makes the source of each value visible. The item picture
  // reads bytes 37 and 38, low byte first: 165 + 166 * 256 = 42661.
  for (int i = 0; i < 51; ++i) h.Add({0x80 + i});
  const Bytes m = THand(h).Word("Lord");
  const auto f = TSmFeature::Parse(m);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->title, "Lord");
  EXPECT_EQ(f->feature[2], 0x82);  // message byte 7: the state
  // Message offsets 42, 44, 51 and 53 are record bytes 37, 39, 46 and 48.
  EXPECT_EQ(f->ItemPicture(), 0x80 + 37 + ((0x80 + 38) << 8));
  EXPECT_EQ(f->ItemColour(), 0x80 + 39);
  EXPECT_EQ(f->ObjectEffect(), 0x80 + 46 + ((0x80 + 47) << 8));
  EXPECT_EQ(f->ObjectEffectKind(), 0x80 + 48);
  // A title whose count runs past the end refuses the message.
  Bytes cut = m;
  cut.pop_back();
  EXPECT_FALSE(TSmFeature::Parse(cut));
  // Code, id and record take 56 bytes, so 57 leaves half of the title's count.
  EXPECT_FALSE(TSmFeature::Parse(Bytes(m.begin(), m.begin() + 57)));
}

TEST(CharacterMessages, SmallCharacterMessagesByteForByte) {
  // Numbers go out low byte first: the effect's 500 is 0x1F4 and becomes F4 01 00 00.
  struct Case {
    Bytes built;
    Bytes expected;
  } cases[] = {
      {TSmAction{5, 31, {1, 3, 2}}.Build(), {SM_ACTION, 5, 0, 0, 0, 31, 0, 1, 3, 2}},
      {TSmHealthBar{0x01020304, 5, 80}.Build(), {SM_HEALTHBAR, 4, 3, 2, 1, 5, 80}},
      {TSmEffect{2, 13, 1, 500}.Build(), {SM_EFFECT, 2, 0, 0, 0, 13, 0, 1, 0xF4, 1, 0, 0}},
      {TSmInputMode{3, 2}.Build(), {SM_INPUTMODE, 3, 0, 0, 0, 2}},
      {TSmChangeName{4, "Bo"}.Build(), THand({SM_CHANGENAME, 4, 0, 0, 0}).Text("Bo", 19)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
  // The name field ends after 19 bytes; the extra 'x' is neither part of the name nor a reason to
  // refuse.
  const auto name = TSmChangeName::Parse(THand({SM_CHANGENAME, 4, 0, 0, 0}).Text("Bo", 19).Add({'x'}));
  ASSERT_TRUE(name);
  EXPECT_EQ(name->name, "Bo");
}

TEST(ObjectMessages, ItemsObjectsAndFlyingMagicByteForByte) {
  const Bytes item = THand({SM_ITEMSHOW, 8, 0, 0, 0}).Text("Herb", 19).Add({10, 0, 12, 0, 68, 0, 3, 2});
  const auto i = TSmItemShow::Parse(item);
  ASSERT_TRUE(i);
  EXPECT_EQ(*i, (TSmItemShow{8, "Herb", 10, 12, 68, 3, 2}));

  // The ten bytes between the shape halves are not read, so they come back as zeros.
  THand obj({SM_DYNOBJSHOW, 9, 0, 0, 0});
  // The picture 300 is 0x12C, sent as 44 and 1; 300 & 0xFF gives the low byte.
  obj.Text("Gate", 19).Add({1, 0, 2, 0, 300 & 0xFF, 1, 4, 7, 0, 8, 0});
  obj.Add({1, 2, 0, 0, 0, 0, 0, 0, 0, 0})
      .Add({9, 9, 9, 9, 9, 9, 9, 9, 9, 9})
      .Add({3, 0, 4, 0, 0, 0, 0, 0, 0, 0});
  const auto o = TSmDynObjShow::Parse(obj);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->picture, 300);
  EXPECT_EQ(o->mode, 4);
  EXPECT_EQ(o->firstFrame, 7);
  EXPECT_EQ(o->secondFrame, 8);
  EXPECT_EQ(o->shapeA, (std::array<std::uint8_t, 10>{1, 2}));
  EXPECT_EQ(o->shapeB, (std::array<std::uint8_t, 10>{3, 0, 4}));
  Bytes expected = obj;
  // Shape A fills bytes 35 to 44 and shape B 55 to 64. The nines between them are cleared here
  // because Build has no field to restore them from.
  std::fill(expected.begin() + 45, expected.begin() + 55, 0);
  EXPECT_EQ(o->Build(), expected);

  // The message is 27 bytes long. The bytes 0xEE at 13, 14, 16, 18 and 19 are skipped, so none may
  // show up in the struct.
  const Bytes fly{SM_MAGICFLY, 1, 0,    0, 0,    2,    0, 0,  0, 30, 0,  40, 0, 0xEE,
                  0xEE,        5, 0xEE, 6, 0xEE, 0xEE, 7, 11, 0, 2,  12, 0,  3};
  const auto f = TSmMagicFly::Parse(fly);
  ASSERT_TRUE(f);
  EXPECT_EQ(*f, (TSmMagicFly{1, 2, 30, 40, 5, 6, 7, 11, 2, 12, 3}));
  // Losing the last byte loses the last field, and the whole message is refused rather than filled
  // up with zero.
  EXPECT_FALSE(TSmMagicFly::Parse(Bytes(fly.begin(), fly.end() - 1)));
  EXPECT_EQ((TSmDynObjChange{3, 1, 0x0102, 5}.Build()), (Bytes{SM_DYNOBJCHANGE, 3, 0, 0, 0, 1, 2, 1, 5, 0}));
}

}  // namespace
}  // namespace client
