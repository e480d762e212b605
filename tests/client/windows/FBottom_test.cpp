/*
 * Drives the client's bottom bar from outside and reads back what changed. Input arrives as raw
 * server messages through HandleBarMessage, as synthetic mouse and key events, and as direct calls
 * of the button methods. What the bar wants from other windows goes out through the callbacks in
 * Links, which the tests fill with lambdas that record or answer. Steps inside one test build on
 * each other: a life message, for example, relies on the maximum set by an earlier attribute
 * message. The closing tests compare capture files and a painted bar with expected bytes and
 * pixels.
 */
#include "client/windows/FBottom.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "client/image/NorvaleZip.h"
#include "client/net/uServerMessages.h"
#include "client/windows/BottomText.h"
#include "platform/IniFile.h"
#include "platform/Png.h"
#include "platform/Process.h"
#include "tests/client/windows/BottomFixture.h"
#include "tests/support/Golden.h"
#include "tests/support/TempDir.h"

namespace {

using namespace bottomtest;

// Positions are relative to the bar, which ends at 362 + 118 = 480. The shortcut slots stand 27
// pixels apart in two groups of four: slot 3 is at 167 + 3 * 27 = 248, then slot 4 starts again at
// 352. EdChatX has a top of 124, below the bar's height of 118.
TEST_F(TFrmBottomTest, ControlsSitWhereTheBarWasDesigned) {
  EXPECT_EQ(bar_->Bounds(), (plat::Rect{0, 362, 638, 118}));
  struct Place {
    const char* name;
    int left, top, width, height;
  } const places[] = {
      {"EdChat", 156, 93, 285, 15},     {"EdChatX", 156, 124, 285, 15},   {"LbChat", 154, 29, 330, 56},
      {"lblShortcut0", 167, 0, 24, 24}, {"lblShortcut3", 248, 0, 24, 24}, {"lblShortcut4", 352, 0, 24, 24},
      {"lblShortcut7", 433, 0, 24, 24}, {"PGSkillLevel1", 36, 10, 50, 3}, {"PGSkillLevel2", 36, 15, 50, 3},
      {"PGEnergy", 570, 20, 58, 5},     {"PGInPower", 568, 34, 58, 5},    {"PgOutPower", 568, 48, 58, 5},
      {"PgMagic", 571, 61, 59, 6},      {"PgLife", 574, 75, 59, 6},       {"LbPos", 50, 96, 40, 15},
      {"BtnSelMagic", 101, 88, 48, 29}, {"BtnWAttrib", 448, 88, 52, 29},  {"A2Button1", 458, -2, 27, 27},
      {"BtnItem", 499, 93, 23, 21},     {"BtnExit", 614, 93, 23, 21},     {"BtnSkill", 591, 93, 23, 21},
      {"UseMagic1", 15, 35, 80, 12},    {"UseMagic4", 15, 71, 80, 12},    {"EnergyLabel", 296, -18, 36, 36},
  };
  // The ASSERT leaves the test on an unknown name, before the null pointer would be read. The
  // streamed name tells which row of the table failed.
  for (const Place& p : places) {
    const client::TA2Control* c = bar_->Find(p.name);
    ASSERT_NE(c, nullptr) << p.name;
    EXPECT_EQ((plat::Rect{c->Left, c->Top, c->Width, c->Height}),
              (plat::Rect{p.left, p.top, p.width, p.height}))
        << p.name;
  }
  // Four rows of 14 pixels fill the 56 pixel height of LbChat exactly, and the four rows exist
  // before any chat has arrived.
  EXPECT_EQ(bar_->EdChat().MaxLength, 90);
  EXPECT_EQ(bar_->LbChat().ItemHeight, 14);
  EXPECT_EQ(bar_->LbChat().Count(), 4);
  EXPECT_EQ(bar_->Gauge("PGSkillLevel2").MaxValue(), 9);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bar_->Shortcut(i).Tag, i);
}

TEST_F(TFrmBottomTest, PositionLabelShowsTheCell) {
  bar_->SetPosition(123, 45);
  EXPECT_EQ(bar_->LbPos().Caption(), "123:45");
  bar_->SetPosition(-1, 0);
  EXPECT_EQ(bar_->LbPos().Caption(), "-1:0");
}

// Names go into the section as the upper-case hex of their bytes, so a two-byte character such as
// A4 40 needs no special care: "Dawn" gives 44 61 77 6E. In a value the name is hex too, followed
// by a comma and the image number; an empty name leaves out the "hex:" prefix.
TEST(ShortcutFormatTest, ValuesAndSectionNames) {
  EXPECT_EQ(client::ShortcutSection("Dawn", "Bob"), "KEYSET.4461776E.426F62");
  EXPECT_EQ(client::ShortcutSection("\xA4\x40", "a"), "KEYSET.A440.61");
  EXPECT_EQ(client::ShortcutValue({12, "Fire"}), "hex:46697265,12");
  EXPECT_EQ(client::ShortcutValue({7, ""}), ",7");
  // A value splits at its last comma into a name and an image number. The name may be hex or
  // plain, must not be empty and may hold 19 bytes at most, counted after decoding. Since ",4"
  // gives no slot, the value ShortcutValue writes for an empty name reads back as an empty slot.
  struct Case {
    const char* value;
    std::optional<client::TShortcutSlot> slot;
  } const cases[] = {
      {"hex:46697265,12", client::TShortcutSlot{12, "Fire"}},
      {"hex:46697265,1,5", std::nullopt},  // the last comma splits: "hex:46697265,1" is not hex
      {"Plain,3", client::TShortcutSlot{3, "Plain"}},
      {"hex:4669726,12", std::nullopt},   // odd digits
      {"hex:46697265,-1", std::nullopt},  // negative image
      {"hex:zz,1", std::nullopt},
      {"hex:,1", std::nullopt},
      {",4", std::nullopt},
      {"hex:41414141414141414141414141414141414141,0", client::TShortcutSlot{0, std::string(19, 'A')}},
      {"hex:4141414141414141414141414141414141414141,0", std::nullopt},  // 20 bytes
      {"AAAAAAAAAAAAAAAAAAAA,0", std::nullopt},
      {"nocomma", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(client::ParseShortcutValue(c.value), c.slot) << c.value;
}

// Keys in the section count from 1 and slots from 0, so key "1" fills slot 0 and key "8" slot 7.
// Keys "2" and "3" hold values the parser refuses, and their slots must end up as default slots
// without disturbing the others.
TEST_F(TFrmBottomTest, ShortcutsAreSavedAndLoadedPerServerAndCharacter) {
  const std::string section = "KEYSET.4461776E.426F62";
  ini_->WriteString(section, "1", "hex:46697265,12");
  ini_->WriteString(section, "2", "hex:4669726,12");
  ini_->WriteString(section, "3", "Ice,-3");
  ini_->WriteString(section, "8", "Wind,9");
  const client::TA2Image icon(24, 24);
  bar_->Links.ShortcutIcon = [&](std::int32_t image) { return image == 12 ? &icon : nullptr; };
  // Hidden first, so that the visibility checked below can only come from EnterMap, which also
  // focuses the chat field and loads the slots.
  bar_->SetVisible(false);
  bar_->EnterMap("Dawn", "Bob");
  EXPECT_TRUE(bar_->Visible());
  EXPECT_TRUE(bar_->EdChat().Focused());
  EXPECT_EQ(bar_->ShortcutSectionName(), section);
  EXPECT_EQ(bar_->Shortcuts()[0], (client::TShortcutSlot{12, "Fire"}));
  EXPECT_EQ(bar_->Shortcuts()[1], client::TShortcutSlot{});
  EXPECT_EQ(bar_->Shortcuts()[2], client::TShortcutSlot{});
  EXPECT_EQ(bar_->Shortcuts()[7], (client::TShortcutSlot{9, "Wind"}));
  EXPECT_NE(bar_->Shortcut(0).Image(), nullptr);
  EXPECT_EQ(bar_->Shortcut(1).Image(), nullptr);

  // A drop from the second magic page fills the slot and writes it at once.
  bar_->Links.MagicAt = [](int entry) -> std::optional<client::TMagicEntry> {
    // Only entry 33 has an answer, so the drop of kind 4 and index 3 succeeds only if the bar asks
    // for 30 + 3. Kind 5 with the same index must fail.
    if (entry == 33) return client::TMagicEntry{"Storm", 40, "hint"};
    return std::nullopt;
  };
  // Kind 29 is what the bar itself reports when one of its slots is dragged, so a slot cannot be
  // dropped on another slot.
  EXPECT_FALSE(bar_->DropOnShortcut(1, 29, 3));
  EXPECT_FALSE(bar_->DropOnShortcut(1, 5, 3));  // entry 3 has no name
  EXPECT_TRUE(bar_->DropOnShortcut(1, 4, 3));
  // A fresh IniFile reads what is on disk, which shows that the drop was written out and not just
  // kept in memory. "Storm" is 53 74 6F 72 6D in hex.
  plat::IniFile reread(dir_.File("ClientIni.ini"));
  EXPECT_EQ(reread.ReadString(section, "2", ""), "hex:53746F726D,40");
  // Clearing does not remove the key: it stores an empty name with image 0, which loads as an
  // empty slot.
  bar_->ClearShortcut(0);
  plat::IniFile again(dir_.File("ClientIni.ini"));
  EXPECT_EQ(again.ReadString(section, "1", ""), ",0");

  // The same character again keeps the slots; another one reloads them all.
  ini_->WriteString(section, "2", "");
  // Key "2" is blank by now, so "Storm" can survive only if the load for the same server and
  // character skips the file.
  bar_->LoadShortcuts("Dawn", "Bob");
  EXPECT_EQ(bar_->Shortcuts()[1].Name, "Storm");
  // Ann has no section of her own, so all slots must come out empty and nothing of Bob's may
  // remain.
  bar_->LoadShortcuts("Dawn", "Ann");
  for (const auto& slot : bar_->Shortcuts()) EXPECT_TRUE(slot.Name.empty());
}

// Takes window coordinates, not positions within the bar, so callers add kTop to y. A move carries
// no button; press and release carry the left one.
plat::Event Mouse(plat::EventType type, int x, int y) {
  plat::Event e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.button = type == plat::EventType::MouseMove ? plat::MouseButton::None : plat::MouseButton::Left;
  return e;
}

TEST_F(TFrmBottomTest, AFilledSlotDraggedOutStartsAShortcutDrag) {
  ini_->WriteString("KEYSET.44.42", "2", "Fire,1");
  bar_->LoadShortcuts("D", "B");
  std::vector<std::pair<int, int>> drags;
  bar_->Links.StartDrag = [&](int kind, int index) { drags.emplace_back(kind, index); };
  const int top = TFrmBottom::kTop;
  // The second move stays inside the 24 pixel slot and the third, at top + 40, lies below it. Slot
  // 0 is empty and must report nothing, while slot 1 must report its drag once, not once per move.
  for (const int slotX : {167, 194}) {  // the empty slot 0, then slot 1
    bar_->Input(Mouse(plat::EventType::MouseMove, slotX + 5, top + 5));
    bar_->Input(Mouse(plat::EventType::MouseDown, slotX + 5, top + 5));
    bar_->Input(Mouse(plat::EventType::MouseMove, slotX + 10, top + 6));
    bar_->Input(Mouse(plat::EventType::MouseMove, slotX + 10, top + 40));
    bar_->Input(Mouse(plat::EventType::MouseUp, slotX + 10, top + 40));
  }
  EXPECT_EQ(drags, (std::vector<std::pair<int, int>>{{29, 1}}));
  bar_->ClearShortcut(1);
  EXPECT_TRUE(bar_->Shortcuts()[1].Name.empty());
}

// The messages build on each other: attributes set the maxima, and the later life message changes
// just the current value.
TEST_F(TFrmBottomTest, BarMessagesSetGaugesLabelsAndChat) {
  // Energy 150 of 100: the excess in the reddish colours.
  const Bytes attrib = client::TSmAttribBase{1234, 150, 100, 30, 60, 5, 0, 70, 80, 90, 100, "Amy"}.Build();
  std::string age;
  bar_->Links.SetAgeText = [&](const std::string& a) { age = a; };
  ASSERT_TRUE(bar_->HandleBarMessage(attrib));
  const client::TA2Gauge& energy = bar_->Gauge("PGEnergy");
  // Above the maximum the gauge shows the excess, 150 - 100 = 50, while the hint keeps the full
  // value. Hint figures are in hundredths, so 150 reads 1.50, and the age 1234 likewise reads
  // 12.34.
  EXPECT_EQ(energy.MaxValue(), 100);
  EXPECT_EQ(energy.Progress(), 50);
  EXPECT_EQ(energy.BackColor(), 0x444444u);
  EXPECT_EQ(energy.ForeColor(), 0x444488u);
  EXPECT_EQ(energy.Hint, "1.50/1.00");
  EXPECT_EQ(bar_->Gauge("PGInPower").Progress(), 30);
  EXPECT_EQ(bar_->Gauge("PGInPower").Hint, "0.30/0.60");
  EXPECT_EQ(bar_->Gauge("PgOutPower").MaxValue(), 1);  // a maximum of 0
  EXPECT_EQ(bar_->Gauge("PgLife").MaxValue(), 100);
  EXPECT_EQ(age, "12.34");

  // This message brings one 16-bit value and no maximum; the 100 in the hint is left from the
  // attribute message.
  ASSERT_TRUE(bar_->HandleBarMessage(Concat({{25}, U16(42)})));
  EXPECT_EQ(bar_->Gauge("PgLife").Progress(), 42);
  EXPECT_EQ(bar_->Gauge("PgLife").Hint, "42/100");

  // The level text "23.45" is split over two gauges: the last digit before the point, 3, goes to
  // PGSkillLevel2, whose maximum is 9, and the 45 behind the point to PGSkillLevel1.
  bar_->Links.MagicLevelText = [](const std::string& n) { return n == "Fist" ? "23.45" : ""; };
  // The empty entry between two commas keeps its place, so "Step" lands in the fourth label and
  // not the third.
  ASSERT_TRUE(bar_->HandleBarMessage(Concat({{32}, Word("Fist,Kick,,Step")})));
  EXPECT_EQ(bar_->UseMagic(0).Caption(), "Fist");
  EXPECT_EQ(bar_->UseMagic(1).Caption(), "Kick");
  EXPECT_EQ(bar_->UseMagic(2).Caption(), "");
  EXPECT_EQ(bar_->UseMagic(3).Caption(), "Step");
  EXPECT_EQ(bar_->Gauge("PGSkillLevel2").Progress(), 3);
  EXPECT_EQ(bar_->Gauge("PGSkillLevel1").Progress(), 45);

  // After the type byte come 19 bytes for a name, then the text with its length in front. The name
  // field is zero here, so the sender "Bob" has to come from the text before the ">".
  const Bytes whisper = Concat({{83}, Bytes(19, 0), Word("Bob> see you")});
  ASSERT_TRUE(bar_->HandleBarMessage(whisper));
  ASSERT_EQ(chat_.Lines().size(), 1u);
  EXPECT_EQ(chat_.Lines().back().Text, "Bob> see you");
  EXPECT_EQ(chat_.Lines().back().TextColor(), client::MakeRGB555(22, 22, 0));
  EXPECT_EQ(chat_.LastSender(), "Bob");
  EXPECT_EQ(bar_->LbChat().GetItem(0), "Bob> see you");
}

TEST_F(TFrmBottomTest, MalformedBarMessagesChangeNothing) {
  // Each message must be refused as a whole: the checks after the loop would show any gauge, label
  // or chat line that was set before the decoder noticed the fault. The last case has not even a
  // type byte.
  const Bytes cases[] = {
      {5, 1, 2, 3},                                        // attributes cut short
      {25, 7},                                             // life without its word
      Concat({{32}, U16(10), Text("abc")}),                // text runs past the end
      Concat({{83}, Bytes(19, 0), Word("no separator")}),  // not a whisper line
      Concat({{83}, Bytes(10, 0)}),                        // cut inside the name field
      {},
  };
  for (const Bytes& m : cases) EXPECT_FALSE(bar_->HandleBarMessage(m)) << m.size();
  EXPECT_EQ(bar_->Gauge("PGEnergy").Progress(), 0);
  EXPECT_EQ(bar_->Gauge("PgLife").Progress(), 0);
  EXPECT_EQ(bar_->UseMagic(0).Caption(), "");
  EXPECT_TRUE(chat_.Lines().empty());
}

// The Unicode field as the bar sees it, recording what the bar asks of it.
TEST_F(TFrmBottomTest, ChatBoxShowsTheFourNewestLines) {
  // Row n is the expected box after after[n] lines in total; the lines are added on top of those
  // from the case before. Up to four lines fill the box from the top, and with five "a" drops out
  // so the newest stays lowest.
  const std::string cases[][4] = {
      {"a", "", "", ""},
      {"a", "b", "c", ""},
      {"b", "c", "d", "e"},
  };
  const char* const lines[] = {"a", "b", "c", "d", "e"};
  const std::size_t after[] = {1, 3, 5};
  std::size_t added = 0;
  for (std::size_t n = 0; n < std::size(after); ++n) {
    while (added < after[n]) chat_.AddChatLines(lines[added++], 31, 0);
    for (int row = 0; row < 4; ++row) EXPECT_EQ(bar_->LbChat().GetItem(row), cases[n][row]) << n << row;
  }
}

TEST_F(TFrmBottomTest, MarkedMagicsFlashFor150Ticks) {
  // The list has to come first, because MarkEvent looks a magic up by the name shown in its label.
  bar_->HandleBarMessage(Concat({{32}, Word("Fist,Kick")}));
  tick_ = 5000;
  bar_->MarkEvent("Kick");
  EXPECT_EQ(bar_->UseMagic(0).Tag, 0);
  EXPECT_NE(bar_->UseMagic(1).Tag, 0);
  // Marked at 5000, the label flashes until about 5150: 5149 is still inside and 5151 is past it.
  // A Tag other than 0 means flashing, and the end also restores the white text.
  bar_->FlashTick(5149);
  EXPECT_NE(bar_->UseMagic(1).Tag, 0);
  bar_->FlashTick(5151);
  EXPECT_EQ(bar_->UseMagic(1).Tag, 0);
  EXPECT_EQ(bar_->UseMagic(1).FontColor, client::MakeRGB555(31, 31, 31));
  // A new list of magics stops the flashing.
  bar_->MarkEvent("Fist");
  // The clock still stands at 5000, so the flash cannot have run out. Tag goes to 0 because of the
  // new list, even though "Fist" is in it again.
  bar_->HandleBarMessage(Concat({{32}, Word("Fist")}));
  EXPECT_EQ(bar_->UseMagic(0).Tag, 0);
}

TEST_F(TFrmBottomTest, ButtonsReachTheirWindowsThroughTheLinks) {
  std::vector<std::string> pages;
  bar_->Links.OpenCharacterPage = [&](const std::string& t) { pages.push_back(t); };
  int exits = 0;
  bar_->Links.AskLeaveGame = [&] { ++exits; };
  bar_->ItemButton();
  bar_->BestMagicButton();
  Key('3', plat::kModAlt);
  Key('W', plat::kModAlt);
  Key('X', plat::kModAlt);
  bar_->ExitButton();
  // The pages follow the call order: item button, best magic button, Alt+3, Alt+W. Alt+X opens no
  // page but asks to leave, which with the exit button makes two.
  EXPECT_EQ(pages, (std::vector<std::string>{GameText(u"物品"), GameText(u"絕世武功"), GameText(u"基本武功"),
                                             GameText(u"絕世武功")}));
  EXPECT_EQ(exits, 2);
  bar_->SkillButton();
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], (Bytes{44, 1, 0}));
  // The assist button saves while its page is shown and says so in the chat, else opens it.
  bool assistShown = false;
  int saves = 0, opens = 0;
  bar_->Links.AssistPageShown = [&] { return assistShown; };
  bar_->Links.SaveAssistSettings = [&] { ++saves; };
  bar_->Links.OpenAssistPage = [&] { ++opens; };
  // The first press finds the page hidden and opens it; the second, with the flag turned, saves
  // without opening it again.
  bar_->AssistButton();
  assistShown = true;
  bar_->AssistButton();
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(saves, 1);
  ASSERT_EQ(chat_.Lines().size(), 1u);
  EXPECT_EQ(chat_.Lines().back().Text, GameText(u"已儲存設定"));
  EXPECT_EQ(chat_.Lines().back().TextColor(), client::MakeRGB555(22, 22, 0));
  // Windows not wired yet are simply not opened.
  bar_->SelMagicButton();
  bar_->WAttribButton();
  // Still the one message from the skill button, so none of the buttons pressed since then has
  // sent anything.
  EXPECT_EQ(sent_.size(), 1u);
}

// Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives an
// empty vector, which the size checks then catch.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(TFrmBottomTest, CaptureWritesBitmapCaptureFileAndPng) {
  client::TA2Image picture(8, 3);
  // The colours differ from pixel to pixel, so swapped channels or flipped rows would show. All
  // parts stay within 0 to 31: red reaches 28 and green 20.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 8; ++x) picture.Bits()[y * 8 + x] = client::MakeRGB555(x * 4, y * 10, 31 - x);
  bar_->Links.ScreenPicture = [&] { return &picture; };
  bar_->Links.LocalTime = [] {
    std::tm t{};
    // A std::tm counts years from 1900 and months from 0, so 126 and 0 become 2026 and 01 in the
    // file name. The fixed time is what lets the test know that name beforehand.
    t.tm_year = 126, t.tm_mon = 0, t.tm_mday = 2, t.tm_hour = 3, t.tm_min = 4, t.tm_sec = 5;
    return t;
  };
  bar_->SetClientRoot(dir_.Path().string());
  bar_->SetServerName("Dawn");
  bar_->SetMapName("start.map");
  bar_->SetCharName("Bob");
  bar_->SetLocalIp("10.0.0.1");
  chat_.AddChatLines("first", 31, 0);
  ASSERT_TRUE(bar_->HandleBarMessage(Concat({{82}, Word("why")})));
  const std::string stem = (dir_.Path() / "capture" / "2026年01月02日03時04分05秒").string();

  const auto bmp = ReadAll(stem + ".bmp");
  // The headers take 54 bytes. A row is 8 * 3 = 24 bytes, already a multiple of four, so the
  // format adds no padding.
  ASSERT_EQ(bmp.size(), 54u + 24 * 3);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[28], 24);
  EXPECT_EQ(bmp[18], 8);
  EXPECT_EQ(bmp[22], 3);
  const auto pixelOf = [&](int x, int y) {
    const std::size_t at = 54 + 24 * static_cast<std::size_t>(2 - y) + 3 * x;  // bottom-up, BGR
    return std::array<int, 3>{bmp[at + 2], bmp[at + 1], bmp[at]};
  };
  // Widens 5 bits to 8 by repeating the top three bits below, so that 31 becomes 255 and not 248;
  // 20 becomes 160 + 5 = 165.
  const auto widen = [](int v) { return (v << 3) | (v >> 2); };
  EXPECT_EQ(pixelOf(0, 0), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(pixelOf(5, 2), (std::array<int, 3>{widen(20), widen(20), widen(26)}));

  const auto png = plat::Png::ReadRgba(stem + ".png");
  ASSERT_EQ(png.width, 8);
  ASSERT_EQ(png.height, 3);
  // PNG rows run from the top with four bytes per pixel, the bitmap's from the bottom with three,
  // so both are compared by position. Alpha is left out.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 8; ++x) {
      const auto p = pixelOf(x, y);
      const std::size_t at = (static_cast<std::size_t>(y) * 8 + x) * 4;
      EXPECT_EQ((std::array<int, 3>{png.pixels[at], png.pixels[at + 1], png.pixels[at + 2]}), p) << x << y;
    }

  // The capture file holds the complete bitmap file, headers included, and a text with the chat
  // lines, the reason from the message and the names set above.
  const auto cib = client::ReadCIBFile(ReadAll(stem + ".cib"));
  EXPECT_EQ(cib.Picture, bmp);
  EXPECT_NE(cib.Text.find("first\r\n"), std::string::npos);
  EXPECT_NE(cib.Text.find("why\r\n"), std::string::npos);
  EXPECT_NE(cib.Text.find("ID : Bob\r\n"), std::string::npos);
  EXPECT_NE(cib.Text.find("SERVER : Dawn\r\n"), std::string::npos);
  // Two lines, "first" and the notice: the reason "why" goes into the capture text but not into
  // the chat.
  ASSERT_EQ(chat_.Lines().size(), 2u);
  EXPECT_EQ(chat_.Lines().back().Text, GameText(u"截圖（2026年01月02日03時04分05秒)"));
  // The assets tool unpacks the capture file into the same bitmap and the text beside it.
  const char* bin = std::getenv("EON_BIN_DIR");
  // The variable has to be set where the test runs; without it the test fails here instead of
  // skipping the tool.
  ASSERT_NE(bin, nullptr);
  const std::string out = (dir_.Path() / "unpacked").string();
  auto tool = plat::Process::Spawn((std::filesystem::path(bin) / "eon-assets").string(),
                                   {"cib", "unpack", stem + ".cib", out}, {});
  ASSERT_TRUE(tool.has_value());
  ASSERT_EQ(tool->Wait(std::chrono::seconds(30)), 0);
  const std::string name = std::filesystem::path(stem).filename().string();
  EXPECT_EQ(ReadAll(out + "/" + name + ".bmp"), bmp);
  const auto text = ReadAll(out + "/" + name + ".txt");
  EXPECT_NE(std::string(text.begin(), text.end()).find("why\r\n"), std::string::npos);
  // Without a picture nothing is written.
  bar_->Links.ScreenPicture = [] { return nullptr; };
  EXPECT_FALSE(bar_->CaptureScreen("x"));
}

TEST_F(TFrmBottomTest, BarPictureWithGaugesSlotsAndChat) {
  client::TA2Image icon(24, 24);
  icon.Clear(client::MakeRGB555(28, 12, 4));
  bar_->Links.ShortcutIcon = [&](std::int32_t) { return &icon; };
  ini_->WriteString("KEYSET.44.42", "1", "Fire,1");
  // Keys "1" and "6" fill slots 0 and 5, one in each group of four.
  ini_->WriteString("KEYSET.44.42", "6", "Ice,2");
  bar_->LoadShortcuts("D", "B");
  bar_->HandleBarMessage(client::TSmAttribBase{0, 80, 100, 30, 60, 50, 100, 70, 80, 90, 100, ""}.Build());
  bar_->HandleBarMessage(Concat({{32}, Word("Fist,Kick")}));
  chat_.AddChatLines("Ann : hello", client::MakeRGB555(28, 28, 28), 0);
  chat_.AddChatLines("[Bob] shout", client::MakeRGB555(31, 31, 0), client::MakeRGB555(8, 0, 0));
  bar_->SetPosition(120, 64);
  bar_->EdChat().SetText("typing");
  client::TA2Image screen(640, 480);
  // The upper picture goes 33 pixels above the bar; its key colour lets the scene show.
  client::TA2Image upper(640, 40);
  upper.Clear(client::MakeRGB555(5, 10, 15));
  upper.Bits()[0] = 0;
  // The upper picture starts at row 362 - 33 = 329. Its first pixel has the key colour 0, so the
  // 77 placed under it must survive, while its neighbour is covered and row 328 stays untouched.
  screen.Bits()[329 * 640] = 77;
  bar_->DrawBar(screen, &upper);
  EXPECT_EQ(screen.Bits()[329 * 640], 77);
  EXPECT_EQ(screen.Bits()[329 * 640 + 1], client::MakeRGB555(5, 10, 15));
  EXPECT_EQ(screen.Bits()[328 * 640 + 1], 0);
  client::TA2Image strip(640, 118);
  // Drawing at -362 moves the screen rows 362 to 479 onto the strip, so the golden picture covers
  // the bar alone.
  strip.DrawImage(&screen, 0, -362, false);
  EXPECT_TRUE(
      eontest::MatchesGolden(eontest::PictureOf(strip), "tests/golden/client/windows/bottom-bar.png"));
}

}  // namespace
