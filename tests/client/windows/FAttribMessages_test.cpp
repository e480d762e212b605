/*
 * Feeds hand-built server messages to the attribute window and checks what its entry tables,
 * labels, gauges and links show afterwards. A message is a byte vector with its code in byte 0 and
 * its fields at fixed offsets. Accepted messages first change the stored entry; a label repaints
 * when its page is on show, and links pass the news on. The last test sends messages that must
 * leave the tables as they were.
 */
#include <string>

#include "client/net/uServerMessagesWorld.h"
#include "tests/client/windows/AttribFixture.h"

namespace attribtest {
namespace {

using client::TAttribEntries;

// Slot 4 is refilled for the four cases. A count of 7 is appended to the hint, while 1, 0 and -3
// leave the bare name.
TEST_F(TFrmAttribTest, InventoryMessageFillsSlotAndKeepsTheMessage) {
  struct Case {
    std::int32_t count;
    const char* hint;
  } cases[] = {{1, "Sword"}, {7, "Sword:7"}, {0, "Sword"}, {-3, "Sword"}};
  for (const Case& c : cases) {
    const Bytes m = ItemMessage(4, "Sword", c.count, 12, 2);
    Feed(m);
    const auto& slot = win_->Entries().Item(4);
    EXPECT_TRUE(slot.Filled);
    EXPECT_EQ(slot.Hint, c.hint) << c.count;
    EXPECT_EQ(win_->ItemLabel(4).Hint, c.hint);
    EXPECT_EQ(slot.Message, m);
    EXPECT_EQ(slot.Lock(), 2);
    EXPECT_EQ(slot.Item.image, 12);
  }
  // The slot now holds the last case, count -3, and is still found with 1 as second argument; -1
  // means no match.
  EXPECT_EQ(win_->Entries().FindItemSlot("Sword", 1), 4);
  EXPECT_EQ(win_->Entries().FindItemSlot("Sword", 2), -1);
  EXPECT_EQ(win_->Entries().FindItemSlot("Shield", 1), -1);
}

// The code picks a page base of 0, 30, 60, 90 or 120 and the slot is added to it: SM_HAVEMAGIC3
// with slot 29 lands at 60 + 29 = 89.
TEST_F(TFrmAttribTest, MagicMessagesLandAtTheirPageBase) {
  struct Case {
    std::uint8_t code;
    int slot;
    int index;
  } cases[] = {{client::SM_HAVEMAGIC, 0, 0},
               {client::SM_HAVEMAGIC2, 5, 35},
               {client::SM_HAVEMAGIC3, 29, 89},
               {client::SM_HAVEMAGIC4, 1, 91},
               {client::SM_HAVEMAGIC5, 24, 144},
               {client::SM_HAVEMAGIC5, 27, 147}};  // stored, though no label shows it
  for (const Case& c : cases) {
    // A different name per index keeps FindEntryByName from matching an entry left by an earlier
    // case.
    const std::string name = "M" + std::to_string(c.index);
    Feed(MagicMessage(c.code, c.slot, 9, name, 1234));
    const auto& m = win_->Entries().Magic(c.index);
    EXPECT_EQ(m.Name, name);
    EXPECT_EQ(m.Icon, 9);
    EXPECT_EQ(m.Hint, name + ":12.34");
    EXPECT_EQ(win_->Entries().FindEntryByName(name), c.index);
  }
  // Levels count in hundredths: 1234 reads 12.34 and 5 is padded to 0.05. Level 0 adds nothing to
  // the hint and gives an empty level text.
  Feed(MagicMessage(client::SM_HAVEMAGIC, 3, 2, "Plain", 0));
  EXPECT_EQ(win_->Entries().Magic(3).Hint, "Plain");
  Feed(MagicMessage(client::SM_HAVEMAGIC, 4, 2, "Low", 5));
  EXPECT_EQ(win_->Entries().Magic(4).Hint, "Low:0.05");
  EXPECT_EQ(win_->Entries().LevelTextOf("Low"), "0.05");
  EXPECT_EQ(win_->Entries().LevelTextOf("Plain"), "");
}

TEST_F(TFrmAttribTest, MagicOnShownPageRepaintsItsLabelAndTellsTheBar) {
  std::string told;
  win_->Links.MagicChanged = [&](const std::string& name, const std::string& hint) {
    told = name + "|" + hint;
  };
  win_->ShowPage(3, "");
  Feed(MagicMessage(client::SM_HAVEMAGIC2, 2, 1, "Fist", 250));
  EXPECT_EQ(win_->MagicLabel(2).Hint, "Fist:2.50");
  EXPECT_EQ(told, "Fist|Fist:2.50");
  // Page 2's entry shares the labels but is not shown while page 3 is.
  Feed(MagicMessage(client::SM_HAVEMAGIC, 2, 1, "Kick", 0));
  EXPECT_EQ(win_->MagicLabel(2).Hint, "Fist:2.50");
  // The hidden entry was stored although no label changed, so turning to its page brings it up.
  win_->ShowPage(2, "");
  EXPECT_EQ(win_->MagicLabel(2).Hint, "Kick");
}

TEST_F(TFrmAttribTest, WearNamesAttributesPointsAndKeys) {
  Bytes wear(21, 0);
  wear[0] = client::SM_WEARNAME;
  wear[1] = 9;
  PutText(wear, 2, "Boots");
  Feed(wear);
  EXPECT_EQ(win_->Entries().WearName(9), "Boots");

  // The last field takes bytes 33 and 34, which makes 35 the shortest complete message.
  Bytes attrib(35, 0);
  attrib[0] = client::SM_ATTRIBVALUES;
  Put(attrib, 1, 1234, 2);   // light
  Put(attrib, 3, 5, 2);      // dark
  Put(attrib, 7, 100, 2);    // talent
  Put(attrib, 21, 9999, 2);  // virtue
  Put(attrib, 29, 1500, 2);  // head
  Put(attrib, 31, 7000, 2);  // arm
  Put(attrib, 33, 800, 2);   // leg
  Feed(attrib);
  EXPECT_EQ(win_->AttribLabel(0).Caption(), "12.34");
  EXPECT_EQ(win_->AttribLabel(1).Caption(), "0.05");
  EXPECT_EQ(win_->AttribLabel(7).Caption(), "1.00");
  EXPECT_EQ(win_->LbVirtue().Caption(), "99.99");
  // The gauge keeps the raw 1500 as progress; its hint turns that into 15.00%.
  EXPECT_EQ(win_->Gauge(0).Progress(), 1500);
  EXPECT_EQ(win_->Gauge(0).ForeColor(), 0x77u);
  EXPECT_EQ(win_->Gauge(1).ForeColor(), 0x404077u);
  EXPECT_EQ(win_->Gauge(2).ForeColor(), 0x44u);
  EXPECT_NE(win_->Gauge(0).Hint.find(":15.00%"), std::string::npos);

  Bytes points(9, 0);
  points[0] = client::SM_MAGICPOINT;
  // The points travel as four unsigned bytes, and the caption must read them back as a signed
  // number.
  Put(points, 5, static_cast<std::uint32_t>(-42), 4);
  Feed(points);
  EXPECT_EQ(win_->MagicPoint().Caption(), "-42");

  // Position in the list is the key and the value is the entry, so KeyOf is the reverse lookup of
  // Binding.
  Feed(client::TSmHotkeys{{0, 31, 0, 0, 0, 0, 0, 5}}.Build());
  EXPECT_EQ(win_->Entries().Binding(1), 31);
  EXPECT_EQ(win_->Entries().Binding(7), 5);
  EXPECT_EQ(win_->Entries().KeyOf(5), 7);
}

TEST_F(TFrmAttribTest, ProbeBlockGoesToTheCharacterList) {
  Bytes got;
  win_->Links.ProbeBlock = [&](std::span<const std::uint8_t, 16> b) { got.assign(b.begin(), b.end()); };
  Bytes m(25, 0);
  m[0] = client::SM_PROBE;
  // Rising values expose a wrong offset: the block must start at byte 9 with 1 and end at byte 24
  // with 16.
  for (int i = 0; i < 16; ++i) m[9 + i] = static_cast<std::uint8_t>(i + 1);
  Feed(m);
  ASSERT_EQ(got.size(), 16u);
  EXPECT_EQ(got.front(), 1);
  EXPECT_EQ(got.back(), 16);
}

TEST_F(TFrmAttribTest, MalformedOrOutOfTableMessagesAreIgnored) {
  // A good entry goes into slot 2 first, because the shortened message aims at that same slot and
  // would replace it if accepted.
  Feed(ItemMessage(2, "Keep", 1, 1));
  Bytes shortItem = ItemMessage(2, "Lost", 1, 1);
  shortItem.resize(34);
  Bytes wearZero(21, 0), wearTen(21, 0);
  wearZero[0] = wearTen[0] = client::SM_WEARNAME;
  wearTen[1] = 10;
  // Bytes(n, code) fills the whole message with the code, so byte 0 is right and the length is
  // what gets it refused. Attributes, points and probe are one byte short of the lengths used
  // above. Wear indexes 0 and 10 lie outside the table, whereas 9 was accepted.
  const Bytes bad[] = {
      {},
      shortItem,
      ItemMessage(30, "Lost", 1, 1),
      MagicMessage(client::SM_HAVEMAGIC5, 30, 1, "Lost", 0),  // index 150
      Bytes(24, client::SM_HAVEMAGIC),
      wearZero,
      wearTen,
      Bytes(34, client::SM_ATTRIBVALUES),
      Bytes(8, client::SM_MAGICPOINT),
      Bytes(8, client::SM_HOTKEYS),
      Bytes(24, client::SM_PROBE),
      Bytes(35, 200),
  };
  for (const Bytes& m : bad) EXPECT_FALSE(win_->HandleWindowMessage(m)) << m.size();
  EXPECT_EQ(win_->Entries().Item(2).Hint, "Keep");
  EXPECT_EQ(win_->Entries().FindEntryByName("Lost"), -1);
  EXPECT_EQ(win_->Entries().WearName(1), "");
}

}  // namespace
}  // namespace attribtest
