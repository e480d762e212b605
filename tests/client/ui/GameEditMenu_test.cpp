#include "client/ui/GameEditMenu.h"

#include <gtest/gtest.h>

#include "A2TestUtil.h"
#include "client/ui/A2Edit.h"

namespace client {
namespace {

namespace vk = plat::vk;

struct MenuFixture : ::testing::Test {
  test::Router r;
  TA2Form form;
  TA2Edit* edit = nullptr;
  void SetUp() override {
    edit = form.Add<TA2Edit>();
    edit->SetBounds(10, 10, 125, 16);
    form.Loaded();
    r.input.Attach(&form);
    form.FormShown();
    r.input.SetFocusedControl(edit);
    r.Type("hello");
  }
  TGameEditMenu* Open(plat::Point at = {20, 20}) {
    EXPECT_TRUE(r.input.ShowEditMenu(*edit, at));
    return dynamic_cast<TGameEditMenu*>(r.input.Popup());
  }
};

TEST_F(MenuFixture, LettersRunEnabledItems) {
  struct Case {
    std::uint16_t letter;
    std::string text, clipboard;
    bool closed;
  };
  const Case cases[] = {
      {'A', "hello", "", true},                                  // select all
      {'C', "hello", "hello", true},  {'T', "", "hello", true},  // cut
      {'U', "hello", "hello", true},                             // undo the cut
      {'D', "hello", "hello", false},  // nothing selected after undo: Delete is greyed, the menu stays
  };
  for (const Case& c : cases) {
    TGameEditMenu* m = Open();
    ASSERT_NE(m, nullptr);
    r.Press(c.letter);
    EXPECT_EQ(edit->Text(), c.text) << char(c.letter);
    EXPECT_EQ(r.clipboard.Text(), c.clipboard) << char(c.letter);
    EXPECT_EQ(r.input.Popup() == nullptr, c.closed) << char(c.letter);
    if (r.input.Popup()) r.Press(vk::Escape);
  }
}

TEST_F(MenuFixture, MouseChoosesAndStaysOnScreen) {
  TGameEditMenu* m = Open({600, 460});
  ASSERT_NE(m, nullptr);
  const TRect b = m->Bounds();
  EXPECT_LE(b.Right, 640);
  EXPECT_LE(b.Bottom, 480);
  EXPECT_EQ(b.Right - b.Left, TGameEditMenu::Width);
  EXPECT_EQ(b.Bottom - b.Top, 2 * TGameEditMenu::Border + 6 * 24 + 2 * 8);
  EXPECT_EQ(m->ItemAt(b.Left + 20, b.Top + 2 + 24 + 2), 0);  // the separator
  // Paste by clicking its row.
  r.clipboard.SetText("X");
  const int pasteY = b.Top + TGameEditMenu::Border + 3 * 24 + 8 + 10;
  ASSERT_EQ(m->ItemAt(b.Left + 20, pasteY), 4);
  edit->SetSel(5, 0);
  m = Open({600, 460});
  r.Click(b.Left + 20, pasteY);
  EXPECT_EQ(edit->Text(), "helloX");
  EXPECT_EQ(r.input.Popup(), nullptr);
  // A click outside closes it without an action.
  Open();
  r.Click(500, 10);
  EXPECT_EQ(r.input.Popup(), nullptr);
  EXPECT_EQ(edit->Text(), "helloX");
}

TEST_F(MenuFixture, PaintsTheHighlightedItem) {
  TGameEditMenu* m = Open();
  ASSERT_NE(m, nullptr);
  r.Press(vk::Down);
  r.Press(vk::Down);  // to Cut, which is greyed (nothing selected): no highlight
  EXPECT_EQ(m->Selected(), 2);
  r.Press(vk::Up);
  EXPECT_EQ(m->Selected(), 1);
  TA2Image frame(640, 480);
  r.input.DrawPopups(frame);
  const TRect b = m->Bounds();
  const std::uint16_t hi = frame.Pixel(b.Left + 4, b.Top + 2 + 2);
  const std::uint16_t plain = frame.Pixel(b.Left + 4, b.Top + 2 + 24 + 8 + 2);
  EXPECT_EQ(hi, MakeRGB555(0, 15, 26));
  EXPECT_NE(hi, plain) << test::SaveFrame(frame, "edit-menu");
}

}  // namespace
}  // namespace client
