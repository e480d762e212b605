/*
 * Feeds mouse, key and drop input to the attribute window and compares the request bytes that come
 * out. Tests fill slots with server messages, point at a label's place on the screen and let
 * frames pass, because clicks are queued and sent later, while drops and key bindings send at
 * once. One numbering of entries ties the tests together: the inventory slots come first, from 1,
 * and the magic tables follow from 31. The window type of the shown page goes into click requests
 * and decides which drops are accepted.
 */
#include "client/net/uRequests.h"
#include "client/net/uServerMessagesWorld.h"
#include "platform/Window.h"
#include "tests/client/windows/AttribFixture.h"

namespace attribtest {
namespace {

using client::TDragItem;
using client::TFrmAttrib;

// The defaults describe a single left click; a double click is a press with clicks set to 2.
plat::Event Mouse(plat::EventType type, int x, int y, int clicks = 1,
                  plat::MouseButton button = plat::MouseButton::Left) {
  plat::Event e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.clicks = clicks;
  e.button = button;
  return e;
}

// The screen point at the middle of an item or magic label.
plat::Point Middle(client::TA2Control& c) {
  // The origin is relative to the window, so the window's own place on the screen is added. The 16
  // is half of a label's 32 pixels.
  const auto p = c.SurfaceOrigin();
  return {TFrmAttrib::kLeft + p.x + 16, TFrmAttrib::kTop + p.y + 16};
}

// Builds the wanted 13-byte click request: code, window type and shift state in the first three
// bytes and the slot in two bytes at 7. The bytes left at zero are compared too.
Bytes Click(std::uint8_t code, std::uint8_t type, std::uint8_t shift, std::uint16_t slot) {
  Bytes b(13, 0);
  b[0] = code;
  b[1] = type;
  b[2] = shift;
  Put(b, 7, slot, 2);
  return b;
}

TEST_F(TFrmAttribTest, ControlsSitAtTheirPlaces) {
  EXPECT_EQ(win_->Bounds(), (plat::Rect{460, 0, 180, 363}));
  // Labels stand five to a row. Items are 32 apart and start at y 3, so label 7 is in column 2 of
  // row 1, at 64, 35. Magic and best labels are 34 apart, which puts label 29 at 4 * 34 = 136 and
  // 5 * 34 = 170.
  struct Case {
    client::TA2Control* label;
    int left, top;
  } cases[] = {
      {&win_->ItemLabel(0), 0, 3},      {&win_->ItemLabel(7), 64, 35},  {&win_->ItemLabel(29), 128, 163},
      {&win_->MagicLabel(0), 0, 0},     {&win_->MagicLabel(7), 68, 34}, {&win_->MagicLabel(29), 136, 170},
      {&win_->BestLabel(24), 136, 136},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.label->Left, c.left);
    EXPECT_EQ(c.label->Top, c.top);
    EXPECT_EQ(c.label->Width, 32);
    EXPECT_EQ(c.label->Height, 32);
  }
  EXPECT_EQ(win_->ItemLabel(0).Parent, &win_->PanelItem());
  EXPECT_EQ(win_->MagicLabel(0).Parent, &win_->PanelMagics());
  EXPECT_EQ(win_->BestLabel(0).Parent, &win_->PanelBest());
  EXPECT_EQ(win_->LbChar().Width, 56);
  EXPECT_EQ(win_->LbChar().Height, 72);
  EXPECT_EQ(win_->Gauge(0).MaxValue(), 10000);
}

TEST(TFrmAttribCreate, StartsHiddenOnTheItemsPage) {
  // The window is made here without the fixture, so what is checked is the state right after
  // construction.
  TFrmAttrib win([] { return 0u; }, [] { return 0u; });
  EXPECT_FALSE(win.Visible());
  EXPECT_EQ(win.Page(), 1);
  EXPECT_EQ(win.WindowType(), 1);
}

TEST_F(TFrmAttribTest, PagesSetWindowTypeTabsAndViewArea) {
  std::vector<std::pair<int, int>> areas;
  win_->Links.SetViewArea = [&](int w, int h) { areas.emplace_back(w, h); };
  std::vector<bool> assist;
  win_->Links.AssistPage = [&](bool on) { assist.push_back(on); };
  // Hiding the window first makes the recorded areas start from a known state; the first ShowPage
  // below then makes it visible again.
  win_->SetVisible(false);
  struct Case {
    int page;
    std::uint8_t type;
    bool tabs, items, magics, best;
  } cases[] = {{1, 1, false, true, false, false},  {2, 5, true, false, true, false},
               {3, 4, true, false, true, false},   {4, 15, true, false, true, false},
               {5, 24, false, false, true, false}, {6, 28, false, false, false, true}};
  for (const Case& c : cases) {
    win_->ShowPage(c.page, "T");
    EXPECT_EQ(win_->WindowType(), c.type) << c.page;
    EXPECT_EQ(win_->Tab(0).Visible(), c.tabs) << c.page;
    EXPECT_EQ(win_->PanelItem().Visible(), c.items) << c.page;
    EXPECT_EQ(win_->PanelMagics().Visible(), c.magics) << c.page;
    EXPECT_EQ(win_->PanelBest().Visible(), c.best) << c.page;
  }
  win_->ShowPage(3, "");
  EXPECT_TRUE(win_->Tab(1).Down());
  EXPECT_FALSE(win_->Tab(0).Down());
  win_->ShowPage(1, "");
  win_->ShowPage(-1, "");
  // Page -1 goes back to the page shown before the current one: after 3 and then 1 that is 3.
  EXPECT_EQ(win_->Page(), 3);
  win_->ShowPage(7, "");
  win_->ShowPage(1, "");
  // Page 7 turns the assist page on and leaving it turns it off. The other page changes above it
  // made no call.
  EXPECT_EQ(assist, (std::vector<bool>{true, false}));
  win_->SetVisible(false);
  // The area is 640 wide while the window is hidden and 448 while it is shown. Changing pages in
  // between reports nothing.
  EXPECT_EQ(areas, (std::vector<std::pair<int, int>>{{640, 360}, {448, 360}, {640, 360}}));
}

TEST_F(TFrmAttribTest, ClickThenDoubleClickSendsOnlyTheDoubleClick) {
  Feed(ItemMessage(7, "Potion", 3, 5));
  // The shift state must turn up in the third byte of the request.
  shift_ = 4;
  const plat::Point p = Middle(win_->ItemLabel(7));
  win_->Input(Mouse(plat::EventType::MouseDown, p.x, p.y));
  win_->Input(Mouse(plat::EventType::MouseUp, p.x, p.y));
  Frame(4);
  EXPECT_TRUE(sent_.empty());
  win_->Input(Mouse(plat::EventType::MouseDown, p.x, p.y, 2));
  win_->Input(Mouse(plat::EventType::MouseUp, p.x, p.y));
  // The wait starts again with the second click. Counted from the first one, 4 + 9 = 13 steps have
  // passed and a single click would have been sent by now. One step more sends the double click
  // alone.
  Frame(9);
  EXPECT_TRUE(sent_.empty());
  Frame(1);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], Click(client::CM_DBLCLICK, 1, 4, 7));
  Frame(100);
  EXPECT_EQ(sent_.size(), 1u);
}

TEST_F(TFrmAttribTest, ClicksOnFilledEntriesQueueTheirRequest) {
  Feed(MagicMessage(client::SM_HAVEMAGIC3, 6, 1, "Palm", 0));
  win_->ShowPage(4, "");
  const plat::Point p = Middle(win_->MagicLabel(6));
  win_->Input(Mouse(plat::EventType::MouseDown, p.x, p.y, 1, plat::MouseButton::Right));
  win_->Input(Mouse(plat::EventType::MouseUp, p.x, p.y, 1, plat::MouseButton::Right));
  Frame();
  ASSERT_EQ(sent_.size(), 1u);
  // Page 4 has window type 15, and the slot is counted within that page's table.
  EXPECT_EQ(sent_[0], Click(client::CM_RIGHTCLICK, 15, 0, 6));
  // An empty slot sends nothing.
  const plat::Point q = Middle(win_->MagicLabel(7));
  win_->Input(Mouse(plat::EventType::MouseDown, q.x, q.y));
  win_->Input(Mouse(plat::EventType::MouseUp, q.x, q.y));
  Frame();
  EXPECT_EQ(sent_.size(), 1u);
  // Using an entry by its number from elsewhere: inventory slot 3, then table entry 122.
  win_->UseEntry(4);
  Frame();
  // Each table has 30 entries, so 122 is 4 * 30 + 2: slot 2 of the fifth table, which belongs to
  // page 6 with window type 28. For the inventory, entry 4 is slot 3 because entries count from 1.
  win_->UseEntry(31 + 122);
  Frame();
  ASSERT_EQ(sent_.size(), 3u);
  EXPECT_EQ(sent_[1], Click(client::CM_DBLCLICK, 1, 0, 3));
  EXPECT_EQ(sent_[2], Click(client::CM_DBLCLICK, 28, 0, 2));
}

TEST_F(TFrmAttribTest, DropsSendTheirRequestOrAreRefused) {
  const TDragItem fromWorld{3, 70001, 12, 34, 0};
  ASSERT_TRUE(win_->DropOnInventory(fromWorld, 5));
  // The wanted 23 bytes hold the source kind at 1, the target at 2, the id in four bytes at 3, the
  // position at 11 and 13 and the target slot at 21. The source index at 19 is zero here.
  Bytes drop(23, 0);
  drop[0] = client::CM_DROP;
  drop[1] = 3;
  drop[2] = 1;
  Put(drop, 3, 70001, 4);
  Put(drop, 11, 12, 2);
  Put(drop, 13, 34, 2);
  Put(drop, 21, 5, 2);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], drop);
  for (int kind : {1, 2, 7, 18, 19, 23, 25, 26, 32}) EXPECT_TRUE(TFrmAttrib::InventoryAccepts(kind)) << kind;
  // 5, 4, 15, 24 and 28 are the window types of pages 2 to 6, so entries of those tables cannot be
  // dropped into the inventory.
  for (int kind : {0, 4, 5, 15, 24, 28, 29})
    EXPECT_FALSE(win_->DropOnInventory({kind, 0, 0, 0, 1}, 0)) << kind;
  // The refused drops added no request to the first one.
  EXPECT_EQ(sent_.size(), 1u);

  // The figure takes things from the inventory, kind 1, and refuses kind 2. Its target number is
  // 2, and the part it lands on goes into the slot field.
  EXPECT_FALSE(win_->DropOnPicture({2, 0, 0, 0, 3}, 4));
  ASSERT_TRUE(win_->DropOnPicture({1, 0, 0, 0, 9}, 4));
  EXPECT_EQ(sent_.back()[2], 2);
  EXPECT_EQ(sent_.back()[19], 9);
  EXPECT_EQ(sent_.back()[21], 4);

  win_->ShowPage(2, "");
  EXPECT_FALSE(win_->DropOnMagic({4, 0, 0, 0, 1}, 2));  // from page 3 onto page 2
  // On a magic page source and target both carry the page's window type, 5, so this moves an entry
  // within one table.
  ASSERT_TRUE(win_->DropOnMagic({5, 0, 0, 0, 1}, 2));
  EXPECT_EQ(sent_.back()[1], 5);
  EXPECT_EQ(sent_.back()[2], 5);
  EXPECT_EQ(sent_.back()[19], 1);
  EXPECT_EQ(sent_.back()[21], 2);
  EXPECT_EQ(sent_.size(), 3u);
}

TEST_F(TFrmAttribTest, LeavingAHeldLabelStartsItsDrag) {
  std::vector<TDragItem> drags;
  win_->Links.StartDrag = [&](const TDragItem& d) { drags.push_back(d); };
  Feed(ItemMessage(2, "Ore", 1, 5));
  const plat::Point p = Middle(win_->ItemLabel(2));
  win_->Input(Mouse(plat::EventType::MouseDown, p.x, p.y));
  // Five pixels from the middle is still inside the label, which reaches 16 to each side. Forty
  // pixels is outside, and leaving with the button held is what starts the drag.
  win_->Input(Mouse(plat::EventType::MouseMove, p.x + 5, p.y));
  EXPECT_TRUE(drags.empty());
  win_->Input(Mouse(plat::EventType::MouseMove, p.x + 40, p.y));
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].SourceKind, 1);
  EXPECT_EQ(drags[0].SourceIndex, 2);
  win_->Input(Mouse(plat::EventType::MouseUp, p.x + 40, p.y));
  // An empty label drags nothing.
  const plat::Point q = Middle(win_->ItemLabel(3));
  win_->Input(Mouse(plat::EventType::MouseDown, q.x, q.y));
  win_->Input(Mouse(plat::EventType::MouseMove, q.x + 40, q.y));
  EXPECT_EQ(drags.size(), 1u);
}

TEST_F(TFrmAttribTest, FunctionKeyOverAnEntryMovesTheBinding) {
  Feed(MagicMessage(client::SM_HAVEMAGIC, 0, 1, "Slash", 0));
  // Entry 31 is the first one of the table on page 2, the same magic that was just fed in. It
  // begins on binding 0.
  Feed(client::TSmHotkeys{{31, 0, 0, 0, 0, 0, 0, 0}}.Build());
  win_->ShowPage(2, "");
  const plat::Point p = Middle(win_->MagicLabel(0));
  win_->Input(Mouse(plat::EventType::MouseMove, p.x, p.y));
  std::uint16_t key = plat::vk::F1 + 5;  // F6
  EXPECT_TRUE(win_->KeyHook(key, 0, p));
  // Setting the key to zero marks it as used, so later handlers do not act on it as well.
  EXPECT_EQ(key, 0);
  // Bindings 0 to 7 belong to F5 to F12, so F6 is binding 1. An entry has one key at a time:
  // giving it a new one clears the old.
  EXPECT_EQ(win_->Entries().Binding(0), 0);
  EXPECT_EQ(win_->Entries().Binding(1), 31);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], (Bytes{client::CM_KEYBIND, 1, 31}));
}

TEST_F(TFrmAttribTest, FunctionKeyElsewhereInTheLowerAreaUsesTheCandidate) {
  Feed(ItemMessage(0, "Herb", 1, 5));
  const plat::Point p = Middle(win_->ItemLabel(0));
  win_->Input(Mouse(plat::EventType::MouseMove, p.x, p.y));
  const plat::Point below{TFrmAttrib::kLeft + 170, 350};
  win_->Input(Mouse(plat::EventType::MouseMove, below.x, below.y));
  std::uint16_t key = plat::vk::F12;
  EXPECT_FALSE(win_->KeyHook(key, 0, below));  // not consumed
  EXPECT_EQ(key, plat::vk::F12);
  // F12 is binding 7. The pointer has left the label, but item slot 0, which is entry 1, was
  // remembered as the candidate and is bound.
  EXPECT_EQ(win_->Entries().Binding(7), 1);
  EXPECT_TRUE(win_->HasCandidate());
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], (Bytes{client::CM_KEYBIND, 7, 1}));
  // Outside the area the candidate is forgotten, and keys are left to the bar.
  win_->PointerAt({100, 100});
  // The point 100, 100 lies left of the window, which starts at 460. With no candidate left, F5
  // changes no binding and sends nothing.
  EXPECT_FALSE(win_->HasCandidate());
  key = plat::vk::F1 + 4;
  EXPECT_FALSE(win_->KeyHook(key, 0, below));
  EXPECT_EQ(win_->Entries().Binding(0), 0);
  EXPECT_EQ(sent_.size(), 1u);
  // Other keys are never taken.
  key = plat::vk::F1;
  // F1 is below the range of binding keys, so it is refused even with a point over a filled label.
  EXPECT_FALSE(win_->KeyHook(key, 0, p));
}

TEST_F(TFrmAttribTest, TabGoesToTheVisibleBar) {
  int seen = 0;
  bool barShown = false;
  win_->Links.BottomVisible = [&] { return barShown; };
  win_->Links.BottomKey = [&](std::uint16_t&, std::uint8_t) { ++seen; };
  std::uint16_t key = plat::vk::Tab;
  win_->KeyHook(key, 0, {0, 0});
  barShown = true;
  win_->KeyHook(key, 0, {0, 0});
  // Two Tab presses arrive but one is passed on, the one made while the bar was visible.
  EXPECT_EQ(seen, 1);
}

TEST_F(TFrmAttribTest, StatusCaptionShowsItemColourAndName) {
  Feed(ItemMessage(1, "Gem", 2, 5));
  const plat::Point p = Middle(win_->ItemLabel(1));
  win_->Input(Mouse(plat::EventType::MouseMove, p.x, p.y));
  const std::uint16_t colour = client::ColorToRGB555(0x0000FF);
  // The status text carries the colour as a number in angle brackets before the name. The window's
  // own label has the plain name and takes the same colour as its font colour.
  EXPECT_EQ(win_->StatusCaption(), "<" + std::to_string(colour) + ">Gem:2");
  EXPECT_EQ(win_->LbWindowName().Caption(), "Gem:2");
  EXPECT_EQ(win_->LbWindowName().FontColor, colour);
}

}  // namespace
}  // namespace attribtest

namespace attribtest {
namespace {

TEST_F(TFrmAttribTest, DropAtFindsTheSlotUnderThePointer) {
  const TDragItem item{1, 0, 0, 0, 4};
  // DropAt turns a screen point into a target and slot, here the inventory and slot 9, and then
  // goes through the same request as a direct drop.
  ASSERT_TRUE(win_->DropAt(item, Middle(win_->ItemLabel(9))));
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0][2], 1);
  EXPECT_EQ(sent_[0][21], 9);
  // Magic labels are hidden on the items page.
  win_->ShowPage(2, "");
  // On a magic page this point hits no label that takes the drop, so it is refused. The same item
  // over label 8 is accepted.
  EXPECT_FALSE(win_->DropAt(TDragItem{5, 0, 0, 0, 1}, {TFrmAttrib::kLeft + 1, 1}));
  ASSERT_TRUE(win_->DropAt(TDragItem{5, 0, 0, 0, 1}, Middle(win_->MagicLabel(8))));
  EXPECT_EQ(sent_.back()[21], 8);
  const auto o = win_->LbChar().SurfaceOrigin();
  ASSERT_TRUE(win_->DropAt(item, {TFrmAttrib::kLeft + o.x + 2, TFrmAttrib::kTop + o.y + 2}));
  EXPECT_EQ(sent_.back()[2], 2);
  EXPECT_EQ(sent_.back()[21], 0);  // no part under the pointer
  // The position is still that of a label, but a hidden window takes no drops, and the count stays
  // at the three accepted ones.
  win_->SetVisible(false);
  EXPECT_FALSE(win_->DropAt(item, Middle(win_->MagicLabel(8))));
  EXPECT_EQ(sent_.size(), 3u);
}

}  // namespace
}  // namespace attribtest

namespace attribtest {
namespace {

TEST_F(TFrmAttribTest, DoubleClickWithNpcTradeOpenTradesOrDoesNothing) {
  std::optional<int> mode;
  std::vector<TDragItem> traded;
  win_->Links.NpcTradeMode = [&] { return mode; };
  win_->Links.DropOnNpcTrade = [&](const TDragItem& d) { traded.push_back(d); };
  Feed(ItemMessage(6, "Silk", 2, 5));
  // The counts add up over the cases. Mode 2 swallows the double click, modes 1 and 4 hand the
  // item to the trade, and with no trade open the request goes to the server.
  struct Case {
    std::optional<int> mode;
    std::size_t sent, traded;
  } cases[] = {{2, 0, 0}, {1, 0, 1}, {4, 0, 2}, {std::nullopt, 1, 2}};
  for (const Case& c : cases) {
    mode = c.mode;
    win_->ClickSlot(client::CM_DBLCLICK, 6);
    Frame();
    EXPECT_EQ(sent_.size(), c.sent) << c.mode.value_or(-1);
    EXPECT_EQ(traded.size(), c.traded) << c.mode.value_or(-1);
  }
  EXPECT_EQ(traded.back().SourceKind, 1);
  EXPECT_EQ(traded.back().SourceIndex, 6);
  // A single click still goes to the server.
  mode = 1;
  // The trade takes over double clicks alone, so with mode 1 still set this single click brings
  // the requests to two.
  win_->ClickSlot(client::CM_CLICK, 6);
  Frame();
  EXPECT_EQ(sent_.size(), 2u);
}

TEST_F(TFrmAttribTest, GuildEnergyHintAndPicture) {
  client::TA2ImageLib guild;
  // Eleven pictures, 4 to 44 pixels wide, match the levels 0 to 10. Their sizes differ from the
  // control's, so a control that took over a picture's size would be noticed.
  for (int i = 0; i <= 10; ++i) guild.AddImage(std::make_unique<client::TA2Image>(4 * (i + 1), 2));
  win_->GuildImages = &guild;
  win_->Links.GuildLevelName = [](int level) { return "L" + std::to_string(level); };
  win_->SetGuildEnergy(3);
  EXPECT_EQ(win_->GuildEnergy().Hint, "L3");
  // Level 0 clears the hint without asking for a name, although the link would have answered "L0".
  win_->SetGuildEnergy(0);
  EXPECT_EQ(win_->GuildEnergy().Hint, "");
  win_->SetGuildEnergy(11);  // out of range: unchanged
  EXPECT_EQ(win_->GuildEnergy().Hint, "");
  EXPECT_EQ(win_->GuildEnergy().Width, 60);
  EXPECT_EQ(win_->GuildEnergy().Height, 74);
}

}  // namespace
}  // namespace attribtest
