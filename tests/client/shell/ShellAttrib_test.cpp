// The character window wired into the shell: opened and closed by the bar's button, its codes
// through the main dispatcher's table and the dispatcher's entries, its frame steps, the
// function keys, the probe and the map entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/uRequests.h"
#include "client/shell/MainForm.h"
#include "client/windows/BottomText.h"
#include "platform/Clock.h"
#include "tests/client/shell/ShellAttribFixture.h"

namespace {

using shell_test::Bytes;
using shell_test::ItemMessage;
using shell_test::MagicMessage;
using ShellAttribTest = shell_test::ShellAttribFixture;

Bytes EventText(const std::string& text) { return client::TSmText{text, client::SM_EVENTTEXT}.Build(); }

TEST_F(ShellAttribTest, TheBarsButtonShowsAndHidesTheWindow) {
  EnterWorld();
  ASSERT_EQ(forms_.Find("TFrmAttrib"), &Window());
  EXPECT_FALSE(Window().Visible());
  const auto* button = Bar().Find("BtnWAttrib");
  ASSERT_NE(button, nullptr);
  const auto click = [&] {
    Mouse(plat::EventType::MouseMove, OnBar(*button));
    Mouse(plat::EventType::MouseDown, OnBar(*button));
    Mouse(plat::EventType::MouseUp, OnBar(*button));
  };
  click();
  EXPECT_TRUE(Window().Visible());
  EXPECT_EQ(Window().Page(), 1);
  EXPECT_EQ(Window().LbWindowName().Caption(), client::AttribPageTitle(1));
  click();
  EXPECT_FALSE(Window().Visible());
  EXPECT_EQ(main_->Input().KeyTarget(), &Bar());  // the chat line has the keyboard back
  // The page buttons open their pages; the magic button the last magic page shown.
  Bar().MysteryButton();
  EXPECT_TRUE(Window().Visible());
  EXPECT_EQ(Window().Page(), 5);
  Bar().MagicButton();
  EXPECT_EQ(Window().Page(), 5);
  Window().ShowPage(3, client::AttribPageTitle(3));
  Bar().ItemButton();
  EXPECT_EQ(Window().Page(), 1);
  Bar().MagicButton();
  EXPECT_EQ(Window().Page(), 3);
  // Over a page button the window's caption shows its hint.
  const auto* skill = Bar().Find("BtnSkill");
  ASSERT_NE(skill, nullptr);
  Mouse(plat::EventType::MouseMove, OnBar(*skill));
  EXPECT_EQ(Window().StatusCaption(), client::GameWord(u"技術"));
  EXPECT_EQ(Window().LbWindowName().Caption(), client::GameWord(u"技術"));
}

TEST_F(ShellAttribTest, EachCodeReachesTheWindowThroughTheRouter) {
  EnterWorld();
  const Bytes wear = client::TSmWearName{2, "H"}.Build();
  client::TSmAttribValues values;
  values.virtue = 250;
  Bytes points(9, 0);
  points[0] = client::SM_MAGICPOINT;
  points[5] = 42;
  auto& w = Window();
  const struct {
    Bytes message;
    std::function<bool()> reached;
  } cases[] = {
      {ItemMessage(4, "Sword", 3, 2), [&] { return w.Entries().Item(4).Hint == "Sword:3"; }},
      {MagicMessage(client::SM_HAVEMAGIC, 1, 3, "Fire"), [&] { return w.Entries().Magic(1).Name == "Fire"; }},
      {MagicMessage(client::SM_HAVEMAGIC2, 1, 3, "Ice"), [&] { return w.Entries().Magic(31).Name == "Ice"; }},
      {MagicMessage(client::SM_HAVEMAGIC3, 1, 3, "Sky"), [&] { return w.Entries().Magic(61).Name == "Sky"; }},
      {MagicMessage(client::SM_HAVEMAGIC4, 1, 3, "Palm"),
       [&] { return w.Entries().Magic(91).Name == "Palm"; }},
      {MagicMessage(client::SM_HAVEMAGIC5, 1, 3, "Best"),
       [&] { return w.Entries().Magic(121).Name == "Best"; }},
      {wear, [&] { return w.Entries().WearName(2) == "H"; }},
      {values.Build(), [&] { return w.LbVirtue().Caption() == "2.50"; }},
      {points, [&] { return w.MagicPoint().Caption() == "42"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.message[0]));
    EXPECT_FALSE(c.reached());
    ASSERT_TRUE(router_.Dispatch(c.message));
    EXPECT_TRUE(c.reached());
  }
  // The inventory slot shows item picture 2 from the archive, centred.
  w.ShowPage(1, "");
  EXPECT_EQ(w.ItemPicture(4).Pixel(16, 16), shell_test::kItemColour + 2);
  // The bar's age goes to the window.
  client::TSmAttribBase base;
  base.age = 1234;
  ASSERT_TRUE(router_.Dispatch(base.Build()));
  EXPECT_EQ(w.LbAge().Caption(), "12.34");
}

TEST_F(ShellAttribTest, TheDispatchersEntriesReachTheWindow) {
  EnterWorld();
  client::TSmHotkeys keys;
  keys.keys = {31, 0, 5, 0, 0, 0, 0, 0};
  ASSERT_TRUE(router_.Dispatch(keys.Build()));
  EXPECT_EQ(Window().Entries().Binding(0), 31);
  EXPECT_EQ(Window().Entries().Binding(2), 5);
  ASSERT_TRUE(router_.Dispatch(Bytes{client::SM_HOTKEYS, 1}));  // refused: the keys stay
  EXPECT_EQ(Window().Entries().Binding(0), 31);

  // The guild window that names the levels is not built: a stand-in names them here.
  Window().Links.GuildLevelName = [](int level) { return "level " + std::to_string(level); };
  ASSERT_TRUE(router_.Dispatch(client::TSmGuildEnergy{4}.Build()));
  EXPECT_EQ(Window().GuildEnergy().Hint, "level 4");

  // The event text: in the event label, and the bar's magic in use of that name flashes.
  ASSERT_TRUE(router_.Dispatch(client::TSmText{"Quest,Wind", client::SM_USEDMAGICS}.Build()));
  ASSERT_TRUE(router_.Dispatch(EventText(client::GameWord(u"技能"))));
  EXPECT_FALSE(Window().EventShown());
  ASSERT_TRUE(router_.Dispatch(EventText("Quest")));
  EXPECT_EQ(Window().LbEvent().Caption(), "Quest");
  EXPECT_NE(Bar().UseMagic(0).Tag, 0);
  EXPECT_EQ(Bar().UseMagic(1).Tag, 0);
  // Each frame colours it at random until it is old.
  std::vector<std::uint16_t> colours;
  for (int i = 0; i < 3; ++i) {
    main_->Frame();
    colours.push_back(Window().LbEvent().FontColor);
  }
  EXPECT_FALSE(colours[0] == colours[1] && colours[1] == colours[2]);
  plat::ProcessTick().Advance(client::TFrmAttrib::kEventTicks + 1);
  main_->Frame();
  EXPECT_EQ(Window().LbEvent().Caption(), "");
}

TEST_F(ShellAttribTest, TheProbeBlockReachesTheWindowAndTheCharacterList) {
  EnterWorld();
  client::TSmProbe probe;
  for (int i = 0; i < 16; ++i) probe.block[i] = static_cast<std::uint8_t>(i + 1);
  ASSERT_TRUE(router_.Dispatch(probe.Build()));
  EXPECT_EQ(windows_.main->CharList().State.ProbeBlock, probe.block);
  // Only the answer the real gate refuses (it restarts the walk counter) was offered to it.
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], client::BuildProbeAnswer());
}

TEST_F(ShellAttribTest, F5WithABoundMagicSendsItsRequestAtTheFrame) {
  EnterWorld();
  ASSERT_TRUE(router_.Dispatch(MagicMessage(client::SM_HAVEMAGIC2, 4, 3, "Ice")));
  client::TSmHotkeys keys;
  keys.keys = {static_cast<std::uint8_t>(31 + 30 + 4), 0, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(router_.Dispatch(keys.Build()));
  Mouse(plat::EventType::MouseMove, {100, 100});  // over the world
  Key(plat::vk::F1 + 4);
  EXPECT_TRUE(sent_.empty());  // queued as a double click
  LetClickGo();
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], (Bytes{client::CM_DBLCLICK, 4, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0}));
  // An unbound key sends nothing.
  plat::ProcessTick().Advance(client::TFrmBottom::kFunctionKeyTicks);
  Key(plat::vk::F1 + 5);
  LetClickGo();
  EXPECT_EQ(sent_.size(), 1u);
}

TEST_F(ShellAttribTest, F6OverAFilledEntryAssignsItInsteadOfUsingAMagic) {
  EnterWorld();
  ASSERT_TRUE(router_.Dispatch(MagicMessage(client::SM_HAVEMAGIC, 2, 3, "Fire")));
  client::TSmHotkeys keys;
  ASSERT_TRUE(router_.Dispatch(ItemMessage(0, "Sword", 1, 2)));
  keys.keys = {33, 33, 1, 0, 0, 0, 0, 0};  // entry 2 already on F5 and F6, the sword on F7
  ASSERT_TRUE(router_.Dispatch(keys.Build()));
  Bar().MagicButton();
  ASSERT_EQ(Window().Page(), 2);
  Mouse(plat::EventType::MouseMove, InWindow(Window().MagicLabel(2)));
  ASSERT_EQ(Window().Hovered(), 33);
  Key(plat::vk::F1 + 6);  // F7
  LetClickGo();
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], (Bytes{client::CM_KEYBIND, 2, 33}));
  EXPECT_EQ(Window().Entries().Binding(0), 0);
  EXPECT_EQ(Window().Entries().Binding(2), 33);
  // Moved off the window, the next F7 uses what it is bound to now.
  Mouse(plat::EventType::MouseMove, {100, 100});
  plat::ProcessTick().Advance(client::TFrmBottom::kFunctionKeyTicks);
  Key(plat::vk::F1 + 6);
  LetClickGo();
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1], (Bytes{client::CM_DBLCLICK, 5, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0}));
}

// A candidate remembered in the window's lower area holds the bar's keys back only while the
// window is shown.
TEST_F(ShellAttribTest, ACandidateOfTheHiddenWindowLeavesTheKeysToTheBar) {
  EnterWorld();
  ASSERT_TRUE(router_.Dispatch(MagicMessage(client::SM_HAVEMAGIC, 0, 3, "Fire")));
  ASSERT_TRUE(router_.Dispatch(MagicMessage(client::SM_HAVEMAGIC, 1, 3, "Ice")));
  client::TSmHotkeys keys;
  keys.keys = {31, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(router_.Dispatch(keys.Build()));
  Bar().MagicButton();
  Mouse(plat::EventType::MouseMove, InWindow(Window().MagicLabel(1)));
  const plat::Point lowerArea{client::TFrmAttrib::kLeft + client::TFrmAttrib::kWidth - 3, 300};
  Mouse(plat::EventType::MouseMove, lowerArea);
  ASSERT_TRUE(Window().HasCandidate());
  // Shown: F5 takes the candidate (entry 1) and the bar uses nothing.
  Key(plat::vk::F1 + 4);
  LetClickGo();
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], (Bytes{client::CM_KEYBIND, 0, 32}));
  // Hidden: F5 uses what it is bound to.
  Bar().WAttribButton();
  ASSERT_FALSE(Window().Visible());
  Mouse(plat::EventType::MouseMove, lowerArea);
  plat::ProcessTick().Advance(client::TFrmBottom::kFunctionKeyTicks);
  clock_.Advance(client::TFrmBottom::kRepeatMs);  // the bar saw the first F5 too
  Key(plat::vk::F1 + 4);
  LetClickGo();
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1], (Bytes{client::CM_DBLCLICK, 5, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
}

// With the keyboard on another window, Tab still reaches the bar through the window's hook.
TEST_F(ShellAttribTest, TabReachesTheBarWhileAnotherWindowHasTheKeyboard) {
  EnterWorld();
  Bar().ItemButton();
  main_->Input().SetFocus(&Window());
  ASSERT_EQ(main_->Input().KeyTarget(), &Window());
  const bool before = Bar().OverlayShown();
  Key(plat::vk::Tab);
  EXPECT_NE(Bar().OverlayShown(), before);
}

TEST_F(ShellAttribTest, TheBarFollowsMagicChangesAndLendsItsShiftStateToClicks) {
  EnterWorld();
  ASSERT_TRUE(router_.Dispatch(client::TSmText{"Fire", client::SM_USEDMAGICS}.Build()));
  Bytes fire = MagicMessage(client::SM_HAVEMAGIC, 0, 3, "Fire");
  fire[23] = 0xD2, fire[24] = 0x04;  // 12.34
  ASSERT_TRUE(router_.Dispatch(fire));
  EXPECT_EQ(Bar().Gauge("PGSkillLevel2").Progress(), 2);
  EXPECT_EQ(Bar().Gauge("PGSkillLevel1").Progress(), 34);
  Bytes other = MagicMessage(client::SM_HAVEMAGIC, 1, 3, "Ice");
  other[23] = 0x10, other[24] = 0x27;  // 100.00, not the magic in use
  ASSERT_TRUE(router_.Dispatch(other));
  EXPECT_EQ(Bar().Gauge("PGSkillLevel2").Progress(), 2);

  // Ctrl and Shift as the bar saw them: 4 | 1 on the wire.
  ASSERT_TRUE(router_.Dispatch(ItemMessage(2, "Sword", 1, 2)));
  Bar().ShiftStateChanged(true, false, true);
  Window().UseEntry(3);
  LetClickGo();
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0][2], 5);
  Bar().ShiftStateChanged(false, true, false);
  EXPECT_EQ(Bar().ShiftState(), 2);
}

TEST_F(ShellAttribTest, TheCharacterPictureAndTheSidePictureAreDrawnWhileShown) {
  EnterWorld();
  client::TSmShow own;
  own.id = 7, own.x = 20, own.y = 20, own.display = "Hero";
  own.feature[0] = client::KindHuman;
  ASSERT_TRUE(router_.Dispatch(own.Build()));
  const auto side = [this] { return main_->BackScreen().Pixel(640 - 10 - client::TFrmAttrib::kWidth, 5); };
  main_->Frame();
  EXPECT_EQ(Window().LbChar().Image(), nullptr);
  EXPECT_NE(side(), shell_test::kAttribLeftColour);
  Bar().ItemButton();
  main_->Frame();
  EXPECT_NE(Window().LbChar().Image(), nullptr);
  EXPECT_EQ(side(), shell_test::kAttribLeftColour);
}

TEST_F(ShellAttribTest, TheMapEntryResetsTheWindowAndEmptiesTheGroundItems) {
  EnterWorld();
  ASSERT_TRUE(router_.Dispatch(client::TSmItemShow{21, "Gold", 3, 4, 5, 0, 2}.Build()));
  ASSERT_TRUE(router_.Dispatch(client::TSmItemShow{22, "Rock", 5, 6, 5, 0, 2}.Build()));
  ASSERT_TRUE(router_.Dispatch(client::TSmItemShow{23, "Coin", 5, 6, 68, 0, 2}.Build()));  // not listed
  ASSERT_TRUE(router_.Dispatch(client::TSmHide{21, client::SM_ITEMHIDE}.Build()));
  EXPECT_EQ(Window().GroundItems(), (std::vector<client::TGroundItem>{{22, "Rock", 5, 6}}));
  ASSERT_TRUE(router_.Dispatch(ItemMessage(0, "Sword", 1, 2)));
  Window().UseEntry(1);
  ASSERT_TRUE(Window().ClickPending());
  EnterWorld();
  EXPECT_TRUE(Window().GroundItems().empty());
  EXPECT_FALSE(Window().ClickPending());
  LetClickGo();
  EXPECT_TRUE(sent_.empty());
}

}  // namespace
