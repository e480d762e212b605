/*
 * Sends typing, key presses, mouse events and clipboard text through the router's input object to
 * a focused edit field, then checks its text, caret, selection, painting and menu. Typed text and
 * the clipboard are UTF-8, while the field holds code page 950 bytes, so lengths and caret
 * positions count bytes and 中 takes two of them. The fixture shows a form with two fields and
 * focuses the first, so a test can type at once. The form stays at the origin, which makes mouse
 * and form coordinates the same.
 */
#include "client/ui/A2Edit.h"

#include <gtest/gtest.h>

#include "A2TestUtil.h"
#include "client/ui/GameEditMenu.h"

namespace client {
namespace {

using plat::EventType;
using test::Mouse;
namespace vk = plat::vk;

struct EditFixture : ::testing::Test {
  // Declared first so that it is destroyed last: the callback set in SetUp writes here, and the
  // router and form may still be alive while they are torn down.
  std::vector<std::pair<bool, TRect>> textInput;
  test::Router r;
  TA2Form form;
  TA2Edit* edit = nullptr;
  TA2Edit* other = nullptr;
  void SetUp() override {
    form.Width = 300;
    form.Height = 100;
    edit = form.Add<TA2Edit>();
    edit->SetBounds(10, 10, 125, 16);
    other = form.Add<TA2Edit>();
    other->SetBounds(10, 40, 125, 16);
    form.Loaded();
    r.input.Attach(&form);
    // The callback has to be in place before the focus is set below, since that focus change is
    // what the first recorded entry comes from.
    r.input.OnTextInputState = [&](bool on, const TRect& rc) { textInput.emplace_back(on, rc); };
    form.FormShown();
    r.input.SetFocusedControl(edit);
  }
};

TEST_F(EditFixture, TypingGoesIntoTheGameCodePage) {
  struct Case {
    const char* name;
    std::string typed;  // UTF-8
    int maxLength;
    std::string expect;  // code page 950
  };
  // A limit of 0 means no limit. With a limit of 3, "ab" leaves one byte free, and 中 needs two, so
  // it is dropped whole instead of being cut in half. The emoji has no code page 950 form and
  // vanishes without ending the input.
  const Case cases[] = {
      {"ascii", "abc", 0, "abc"},
      {"big5", "a\xE4\xB8\xAD", 0, "a\xA4\xA4"},
      {"not in the code page", "x\xF0\x9F\x98\x80y", 0, "xy"},
      {"limit in bytes", "abcdef", 4, "abcd"},
      {"no half character at the limit", "ab\xE4\xB8\xAD", 3, "ab"},
  };
  for (const Case& c : cases) {
    edit->SetText("");
    edit->MaxLength = c.maxLength;
    r.Type(c.typed);
    EXPECT_EQ(edit->Text(), c.expect) << c.name;
  }
}

TEST_F(EditFixture, KeysMoveByWholeCharactersAndEdit) {
  // The literals are split before the b because b is a hex digit and would otherwise be read as
  // part of the escape in front of it.
  r.Type(
      "a\xE4\xB8\xAD"
      "b");  // a, 中, b = 4 bytes
  struct Step {
    std::uint16_t key;
    std::uint8_t mods;
    std::string text;
    int caret, selStart, selLength;
  };
  // The steps build on each other, starting with the caret at byte 4. Left goes to 3 and then to
  // 1, passing both bytes of 中 at once. Shift+Right selects bytes 1 to 3, and Back removes that
  // selection rather than the a before it. The caret is at the moving end of a selection, while
  // SelStart is its lower end.
  const Step steps[] = {
      {vk::Left, 0,
       "a\xA4\xA4"
       "b",
       3, 3, 0},
      {vk::Left, 0,
       "a\xA4\xA4"
       "b",
       1, 1, 0},
      {vk::Right, plat::kModShift,
       "a\xA4\xA4"
       "b",
       3, 1, 2},
      {vk::Back, 0, "ab", 1, 1, 0},
      {vk::Home, 0, "ab", 0, 0, 0},
      {vk::Delete, 0, "b", 0, 0, 0},
      {vk::End, plat::kModShift, "b", 1, 0, 1},
      {'Z', plat::kModCtrl, "ab", 0, 0, 0},  // undo the delete
  };
  int i = 0;
  for (const Step& s : steps) {
    r.Press(s.key, s.mods);
    EXPECT_EQ(edit->Text(), s.text) << i;
    EXPECT_EQ(edit->CaretPos(), s.caret) << i;
    EXPECT_EQ(edit->SelStart(), s.selStart) << i;
    EXPECT_EQ(edit->SelLength(), s.selLength) << i;
    ++i;
  }
}

TEST_F(EditFixture, EnterAndEscapeTypeNothingButReachTheHandlers) {
  std::vector<std::string> pressed;
  std::vector<std::uint16_t> keys;
  // The handler gets the character by reference, before it is inserted, so it can watch Return and
  // Escape here and suppress a letter further down.
  edit->OnKeyPress = [&](TA2Control&, std::string& c) { pressed.push_back(c); };
  edit->OnKeyDown = [&](TA2Control&, std::uint16_t& k, std::uint8_t) { keys.push_back(k); };
  r.Type("ab");
  r.Press(vk::Return);
  r.Press(vk::Escape);
  EXPECT_EQ(edit->Text(), "ab");
  EXPECT_EQ(pressed, (std::vector<std::string>{"a", "b", "\r", "\x1b"}));
  // Typed characters raise no key-down event in this router, so only the two presses appear.
  EXPECT_EQ(keys, (std::vector<std::uint16_t>{vk::Return, vk::Escape}));
  edit->OnKeyPress = [](TA2Control&, std::string& c) { c.clear(); };  // a handler can drop a character
  r.Type("c");
  EXPECT_EQ(edit->Text(), "ab");
}

TEST_F(EditFixture, DigitsOnlyPaste) {
  edit->DigitsOnlyPaste = true;
  edit->MaxLength = 2;
  struct Case {
    const char* name;
    std::string clipboard;
    std::string expect;
  };
  // A paste is taken whole or not at all: "1" plus "23" is 3 bytes against a limit of 2, and the
  // text stays "1" instead of becoming "12".
  const Case cases[] = {
      {"too long for the limit", "23", "1"},
      {"fits", "2", "12"},
      {"not digits", "a", "1"},
  };
  for (const Case& c : cases) {
    edit->SetText("1");
    r.clipboard.SetText(c.clipboard);
    r.Press('V', plat::kModCtrl);
    EXPECT_EQ(edit->Text(), c.expect) << c.name;
  }
  edit->SetText("1");
  // One byte is still free under the limit, so it is the digit rule that refuses the x.
  r.Type("x");
  EXPECT_EQ(edit->Text(), "1");
  r.Press(vk::Back);  // control characters pass
  EXPECT_EQ(edit->Text(), "");
}

TEST_F(EditFixture, ClipboardCutCopyPaste) {
  r.Type("a\xE4\xB8\xAD");
  r.Press('A', plat::kModCtrl);
  r.Press('C', plat::kModCtrl);
  EXPECT_EQ(r.clipboard.Text(), "a\xE4\xB8\xAD");
  // Copying leaves the selection in place, so the cut still takes the whole text.
  r.Press('X', plat::kModCtrl);
  EXPECT_EQ(edit->Text(), "");
  r.clipboard.SetText("x\xE4\xB8\xAD\r\nsecond line");
  r.Press('V', plat::kModCtrl);
  EXPECT_EQ(edit->Text(), "x\xA4\xA4");  // up to the line break
  // Returning true refuses the paste. The veto sees the text as UTF-16.
  edit->PasteVeto = [](const std::u16string& t) { return t == u"no"; };
  r.clipboard.SetText("no");
  r.Press('V', plat::kModCtrl);
  EXPECT_EQ(edit->Text(), "x\xA4\xA4");

  // A password field never gives its text away.
  edit->PassChar = '*';
  r.clipboard.SetText("kept");
  r.Press('A', plat::kModCtrl);
  r.Press('C', plat::kModCtrl);
  r.Press('X', plat::kModCtrl);
  EXPECT_EQ(r.clipboard.Text(), "kept");
  EXPECT_EQ(edit->Text(), "x\xA4\xA4");
}

TEST_F(EditFixture, FocusByClickAndTabAndTextInputState) {
  // Guards the back() calls below, which are undefined on an empty vector.
  ASSERT_FALSE(textInput.empty());
  EXPECT_TRUE(textInput.back().first);
  r.Press(vk::Tab);
  EXPECT_TRUE(other->Focused());
  r.Press(vk::Tab, plat::kModShift);
  EXPECT_TRUE(edit->Focused());
  r.Click(20, 45);
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(textInput.back().second.Top, 40);  // the caret of the focused field
  // Hiding the focused field drops the focus altogether instead of passing it on, and text input
  // is switched off with it.
  other->SetVisible(false);
  EXPECT_EQ(r.input.FocusedControl(), nullptr);
  EXPECT_FALSE(textInput.back().first);
  // Entering by keyboard selects the whole text.
  edit->SetText("abc");
  r.input.SetFocusedControl(nullptr);
  r.input.SetFocusedControl(edit);
  EXPECT_EQ(edit->SelLength(), 3);
}

TEST_F(EditFixture, IBeamOverEditsOnly) {
  EXPECT_EQ(r.input.CursorAt(20, 15), plat::Cursor::IBeam);
  EXPECT_EQ(r.input.CursorAt(200, 80), plat::Cursor::Arrow);
  EXPECT_EQ(r.input.CursorAt(500, 400), plat::Cursor::Arrow);
}

TEST_F(EditFixture, MousePlacesTheCaretAndDragSelects) {
  r.Type("abcdef");
  const int wAb = ATextWidth("ab"), wAbcd = ATextWidth("abcd");
  // One pixel past the end of "ab" is still the left edge of the c, so the caret goes to 2. The
  // drag to the end of "abcd" then selects bytes 2 to 4, although the move event names no button.
  r.input.HandleEvent(Mouse(EventType::MouseDown, 10 + wAb + 1, 15));
  EXPECT_EQ(edit->CaretPos(), 2);
  EXPECT_EQ(edit->SelLength(), 0);
  r.input.HandleEvent(Mouse(EventType::MouseMove, 10 + wAbcd, 15, plat::MouseButton::None));
  r.input.HandleEvent(Mouse(EventType::MouseUp, 10 + wAbcd, 15));
  EXPECT_EQ(edit->SelStart(), 2);
  EXPECT_EQ(edit->SelLength(), 2);
}

TEST_F(EditFixture, CaretBlinksEveryHalfSecondWhileFocused) {
  EXPECT_TRUE(edit->CaretShown());
  // The router's clock is moved by hand. At 499 ms the caret is still in its first, visible phase,
  // and one more millisecond completes the half second. Losing the focus hides it at once, without
  // a tick.
  r.now += 499;
  r.input.Tick();
  EXPECT_TRUE(edit->CaretShown());
  r.now += 1;
  r.input.Tick();
  EXPECT_FALSE(edit->CaretShown());
  r.now += 500;
  r.input.Tick();
  EXPECT_TRUE(edit->CaretShown());
  r.input.SetFocusedControl(other);
  EXPECT_FALSE(edit->CaretShown());
}

TEST_F(EditFixture, PaintsSelectionAndUnderlineCaret) {
  r.Type("ab");
  form.Surface().Clear(0);
  form.PaintControls();
  // Underline caret after "ab" on the last row of the line.
  const int x = 10 + ATextWidth("ab"), y = 10 + LineHeight(16) - 1;
  // The caret is 0xFFFF and selected text is 32767, so the two whites cannot be mistaken for each
  // other in the counts below.
  EXPECT_EQ(form.Surface().Pixel(x + 1, y), 0xFFFF);
  r.Press(vk::Home, plat::kModShift);
  form.Surface().Clear(0);
  form.PaintControls();
  // The selection lies on 506; somewhere its text is white.
  int bg = 0, white = 0;
  for (int py = 10; py < 26; ++py)
    for (int px = 10; px < 10 + ATextWidth("ab"); ++px) {
      bg += form.Surface().Pixel(px, py) == TA2Edit::SelectionColor;
      white += form.Surface().Pixel(px, py) == 32767;
    }
  EXPECT_GT(bg, 0) << test::SaveFrame(form.Surface(), "edit-selection");
  EXPECT_GT(white, 0);
  EXPECT_EQ(form.Surface().Pixel(x + 1, y), 0);  // no caret with a selection
}

TEST_F(EditFixture, LongTextScrollsToKeepTheCaretInView) {
  std::string longText(60, 'w');
  r.Type(longText);
  EXPECT_GT(edit->ScrollOffset(), 0);
  // Painting follows each change before the offset is read again, so the final check sees the
  // state a frame would show.
  form.PaintControls();
  r.Press(vk::Home);
  form.PaintControls();
  EXPECT_EQ(edit->ScrollOffset(), 0);
}

TEST_F(EditFixture, RightClickOpensTheEditMenuWithStateFlags) {
  struct Case {
    const char* name;
    bool readOnly;
    char pass;
    bool select;
    std::array<bool, 6> enabled;  // undo cut copy paste delete select-all
  };
  // Undo, cut, paste and delete are off in a read-only field. Cut, copy and delete need a
  // selection, and a password field refuses cut and copy even with one. Select-all is off once the
  // whole text is selected.
  const Case cases[] = {
      {"read-only with selection", true, 0, true, {false, false, true, false, false, false}},
      {"read-only caret only", true, 0, false, {false, false, false, false, false, true}},
      {"password", false, '*', true, {true, false, false, true, true, false}},
      {"plain", false, 0, false, {true, false, false, true, false, true}},
  };
  for (const Case& c : cases) {
    edit->SetText("");
    // Reset before typing, because a read-only field left over from the last case would refuse the
    // text that provides the undo step.
    edit->ReadOnly = false;
    edit->PassChar = 0;
    r.Type("xy");  // gives an undo step
    edit->ReadOnly = c.readOnly;
    edit->PassChar = c.pass;
    c.select ? edit->SelectAll() : edit->SetSel(1, 0);
    // The clipboard is filled so that paste depends on the field's state and not on an empty
    // clipboard.
    r.clipboard.SetText("p");
    r.input.HandleEvent(Mouse(EventType::MouseDown, 15, 15, plat::MouseButton::Right));
    r.input.HandleEvent(Mouse(EventType::MouseUp, 15, 15, plat::MouseButton::Right));
    // The cast gives null both when no popup is open and when it is another kind of popup.
    auto* menu = dynamic_cast<TScaledEditPopup*>(r.input.Popup());
    ASSERT_NE(menu, nullptr) << c.name;
    for (int id = 1; id <= 6; ++id)
      EXPECT_EQ(menu->ItemEnabled(id), c.enabled[id - 1]) << c.name << " item " << id;
    // Escape closes the menu, so the next case starts without one.
    r.Press(vk::Escape);
    EXPECT_EQ(r.input.Popup(), nullptr);
  }
}

TEST_F(EditFixture, UnicodeModeShowsTheOutsideTextOpaque) {
  edit->SetUnicodeText(u"\u4E2Dx", 2, 2);
  // The grey would show through wherever the field left a pixel unpainted, while the expected
  // picture is 0 there.
  form.Surface().Clear(MakeRGB555(3, 3, 3));
  form.PaintControls();
  TA2Image expect(125, 16);
  WTextOut(expect, 0, 0, 0xFFFF, u"\u4E2Dx");
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 125; ++x) {
      // The caret stands behind both characters, so its column is the width of the whole text.
      const int cx = WTextWidth(u"\u4E2Dx");
      if (x == cx) continue;  // the caret line stays out: the field is focused
      ASSERT_EQ(form.Surface().Pixel(10 + x, 10 + y), expect.Pixel(x, y)) << x << "," << y;
    }
}

}  // namespace
}  // namespace client
