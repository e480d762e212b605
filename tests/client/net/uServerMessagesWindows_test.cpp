/*
 * Checks the messages that fill the game's windows and dialogs: inventory, magic, storage, trade,
 * skills, help, guild and team. A test writes the bytes by hand, parses them and compares the
 * whole struct, or builds a struct and compares its bytes. Numbers are low byte first, names sit
 * in fixed-width fields and longer texts follow a two-byte count. Several structs serve more than
 * one code, while some codes share a first byte and are told apart by the next one.
 */
#include <gtest/gtest.h>

#include "client/net/uServerMessages.h"
#include "tests/client/net/HandBytes.h"

namespace client {
namespace {

using test::THand;
using Bytes = std::vector<std::uint8_t>;

TEST(CharacterWindowMessages, InventoryMagicAndAttributesByteForByte) {
  // After the 19-byte name come 2 in four bytes, 9 in one, 300 as 2C 01, 0x7FFF in four bytes, 1
  // in one, and two bytes kept as a pair.
  const Bytes item = THand({SM_HAVEITEM, 4})
                         .Text("Sword", 19)
                         .Add({2, 0, 0, 0, 9, 0x2C, 1, 0xFF, 0x7F, 0, 0, 1, 0xAB, 0xCD});
  const auto i = TSmHaveItem::Parse(item);
  ASSERT_TRUE(i);
  EXPECT_EQ(*i, (TSmHaveItem{4, "Sword", 2, 9, 300, 0x7FFF, 1, {0xAB, 0xCD}}));
  EXPECT_EQ(i->Build(), item);

  // Five codes share one layout. The struct keeps the code it came with, the only thing that tells
  // the five apart afterwards.
  for (int code : {SM_HAVEMAGIC, SM_HAVEMAGIC2, SM_HAVEMAGIC3, SM_HAVEMAGIC4, SM_HAVEMAGIC5}) {
    const auto m = TSmHaveMagic::Parse(THand({code, 27, 5, 0}).Text("Fist", 19).Add({0x64, 0}));
    ASSERT_TRUE(m) << code;
    EXPECT_EQ(*m, (TSmHaveMagic{27, 5, "Fist", 100, static_cast<std::uint8_t>(code)}));
  }
  // The layout is right but the code is not, so the parser must look at the code and not just at
  // the length.
  EXPECT_FALSE(TSmHaveMagic::Parse(THand({SM_HAVEITEM, 27, 5, 0}).Text("Fist", 19).Add({0x64, 0})));

  // Words 5, 13 and 23 to 27 are skipped.
  THand values({SM_ATTRIBVALUES});
  for (int k = 0; k < 17; ++k) values.Add({k + 1, 0});
  const auto v = TSmAttribValues::Parse(values);
  ASSERT_TRUE(v);
  EXPECT_EQ(*v, (TSmAttribValues{1, 2, 4, 5, 6, 8, 9, 10, 11, 15, 16, 17}));
  // Four zero bytes stand before the value because the struct has no field for them; -2 follows as
  // a signed four-byte number.
  EXPECT_EQ((TSmMagicPoint{-2}.Build()), Bytes({SM_MAGICPOINT, 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ((TSmWearName{3, "Hat"}.Build()), Bytes(THand({SM_WEARNAME, 3}).Text("Hat", 19)));
}

TEST(WindowMessages, OpenWindowKindsChooseTheLayout) {
  // Byte 1 is the window kind, and at most one of the three parsers may accept a message. Kind 10
  // has the box layout and is still refused by all three. Entries 0 and 4 are used again by index
  // below, so new cases belong at the end.
  struct Case {
    Bytes message;
    bool box, list, offer;
  } cases[] = {
      {THand({SM_OPENWINDOW, 9, 4}).Text("Title", 19).Word("text"), true, false, false},
      {THand({SM_OPENWINDOW, 7, 1}).Text("Store", 19).Word("state"), true, false, false},
      {THand({SM_OPENWINDOW, 32, 1}).Text("Guild", 19).Word("state"), true, false, false},
      {THand({SM_OPENWINDOW, 8, 1}).Text("List", 19).Word("a\rb"), true, false, false},
      {THand({SM_OPENWINDOW, 21, 0}).Word("Ann:1,Bo:2"), false, true, false},
      {THand({SM_OPENWINDOW, 14}), false, false, true},
      {THand({SM_OPENWINDOW, 10, 1}).Text("x", 19).Word("y"), false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bool(TSmOpenWindow::Parse(c.message)), c.box) << int(c.message[1]);
    EXPECT_EQ(bool(TSmOpenBattleList::Parse(c.message)), c.list) << int(c.message[1]);
    EXPECT_EQ(bool(TSmOpenMagicOffer::Parse(c.message)), c.offer) << int(c.message[1]);
  }
  const auto box = TSmOpenWindow::Parse(cases[0].message);
  ASSERT_TRUE(box);
  EXPECT_EQ(*box, (TSmOpenWindow{9, 4, "Title", "text"}));
  EXPECT_EQ(TSmOpenBattleList::Parse(cases[4].message)->text, "Ann:1,Bo:2");
}

TEST(WindowMessages, StorageExchangeAndQuantityByteForByte) {
  // Both storage codes carry the same bytes. Build must write back the code that was parsed, or
  // the second round trip fails.
  for (int code : {SM_DEPOSITORYITEM, SM_DEPOSITORYITEMB}) {
    const Bytes m = THand({code, 45}).Text("Ore", 19).Add({20, 0, 3, 0x10, 0, 2, 0, 7, 8});
    const auto d = TSmDepositoryItem::Parse(m);
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, (TSmDepositoryItem{45, "Ore", 20, 3, 16, 2, {7, 8}, static_cast<std::uint8_t>(code)}));
    EXPECT_EQ(d->Build(), m);
  }
  // Eight two-byte images come first, then eight one-byte colours, then the two confirmation
  // bytes. These are 1 and 0, so swapping the player with the partner would be noticed.
  THand ex({SM_EXCHANGE});
  for (int k = 0; k < 8; ++k) ex.Add({k + 1, 0});
  ex.Add({1, 2, 3, 4, 5, 6, 7, 8, 1, 0}).Word("me,you,a,b");
  const auto e = TSmExchange::Parse(ex);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->images[7], 8);
  EXPECT_EQ(e->colours[0], 1);
  EXPECT_EQ(e->playerConfirmed, 1);
  EXPECT_EQ(e->partnerConfirmed, 0);
  EXPECT_EQ(e->text, "me,you,a,b");
  // FD FF is read as a signed two-byte number: 0xFFFD is -3.
  const Bytes q = THand({SM_QUANTITY, 1, 0, 0, 0, 2, 0, 0xFD, 0xFF, 4, 0, 0, 0, 50, 0, 0, 0}).Word("Ore");
  EXPECT_EQ(TSmQuantity::Parse(q), (TSmQuantity{1, 2, -3, 4, 50, "Ore"}));
}

TEST(WindowMessages, SkillAndTradeByteForByte) {
  // The last four bytes, 10 27 00 00, are 0x2710, which is 10000.
  const Bytes open = THand({SM_SKILL, 2})
                         .Text("Smith", 19)
                         .Text("Master", 19)
                         .Text("Hammer", 19)
                         .Text("Novice", 19)
                         .Add({0x10, 0x27, 0, 0});
  EXPECT_EQ(TSmSkillOpen::Parse(open), (TSmSkillOpen{2, "Smith", "Master", "Hammer", "Novice", 10000}));
  // The 0xEE after the code is skipped; the first name starts at byte 2.
  const Bytes making = THand({SM_SKILL_69, 0xEE}).Text("a.wav", 19).Text("b.wav", 19).Word("Done");
  EXPECT_EQ(TSmSkillMaking::Parse(making), (TSmSkillMaking{"a.wav", "b.wav", "Done"}));
  // After the name, 3 takes four bytes, 1 takes one and 77 takes two.
  EXPECT_EQ((TSmSkillSlot{4, "Iron", 3, 1, 77}.Build()),
            Bytes(THand({SM_SKILL_70, 4}).Text("Iron", 19).Add({3, 0, 0, 0, 1, 77, 0})));

  const Bytes npc =
      THand({SM_NPCTRADE_66, 3}).Text("Shop", 19).Text("npc.nvz", 19).Add({9, 0, 0, 0}).Word("hi");
  EXPECT_EQ(TSmNpcTrade::Parse(npc), (TSmNpcTrade{3, "Shop", "npc.nvz", 9, "hi"}));
  // The 19 bytes before the text have no field in the struct, but they must be there for the
  // text's count to be found.
  EXPECT_EQ(TSmNpcDialogue::Parse(THand({SM_NPCTRADE}).Zeros(19).Word("<a>")), (TSmNpcDialogue{"<a>"}));
  EXPECT_EQ((TSmNpcGoods{-1, "x"}.Build()), Bytes(THand({SM_NPCTRADE_67, 0xFF, 0xFF, 0xFF, 0xFF}).Word("x")));
  EXPECT_EQ((TSmNpcShop{7, "y"}.Build()), Bytes(THand({SM_NPCTRADE_80, 7, 0, 0, 0}).Word("y")));

  // Four number fields of different widths follow the name: 5 in four bytes, 2 in one, -1 as FF FF
  // and 100 in four.
  const Bytes slot = THand({SM_TRADE_78, 1}).Text("Gem", 19).Add({5, 0, 0, 0, 2, 0xFF, 0xFF, 100, 0, 0, 0});
  EXPECT_EQ(TSmTradeSlot::Parse(slot), (TSmTradeSlot{1, "Gem", 5, 2, -1, 100}));
  EXPECT_EQ((TSmTradeOpen{6}.Build()), Bytes({SM_TRADE, 6}));
  EXPECT_EQ((TSmTradeAsk{1, -2, 9}.Build()), Bytes({SM_TRADE_79, 1, 0, 0xFE, 0xFF, 9, 0, 0, 0}));
  EXPECT_EQ((TSmTradeState{1}.Build()), Bytes({SM_TRADE_81, 1, 0}));
}

TEST(DialogMessages, HelpItemHelpAndConfirmByteForByte) {
  EXPECT_EQ(TSmHelp::Parse(THand({SM_HELP}).Text("", 19).Word("<p>")), (TSmHelp{"", "<p>"}));
  // The name field is 30 bytes wide here, not 19. The price-sized number 40 42 0F 00 is 0xF4240,
  // or 1000000, so reading two bytes of it would give 16960.
  const Bytes item = THand({SM_ITEMHELP})
                         .Text("Long item name", 30)
                         .Add({3, 4, 0, 5, 0x40, 0x42, 0x0F, 0, 1, 30, 0})
                         .Word("d");
  EXPECT_EQ(TSmItemHelp::Parse(item), (TSmItemHelp{"Long item name", 3, 4, 5, 1000000, 1, 30, "d"}));
  const Bytes button = THand({SM_ITEMHELP_97}).Text("Ring", 19).Add({6, 0, 2, 9}).Text("Use", 19).Word("e");
  EXPECT_EQ(TSmItemHelpButton::Parse(button), (TSmItemHelpButton{"Ring", 6, 2, 9, "Use", "e"}));

  // Two skipped bytes come first, and the middle text has 38 bytes, twice the width of its
  // neighbours; taking it as 19 would shift everything behind it.
  const Bytes confirm =
      THand({SM_CONFIRM, 0xEE, 0xEE}).Text("one", 19).Text("two", 38).Text("Ask", 19).Word("Sure?");
  EXPECT_EQ(TSmConfirm::Parse(confirm), (TSmConfirm{"one", "two", "Ask", "Sure?"}));
  // These codes carry one text behind 19 unused bytes. SM_CONFIRM has a layout of its own and is
  // refused below, although the bytes would fit.
  for (int code : {101, 102, 107, 200, 201, 202, 203}) {
    const auto c = TSmConfirmText::Parse(THand({code}).Zeros(19).Word("Go?"));
    ASSERT_TRUE(c) << code;
    EXPECT_EQ(c->code, code);
    EXPECT_EQ(c->text, "Go?");
  }
  EXPECT_FALSE(TSmConfirmText::Parse(THand({SM_CONFIRM}).Zeros(19).Word("Go?")));
  EXPECT_EQ(TSmInput::Parse(THand({SM_INPUT_106}).Zeros(19).Word("Name")), (TSmInput{"Name", SM_INPUT_106}));
  // SM_INPUT_104 has a four-byte value before the 19 bytes, so it needs TSmInputValue.
  EXPECT_FALSE(TSmInput::Parse(THand({SM_INPUT_104}).Zeros(19).Word("Name")));
  EXPECT_EQ(TSmInputValue::Parse(THand({SM_INPUT_104, 5, 0, 0, 0}).Zeros(19).Word("N")),
            (TSmInputValue{5, "N"}));
  EXPECT_EQ((TSmPassEtc{3}.Build()), Bytes({SM_PASSETC, 3}));
}

TEST(DialogMessages, GuildNamesAreCountedWithinTheirFields) {
  // Each name is a count byte and a fixed field, ten bytes for the guild and twelve for the
  // others. The count, not a zero byte, ends the name: "Twelve chars" fills its field completely,
  // and a count of 0 gives an empty deputy.
  THand guild({SM_GUILDINFO, 0xEE});
  guild.Add({4}).Text("Moon", 10).Add({3}).Text("Ann", 12).Add({2}).Text("Bo", 12).Add({0}).Zeros(12);
  guild.Add({12}).Text("Twelve chars", 12).Add({3, 0, 0, 0, 40, 0, 0, 0});
  const auto g = TSmGuildInfo::Parse(guild);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->guild, "Moon");
  EXPECT_EQ(g->leader, "Ann");
  EXPECT_EQ(g->deputies, (std::array<std::string, 3>{"Bo", "", "Twelve chars"}));
  EXPECT_EQ(g->level, 3u);
  EXPECT_EQ(g->members, 40u);
  Bytes expected = guild;
  // Byte 1 is not read, so Build writes 0 where the 0xEE was.
  expected[1] = 0;
  EXPECT_EQ(g->Build(), expected);

  // A count larger than its field would read the next field: refused.
  Bytes overlong = guild;
  // Byte 2 is the count of the guild name; 11 is one more than its ten-byte field.
  overlong[2] = 11;
  EXPECT_FALSE(TSmGuildInfo::Parse(overlong));
  // Build cuts instead of refusing: the count and the field both stop at ten characters, so the
  // result can be parsed again.
  TSmGuildInfo cut{"A guild name too long", "x", {}, 0, 0};
  EXPECT_EQ(TSmGuildInfo::Parse(cut.Build())->guild, "A guild na");
}

TEST(DialogMessages, TeamAndMagicWindowsByteForByte) {
  THand team({SM_TEAM, 0xEE});
  // One letter per slot, a to h, shows that the eight 19-byte fields are read in order and at the
  // right distance.
  for (int k = 0; k < 8; ++k) team.Text(std::string(1, static_cast<char>('a' + k)), 19);
  const auto t = TSmTeam::Parse(team);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->members[0], "a");
  EXPECT_EQ(t->members[7], "h");

  const Bytes special = THand({SM_SPECIALMAGIC, 3}).Text("Palm", 19).Add({8, 0, 50, 0, 0, 0}).Word("l1,l2");
  EXPECT_EQ(TSmSpecialMagic::Parse(special), (TSmSpecialMagic{3, "Palm", 8, 50, "l1,l2"}));
  for (int code : {SM_BESTMAGIC, SM_BESTMAGIC_89}) {
    // The bytes 39 30 are 0x3039, or 12345; the five two-byte numbers after them go into one
    // array.
    const Bytes best =
        THand({code, 2}).Text("Art", 19).Add({4, 0, 0x39, 0x30, 10, 0, 20, 0, 30, 0, 40, 0, 50, 0}).Word("a");
    const auto b = TSmBestMagic::Parse(best);
    ASSERT_TRUE(b) << code;
    EXPECT_EQ(*b,
              (TSmBestMagic{2, "Art", 4, 12345, {10, 20, 30, 40, 50}, "a", static_cast<std::uint8_t>(code)}));
  }
}

}  // namespace
}  // namespace client
