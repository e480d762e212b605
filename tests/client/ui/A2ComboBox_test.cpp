#include "client/ui/A2ComboBox.h"

#include <gtest/gtest.h>

#include "A2TestUtil.h"

namespace client {
namespace {

using plat::EventType;
using test::Mouse;
namespace vk = plat::vk;

struct ComboFixture : ::testing::Test {
  test::Router r;
  TA2Form form;
  TA2ComboBox* combo = nullptr;
  std::vector<TA2ComboBox*> hooks;
  int changes = 0;
  void SetUp() override {
    form.Left = 100;
    form.Top = 100;
    form.Width = 300;
    form.Height = 200;
    combo = form.Add<TA2ComboBox>();
    combo->SetBounds(10, 10, 120, 20);
    combo->SetItemsText("one\r\ntwo\r\nthree");
    combo->DropDownHook = [&](TA2ComboBox* b) { hooks.push_back(b); };
    combo->OnChange = [&](TA2Control&) { ++changes; };
    form.Loaded();
    r.input.Attach(&form);
    form.FormShown();
  }
};

TEST_F(ComboFixture, TextChoosesTheMatchingItem) {
  EXPECT_EQ(combo->Items, (std::vector<std::string>{"one", "two", "three"}));
  combo->SetText("two");
  EXPECT_EQ(combo->ItemIndex, 1);
  EXPECT_EQ(combo->Text(), "two");
  combo->SetText("none");
  EXPECT_EQ(combo->ItemIndex, -1);
  EXPECT_EQ(combo->Text(), "none");
}

TEST_F(ComboFixture, ListOpensBelowAndAClickChooses) {
  r.Click(150, 115);
  ASSERT_TRUE(combo->DroppedDown());
  const TRect b = combo->ListBounds();
  EXPECT_EQ(b.Left, 110);
  EXPECT_EQ(b.Top, 130);  // under the box
  EXPECT_EQ(b.Right - b.Left, 120);
  EXPECT_EQ(b.Bottom - b.Top, 2 + 3 * combo->ItemHeight);
  EXPECT_EQ(hooks, (std::vector<TA2ComboBox*>{combo}));
  r.Click(150, 131 + combo->ItemHeight + 2);  // second row
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(hooks, (std::vector<TA2ComboBox*>{combo, nullptr}));
}

TEST_F(ComboFixture, AClickOutsideOnlyClosesTheList) {
  int formClicks = 0;
  form.OnMouseDown = [&](plat::MouseButton, std::uint8_t, int, int) { ++formClicks; };
  r.Click(150, 115);
  r.Click(350, 250);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex, -1);
  EXPECT_EQ(formClicks, 0);
  EXPECT_EQ(changes, 0);
}

TEST_F(ComboFixture, ListOpensAboveWhenThereIsMoreRoomThere) {
  form.Top = 400;
  std::vector<std::string> many;
  for (int i = 0; i < 20; ++i) many.push_back("i" + std::to_string(i));
  combo->SetItemsList(many);
  combo->SetDroppedDown(true);
  const TRect b = combo->ListBounds();
  EXPECT_EQ(b.Bottom, 410);
  EXPECT_EQ(b.Bottom - b.Top, 2 + 8 * combo->ItemHeight);  // DropDownCount rows
  combo->SetDroppedDown(false);
  combo->DropDownCount = 40;
  form.Top = 0;
  combo->SetDroppedDown(true);  // room below for 28 whole rows only, none above
  const TRect c = combo->ListBounds();
  EXPECT_EQ(c.Top, 30);
  EXPECT_LE(c.Bottom, 480);
  EXPECT_EQ((c.Bottom - c.Top - 2) % combo->ItemHeight, 0);
}

TEST_F(ComboFixture, KeysAndWheelChangeTheChoice) {
  r.input.SetFocusedControl(combo);
  r.Press(vk::Down);
  r.Press(vk::Down);
  EXPECT_EQ(combo->ItemIndex, 1);
  r.input.HandleEvent(test::Wheel(150, 115, 120));
  EXPECT_EQ(combo->ItemIndex, 0);
  r.Press(vk::End);
  EXPECT_EQ(combo->ItemIndex, 2);
  EXPECT_EQ(changes, 4);
  r.Press(vk::Down, plat::kModAlt);
  ASSERT_TRUE(combo->DroppedDown());
  r.Press(vk::Up);
  r.Press(vk::Return);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex, 1);
}

TEST_F(ComboFixture, AnEmptyListOpensAndTakesKeys) {
  combo->SetItemsList({});
  r.input.SetFocusedControl(combo);
  r.Press(vk::Down);
  combo->SetDroppedDown(true);
  ASSERT_TRUE(combo->DroppedDown());
  EXPECT_EQ(combo->ListBounds().Bottom - combo->ListBounds().Top, 2 + combo->ItemHeight);
  r.Press(vk::Down);
  r.Press(vk::Return);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex, -1);
  EXPECT_EQ(changes, 0);
}

TEST_F(ComboFixture, DetachingTheFormClosesItsOpenList) {
  combo->SetDroppedDown(true);
  ASSERT_NE(r.input.Popup(), nullptr);
  r.input.Detach(&form);
  EXPECT_EQ(r.input.Popup(), nullptr);
  EXPECT_FALSE(combo->DroppedDown());
}

TEST(A2ComboBox, ShorteningKeepsWhatFitsWithDots) {
  const std::u16string text = u"abcdefghij";
  EXPECT_EQ(ShortenToFit(text, WTextWidth(text)), text);
  const std::u16string cut = ShortenToFit(text, WTextWidth(u"abcd..."));
  EXPECT_EQ(cut, u"abcd...");
  EXPECT_EQ(ShortenGameTextToFit("abcdefghij", ATextWidth("ab...")), "ab...");
  // A double-byte character is never cut in half.
  const std::string big5 = "a\xA4\xA4\xA4\xA4";
  EXPECT_EQ(ShortenGameTextToFit(big5, ATextWidth("a\xA4\xA4...")), "a\xA4\xA4...");
}

}  // namespace
}  // namespace client
