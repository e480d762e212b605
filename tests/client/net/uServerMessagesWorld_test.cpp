/*
 * Checks login, chat and world-state messages, and how strictly each treats its length. Most
 * layouts refuse a message that ends too early; the character card instead reads missing bytes as
 * zeros, and the attack message demands one exact size. Round trips through Parse and Build show
 * which bytes are kept, since a skipped byte comes back as zero. Messages with several codes keep
 * the code in the struct.
 */
#include <gtest/gtest.h>

#include "client/net/uServerMessages.h"
#include "tests/client/net/HandBytes.h"

namespace client {
namespace {

using test::THand;
using Bytes = std::vector<std::uint8_t>;

TEST(LoginMessages, CardDataReadsAsAZeroFilledRecord) {
  // Builds the whole 331-byte record: 7 bytes of head, two 21-byte names, the body at byte 49, 18
  // layers from 51, flags at 69, the two scene numbers from 71 and 256 scene bytes from 75. The
  // 0xEE at 50 and 70 is skipped. FE FF is the request number -2.
  THand full({SM_CHARCARD, 1, 1, 0xFE, 0xFF, 0, 1});
  full.Text("Ann", 21).Text("East", 21).Add({12, 0xEE});
  for (int k = 0; k < 18; ++k) full.Add({k + 1});
  full.Add({1, 0xEE, 0xF6, 0xFF, 0x34, 0x12});
  for (int k = 0; k < 256; ++k) full.Add({k});
  ASSERT_EQ(full.Bytes().size(), 331u);
  const auto card = TSmCharCard::Parse(full);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->subKind, 1);
  EXPECT_EQ(card->requestNumber, -2);
  EXPECT_EQ(card->gender, 1);
  EXPECT_EQ(card->name, "Ann");
  EXPECT_EQ(card->server, "East");
  EXPECT_EQ(card->body, 12);
  EXPECT_EQ(card->layers[17], 18);
  EXPECT_EQ(card->flags, 1);
  EXPECT_EQ(card->sceneA, -10);
  EXPECT_EQ(card->sceneB, 0x1234);
  EXPECT_EQ(card->scene[255], 255);

  // A short card keeps what it has and reads zeros for the rest; bytes past the record are
  // not part of it.
  const Bytes shortCard(full.Bytes().begin(), full.Bytes().begin() + 100);
  const auto s = TSmCharCard::Parse(shortCard);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->scene[24], 24);
  EXPECT_EQ(s->scene[25], 0);
  Bytes longer = full;
  // The extra byte is dropped, so Build gives 331 bytes again.
  longer.push_back(9);
  Bytes expected = full;
  expected[50] = expected[70] = 0;  // not read
  EXPECT_EQ(TSmCharCard::Parse(longer)->Build(), expected);
  // Three bytes are enough for a card: sub-kind 0 with all later fields zero or empty.
  const auto notice = TSmCharCard::Parse(Bytes{SM_CHARCARD, 1, 0});
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->subKind, 0);
  EXPECT_EQ(notice->name, "");
  // Sub-kind 3 is the birthplace list, [1] must be 1.
  EXPECT_FALSE(TSmCharCard::Parse(Bytes{SM_CHARCARD, 1, 3}));
  EXPECT_FALSE(TSmCharCard::Parse(Bytes{SM_CHARCARD, 2, 1}));
}

TEST(ChatMessages, SpeechAndBarMessagesByteForByte) {
  // The 0xEE at byte 5 is skipped; Build puts 0 there, as the last check of this group shows.
  const Bytes near = THand({SM_SAYNEAR, 5, 0, 0, 0, 0xEE}).Word("Ann: hi");
  const auto n = TSmSayNear::Parse(near);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->code, SM_SAYNEAR);
  EXPECT_EQ(n->text, "Ann: hi");
  Bytes bubble = near;
  // Speech and bubble have the same layout, so changing the code byte is enough to test the second
  // code.
  bubble[0] = SM_BUBBLE;
  const auto b = TSmSayNear::Parse(bubble);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->code, SM_BUBBLE);
  EXPECT_EQ((TSmSayNear{5, "hi", SM_BUBBLE}.Build()), Bytes(THand({SM_BUBBLE, 5, 0, 0, 0, 0}).Word("hi")));

  // The first number is two bytes, 0x2710 = 10000; 150 and 100 take four bytes each, and the
  // values 1 to 8 take two each. Distinct values make a swap of neighbours visible.
  const Bytes attrib = THand({SM_ATTRIBBASE,
                              0x10,
                              0x27,
                              150,
                              0,
                              0,
                              0,
                              100,
                              0,
                              0,
                              0,
                              1,
                              0,
                              2,
                              0,
                              3,
                              0,
                              4,
                              0,
                              5,
                              0,
                              6,
                              0,
                              7,
                              0,
                              8,
                              0})
                           .Text("Mei", 19);
  const auto a = TSmAttribBase::Parse(attrib);
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, (TSmAttribBase{10000, 150, 100, 1, 2, 3, 4, 5, 6, 7, 8, "Mei"}));
  EXPECT_EQ(a->Build(), attrib);

  // The 19-byte field before the line has no place in the struct; the line starts after it.
  const Bytes whisper = THand({SM_WHISPER}).Text("unused", 19).Word("Bo> hello");
  const auto w = TSmWhisper::Parse(whisper);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->line, "Bo> hello");
  EXPECT_EQ((TSmLife{300}.Build()), Bytes({SM_LIFE, 0x2C, 1}));
}

TEST(ChatMessages, OneTextMessagesAreStrictAndKeepTheirCode) {
  for (int code : {SM_EVENTTEXT, SM_USEDMAGICS, SM_MINIMAP, SM_CAPTURE, SM_NOTICE}) {
    const Bytes m = THand({code}).Word("a,b");
    const auto t = TSmText::Parse(m);
    ASSERT_TRUE(t) << code;
    EXPECT_EQ(t->code, code);
    EXPECT_EQ(t->text, "a,b");
    // Without its last byte the text is one short of its count of 3, so Parse refuses instead of
    // returning "a,".
    EXPECT_FALSE(TSmText::Parse(Bytes(m.begin(), m.end() - 1))) << code;
  }
  EXPECT_FALSE(TSmText::Parse(THand({SM_SAY}).Word("a")));
  // A count above the longest text reads as empty and is kept as such.
  const auto big = TSmText::Parse(Bytes{SM_NOTICE, 0xFF, 0xFF});
  ASSERT_TRUE(big);
  EXPECT_EQ(big->text, "");
}

TEST(ChatMessages, SoundNameIsThirteenBytesAfterTwoUnreadOnes) {
  // The name field is 13 bytes, not the usual 19, and the coordinates follow it directly: F6 FF is
  // the signed value -10.
  const Bytes m = THand({SM_SOUND, 0xEE, 0xEE}).Text("hit.wav", 13).Add({0xF6, 0xFF, 3, 0});
  const auto s = TSmSound::Parse(m);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "hit.wav");
  EXPECT_EQ(s->x, -10);
  EXPECT_EQ(s->y, 3);
  const auto music = TSmMusic::Parse(THand({SM_MUSIC, 0xEE, 0xEE}).Word("town.mp3"));
  ASSERT_TRUE(music);
  EXPECT_EQ(music->name, "town.mp3");
}

TEST(WorldMessages, AttackedCountsOnlyAtThirteenBytes) {
  // One code byte and three four-byte fields make 13. A longer message is refused as well, unlike
  // a hide or a character card, which ignore extra bytes.
  const Bytes m{SM_ATTACKED, 9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 6, 0, 0, 0};
  const auto a = TSmAttacked::Parse(m);
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, (TSmAttacked{9, -1, 6}));
  Bytes longer = m;
  longer.push_back(0);
  EXPECT_FALSE(TSmAttacked::Parse(longer));
  EXPECT_FALSE(TSmAttacked::Parse(Bytes(m.begin(), m.end() - 1)));
}

TEST(WorldMessages, StateAndAnswerMessagesByteForByte) {
  // Compares built bytes only; these cases do not go through Parse.
  struct Case {
    Bytes built;
    Bytes expected;
  } cases[] = {
      {TSmClickLock{1}.Build(), {SM_CLICKLOCK, 1, 0}},
      {TSmEnergy{"Calm", 12}.Build(), THand({SM_ENERGY}).Text("Calm", 19).Add({12, 0})},
      {TSmHotkeys{{1, 2, 3, 4, 5, 6, 7, 8}}.Build(), {SM_HOTKEYS, 1, 2, 3, 4, 5, 6, 7, 8}},
      {TSmGuildEnergy{7}.Build(), {SM_GUILDENERGY, 7, 0}},
      {TSmCheckFiles{2}.Build(), {SM_CHECKFILES, 2}},
      {TSmSignal{SM_QUERY}.Build(), {SM_QUERY}},
      {TSmSignal{SM_EXCHANGECLOSE}.Build(), {SM_EXCHANGECLOSE}},
      {TSmCloseWindow{21}.Build(), {SM_CLOSEWINDOW, 21}},
      {TSmSearchItem{3, "Find,a,b"}.Build(), THand({SM_SEARCHITEM, 3, 0, 0, 0}).Word("Find,a,b")},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
  // A signal is nothing but its code, so the code is all the parser can judge by; one outside its
  // set must be refused.
  EXPECT_FALSE(TSmSignal::Parse(Bytes{SM_HIDE}));

  // Eight bytes come before the block, which starts at byte 9. Each block byte holds its own
  // index, so block[15] is 15 only if the whole block is read in place.
  THand probe({SM_PROBE, 1, 0, 0, 0, 2, 0, 0, 0});
  for (int i = 0; i < 16; ++i) probe.Add({i});
  const auto p = TSmProbe::Parse(probe);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->block[15], 15);
  EXPECT_EQ(p->Build(), probe.Bytes());
}

TEST(WorldMessages, BattleDisplayAndNotices) {
  // Each side is a 60-byte name followed by two one-byte numbers; different numbers on the two
  // sides show that they are not mixed up.
  const Bytes duel = THand({SM_BATTLE, 5}).Text("Left", 60).Add({2, 90}).Text("Right", 60).Add({3, 40});
  const auto d = TSmBattle::Parse(duel);
  ASSERT_TRUE(d);
  EXPECT_EQ(*d, (TSmBattle{5, "Left", 2, 90, "Right", 3, 40}));
  EXPECT_EQ(d->Build(), duel);

  for (int code : {SM_BATTLE_54, SM_BATTLE_58}) {
    // Two skipped bytes stand between the code and the counted text.
    const auto n = TSmBattleNotice::Parse(THand({code, 0xEE, 0xEE}).Word("won,well"));
    ASSERT_TRUE(n) << code;
    EXPECT_EQ(n->code, code);
    EXPECT_EQ(n->text, "won,well");
  }
  EXPECT_FALSE(TSmBattleNotice::Parse(THand({SM_BATTLE_95, 0, 0}).Word("x")));
  // The count says five bytes and one follows.
  EXPECT_FALSE(TSmBattleNotice::Parse(THand({SM_BATTLE_54, 0, 0}).Add({5, 0, 'a'})));
}

}  // namespace
}  // namespace client
