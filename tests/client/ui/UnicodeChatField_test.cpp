/*
 * Exercises the Unicode chat field laid over a game edit: key, text and composition events go in,
 * and the checks read the field's text, selection, drawn pixels and the caret rectangle it reports
 * to the window. The edit acts as a mirror, switched to Unicode mode while the field is attached
 * and released when the field moves on or is destroyed. Focus governs text input, so the fixture
 * attaches first and focuses afterwards. Positions in the text count UTF-16 units, yet caret
 * steps, deletions and mouse hits keep whole clusters together. Time comes from the fixture's own
 * clock, which tests advance by hand.
 */
#include "client/ui/UnicodeChatField.h"

#include <gtest/gtest.h>

#include <cmath>

#include "client/ui/A2Edit.h"
#include "client/ui/FullscreenView.h"
#include "platform/Clipboard.h"

namespace client {
namespace {

namespace vk = plat::vk;
using plat::EventType;

plat::Event Key(std::uint16_t v, std::uint8_t mods = 0, bool repeat = false) {
  plat::Event e;
  e.type = EventType::KeyDown;
  e.vk = v;
  e.mods = mods;
  e.repeat = repeat;
  return e;
}
plat::Event Typed(const std::string& utf8) {
  plat::Event e;
  e.type = EventType::TextInput;
  e.text = utf8;
  return e;
}
// The start counts characters, not UTF-16 units; the field converts it, as the long composition
// test shows.
plat::Event Editing(const std::string& utf8, int start) {
  plat::Event e;
  e.type = EventType::TextEditing;
  e.text = utf8;
  e.editStart = start;
  return e;
}

std::u16string Repeat(std::u16string_view s, int n) {
  std::u16string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The bottom bar's chat line: a game edit at its place, the field over it.
struct ChatFixture : ::testing::Test {
  // At 640x480 the scale is 1, so form coordinates and window coordinates are equal until a test
  // resizes the window.
  plat::NullWindow window{plat::WindowOptions{"", 640, 480}};
  plat::MemoryClipboard clipboard;
  TA2Form form;
  TA2Edit* edit = nullptr;
  // Declared after the window, the clipboard and the form, so it is destroyed before them. Its end
  // switches off text input on the window and Unicode mode on the edit, which must both still
  // exist then.
  std::unique_ptr<TUnicodeChatField> field;
  std::vector<std::u16string> submitted, changes;
  // What OnSubmit answers: true clears the line and puts it in the history, false leaves it in the
  // field.
  bool accept = true;
  std::uint32_t now = 10000;

  void SetUp() override {
    form.Width = 640;
    form.Height = 480;
    edit = form.Add<TA2Edit>();
    // The size explains later numbers: pictures are rendered at 285 by 15, and the edit's bottom
    // is 93 + 15 = 108.
    edit->SetBounds(156, 93, 285, 15);
    form.Loaded();
    Make(true);
  }
  void Make(bool gameRendering) {
    // When a field exists already, the new one is built before the old one is destroyed. The old
    // one's end switches off text input and the mirror, so attaching and focusing must come after
    // this assignment.
    field = std::make_unique<TUnicodeChatField>(window, clipboard, gameRendering);
    TUnicodeChatCallbacks cb;
    cb.OnSubmit = [this](const std::u16string& t) {
      submitted.push_back(t);
      return accept;
    };
    cb.OnTextChanged = [this](const std::u16string& t) { changes.push_back(t); };
    field->Attach(*edit, std::move(cb));
    field->ShowAndFocus();
  }
  // The result tells whether the field took the event; an unfocused field answers false to typed
  // text.
  bool Send(const plat::Event& e) { return field->HandleEvent(e, now); }
  void Press(std::uint16_t v, std::uint8_t mods = 0) { Send(Key(v, mods)); }
};

TEST(UnicodeChatSwitch, NativeChatTurnsGameRenderingOff) {
  struct Case {
    std::vector<std::string> args;
    bool game;
  };
  // The switch needs a leading dash or slash, ignores case and must match as a whole word:
  // "-nativechatx" changes nothing.
  const Case cases[] = {{{}, true},
                        {{"-windowed"}, true},
                        {{"-nativechat"}, false},
                        {{"/NativeChat"}, false},
                        {{"nativechat"}, true},
                        {{"-nativechatx"}, true}};
  for (const Case& c : cases)
    EXPECT_EQ(UseGameRenderingFromArgs(c.args), c.game) << ::testing::PrintToString(c.args);
}

TEST_F(ChatFixture, LengthRuleInTheGameCodePage) {
  struct Case {
    const char* name;
    int maxLength, codePage;
    std::u16string typed, expect;
  };
  // A code page of 0 counts columns, and a length of 0 with it means the chat's 90: 45 wide
  // characters fill it. GameCodePage counts bytes: with 21 allowed, ten 中 take 20 and an eleventh
  // would need 22. A character that does not convert ends the text there, so "a한b" leaves "a" and
  // the b is lost too.
  const Case cases[] = {
      {"chat: ascii cut at 90 columns", 0, 0, Repeat(u"a", 95), Repeat(u"a", 90)},
      {"chat: big5 takes two columns", 0, 0, Repeat(u"中", 50), Repeat(u"中", 45)},
      {"chat: hangul outside 950 is kept for the UTF-8 form", 0, 0, u"a한b", u"a한b"},
      {"chat: emoji take two columns, pairs whole", 0, 0, Repeat(u"\U0001F600", 46),
       Repeat(u"\U0001F600", 45)},
      {"chat: command lines are kept", 0, 0, u"/w " + Repeat(u"b", 87), u"/w " + Repeat(u"b", 87)},
      {"950: ascii bytes", 20, GameCodePage, Repeat(u"a", 25), Repeat(u"a", 20)},
      {"950: big5 two bytes, never half", 21, GameCodePage, Repeat(u"中", 11), Repeat(u"中", 10)},
      {"950: hangul does not convert", 20, GameCodePage, u"a한b", u"a"},
      {"950: emoji does not convert", 20, GameCodePage, u"x\U0001F600", u"x"},
      {"columns", 6, 0, u"ab中\U0001F600c", u"ab中\U0001F600"},
  };
  for (const Case& c : cases) {
    field->SetLimit(c.maxLength, c.codePage);
    field->SetText(u"");
    // InsertText keeps the longest beginning that fits, while typed text that does not fit is
    // refused whole.
    field->InsertText(c.typed);
    EXPECT_EQ(field->GetText(), c.expect) << c.name;
  }
}

TEST_F(ChatFixture, TypingBeyondTheRuleKeepsTextAndSelection) {
  field->SetLimit(4, GameCodePage);
  Send(Typed("abcd"));
  field->SetSelection(1, 2);
  Send(Typed("\xE4\xB8\xAD"));  // 中 for b: five bytes
  // The a, c and d take three bytes and 中 two, one more than the limit of 4. The test for room has
  // to come before the selected b is removed, or a refused character would still delete it.
  EXPECT_EQ(field->GetText(), u"abcd");
  EXPECT_EQ(field->SelStart(), 1);
  EXPECT_EQ(field->SelEnd(), 2);
  // A paste takes the longest fitting beginning of its first line only.
  field->SetLimit(0, 0);
  field->SetText(u"");
  clipboard.SetText(std::string(100, 'z') + "\r\nsecond");
  Press('V', plat::kModCtrl);
  EXPECT_EQ(field->GetText(), Repeat(u"z", 90));
}

TEST_F(ChatFixture, BackspaceAndDeleteTakeWholeClusters) {
  struct Case {
    const char* name;
    std::u16string cluster;
  };
  // Each entry is one visible sign made of one or more code points. The family, for example, is
  // three surrogate pairs and two joiners, 3 * 2 + 2 = 8 units, and must go in one key press.
  const Case cases[] = {
      {"surrogate pair", u"\U0001F600"},
      {"variation selector", u"\u2764\uFE0F"},
      {"skin tone", u"\U0001F44D\U0001F3FD"},
      {"zwj family", u"\U0001F468\u200D\U0001F469\u200D\U0001F467"},
      {"regional indicator pair", u"\U0001F1F9\U0001F1FC"},
      {"keycap", u"1\uFE0F\u20E3"},
      {"big5", u"中"},
  };
  for (const Case& c : cases) {
    field->SetText(u"a" + c.cluster + u"b");
    // The caret goes right behind the cluster: for the surrogate pair that is 1 + 2 = 3.
    field->SetSelection(1 + c.cluster.size(), 1 + c.cluster.size());
    Press(vk::Back);
    EXPECT_EQ(field->GetText(), u"ab") << c.name;
    EXPECT_EQ(field->Caret(), 1) << c.name;
    field->SetText(u"a" + c.cluster + u"b");
    field->SetSelection(1, 1);
    Press(vk::Delete);
    EXPECT_EQ(field->GetText(), u"ab") << c.name;
  }
  // Two flags side by side are two clusters: one goes.
  field->SetText(u"\U0001F1F9\U0001F1FC\U0001F1EF\U0001F1F5");
  // SetText leaves the caret at the end, so Backspace meets the second flag.
  Press(vk::Back);
  EXPECT_EQ(field->GetText(), u"\U0001F1F9\U0001F1FC");
  // At the ends nothing happens.
  field->SetSelection(0, 0);
  Press(vk::Back);
  // One flag remains, two regional indicators of two units each, so 4 is the end of the text.
  field->SetSelection(4, 4);
  Press(vk::Delete);
  EXPECT_EQ(field->GetText(), u"\U0001F1F9\U0001F1FC");
  // A selection goes whole.
  field->SetText(u"abc");
  field->SetSelection(0, 2);
  Press(vk::Delete);
  EXPECT_EQ(field->GetText(), u"c");
}

TEST_F(ChatFixture, SelectionAndClipboard) {
  Send(Typed("hi \xE4\xB8\xAD\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"));  // "hi 中" and a toned thumb
  // The text is 3 + 1 + 4 = 8 units long. The first step left crosses the toned thumb's four
  // units, the second crosses 中, and the selection runs from 3 to 8.
  Press(vk::Left, plat::kModShift);
  Press(vk::Left, plat::kModShift);
  EXPECT_EQ(field->SelStart(), 3);
  EXPECT_EQ(field->SelEnd(), 8);
  Press('C', plat::kModCtrl);
  EXPECT_EQ(clipboard.Text(), "\xE4\xB8\xAD\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
  Press('X', plat::kModCtrl);
  EXPECT_EQ(field->GetText(), u"hi ");
  // The undo brings back the cut text as one step.
  Press('Z', plat::kModCtrl);
  EXPECT_EQ(field->GetText(), u"hi 中\U0001F44D\U0001F3FD");
  Press(vk::Home);
  Press(vk::Right, plat::kModShift);
  Press(vk::Right, plat::kModShift);
  // The paste replaces the selected "hi" and stops at the line break, so "next" never arrives.
  clipboard.SetText("yo\nnext");
  Press('V', plat::kModCtrl);
  EXPECT_EQ(field->GetText(), u"yo 中\U0001F44D\U0001F3FD");
  Press('A', plat::kModCtrl);
  EXPECT_EQ(field->SelStart(), 0);
  EXPECT_EQ(field->SelEnd(), 8);
  // An empty or NUL-led clipboard block inserts nothing.
  for (const std::string& block : {std::string(), std::string("\0abc", 4), std::string("\r\nabc")}) {
    // A NUL ends the block just as a line break ends the first line, so the text to insert is
    // empty in all three cases, and the "k" stays.
    field->SetText(u"k");
    clipboard.SetText(block);
    Press('V', plat::kModCtrl);
    EXPECT_EQ(field->GetText(), u"k");
  }
  // The mirror shows the text and the selection.
  field->SetText(u"mirror");
  field->SetSelection(1, 3);
  EXPECT_TRUE(edit->UnicodeMode());
  EXPECT_EQ(changes.back(), u"mirror");
}

TEST_F(ChatFixture, DoubleTabSelectsAll) {
  struct Case {
    const char* name;
    std::uint32_t gap;
    bool keyBetween;
    bool selectsAll;
  };
  // The limit is inclusive: 500 ms still makes a pair, 501 does not.
  const Case cases[] = {{"within 500 ms", 500, false, true},
                        {"too late", 501, false, false},
                        {"a key between", 100, true, false}};
  for (const Case& c : cases) {
    field->SetText(u"abc");
    Press(vk::Tab);
    // End leaves the caret where it is, at the end of the text; what breaks the pair is the key
    // itself.
    if (c.keyBetween) Press(vk::End);
    now += c.gap;
    Press(vk::Tab);
    EXPECT_EQ(field->SelStart() == 0 && field->SelEnd() == 3, c.selectsAll) << c.name;
    // Ten times the limit, so that the last Tab of one case cannot pair with the first Tab of the
    // next.
    now += 5000;
  }
  // An auto-repeated Tab counts for nothing.
  field->SetText(u"abc");
  Press(vk::Tab);
  Send(Key(vk::Tab, 0, true));
  // The final Tab comes 600 ms after the first and so stands alone. Had the repeat counted as a
  // second press, the whole text would be selected and SelStart would be 0.
  now += 600;
  Press(vk::Tab);
  EXPECT_EQ(field->SelStart(), 3);
}

TEST_F(ChatFixture, SubmitHistoryAndEscape) {
  Press(vk::Return);  // empty: nothing
  Send(Typed("one"));
  Send(Key(vk::Return, 0, true));  // auto-repeat: nothing
  EXPECT_TRUE(submitted.empty());
  Press(vk::Return);
  Send(Typed("two"));
  Press(vk::Return);
  EXPECT_EQ(submitted, (std::vector<std::u16string>{u"one", u"two"}));
  EXPECT_EQ(field->GetText(), u"");
  // The newest line comes first, and a step beyond the oldest shows "one" again.
  const std::u16string walk[] = {u"two", u"one", u"one"};
  for (const auto& w : walk) {
    Press(vk::Up, plat::kModCtrl);
    EXPECT_EQ(field->GetText(), w);
  }
  // The way back also takes three steps: "one" is shown once more, then "two", and then the line
  // is empty.
  const std::u16string back[] = {u"one", u"two", u""};
  for (const auto& w : back) {
    Press(vk::Down, plat::kModCtrl);
    EXPECT_EQ(field->GetText(), w);
  }
  // A refused line stays in the field and out of the history.
  accept = false;
  Send(Typed("kept"));
  Press(vk::Return);
  EXPECT_EQ(field->GetText(), u"kept");
  // Still only "one" and "two"; the refused line was not added.
  EXPECT_EQ(field->History().Lines().size(), 2u);
  Press(vk::Escape);
  EXPECT_EQ(field->GetText(), u"");
  TChatLineHistory h;
  // Sixty different lines go in and the first ten drop out. The newest stands at the front, so the
  // back holds the oldest one kept, number 10 counted from 0.
  for (int i = 0; i < 60; ++i) h.Add(std::u16string(1, static_cast<char16_t>(u'A' + i)));
  EXPECT_EQ(h.Lines().size(), TChatLineHistory::MaxLines);
  EXPECT_EQ(h.Lines().back(), std::u16string(1, u'A' + 10));
}

TEST_F(ChatFixture, HotKeysAndSlashReachTheOwner) {
  std::vector<std::tuple<std::uint16_t, bool, bool, bool>> hot;
  std::vector<std::tuple<bool, bool, bool>> shift;
  TUnicodeChatCallbacks cb;
  // The flags come in the order Ctrl, Alt, Shift. Answering true takes the key away from the
  // field; here that happens for Backspace and for '1'.
  cb.OnHotKey = [&](std::uint16_t k, bool c, bool a, bool s) {
    hot.emplace_back(k, c, a, s);
    return k == vk::Back || k == '1';
  };
  cb.OnShiftState = [&](bool c, bool a, bool s) { shift.emplace_back(c, a, s); };
  cb.OnSlash = [&](char16_t) { return field->GetText() == u"/"; };
  // Attaching again to the same edit replaces the callbacks; the field keeps its focus and goes on
  // taking text.
  field->Attach(*edit, cb);
  Send(Typed("ab"));
  Press(vk::Back);  // taken by the owner: the field leaves it
  EXPECT_EQ(field->GetText(), u"ab");
  Press('1', plat::kModAlt);
  Press(vk::Left, plat::kModCtrl | plat::kModShift);
  // Backspace, Alt+1 and Ctrl+Shift+Left make three. The typed "ab" arrived as text and never
  // passed through OnHotKey.
  ASSERT_EQ(hot.size(), 3u);
  EXPECT_EQ(hot[1], std::make_tuple(std::uint16_t{'1'}, false, true, false));
  EXPECT_EQ(hot[2], std::make_tuple(vk::Left, true, false, true));
  EXPECT_EQ(shift.back(), std::make_tuple(true, false, true));
  // The owner takes a slash on a line that is only a slash.
  field->SetText(u"");
  // OnSlash is asked before the character goes in. At the first slash the line is still empty, the
  // answer is false and the slash is inserted; at the second the line is "/", the owner takes it,
  // and one slash remains.
  Send(Typed("/"));
  Send(Typed("/"));
  EXPECT_EQ(field->GetText(), u"/");
}

TEST_F(ChatFixture, CompositionIsShownInlineAndCommittedByTextInput) {
  Send(Typed("abc"));
  field->SetSelection(1, 2);
  const TA2Image before = field->Render(285, 15);
  Send(Editing("ni", 2));
  EXPECT_TRUE(field->IsComposing());
  EXPECT_EQ(field->GetText(), u"abc");
  // The composition "ni" is shown in place of the selected b, while GetText still returns the line
  // as it was. The b is replaced only when text is committed.
  EXPECT_EQ(field->ShownText(), u"anic");
  EXPECT_EQ(field->CompositionCursor(), 2);
  // Underlined under the composition, and nowhere before it.
  const int y = std::min(14, LineTopOffset(15) + LineHeight(15));
  const int a = WTextWidth(u"a"), b = WTextWidth(u"ani");
  const TA2Image img = field->Render(285, 15);
  for (int x = a; x < b; ++x) EXPECT_EQ(img.Pixel(x, y), TUnicodeChatField::TextColor) << x;
  // The picture taken before the composition is blank at this spot, so the colour found above
  // comes from the underline and not from a letter.
  EXPECT_EQ(before.Pixel(a + 1, y), 0);
  // Keys belong to the input method meanwhile: Enter does not submit.
  Press(vk::Return);
  EXPECT_TRUE(submitted.empty());
  Send(Typed("\xE4\xBD\xA0"));  // 你
  EXPECT_FALSE(field->IsComposing());
  EXPECT_EQ(field->GetText(), u"a你c");
  EXPECT_EQ(field->Caret(), 2);
  // An empty composition ends it without a result.
  Send(Editing("x", 1));
  Send(Editing("", 0));
  EXPECT_FALSE(field->IsComposing());
  EXPECT_EQ(field->ShownText(), u"a你c");
}

TEST_F(ChatFixture, LongCompositionCursorCountsCharacters) {
  // As the extended event brings it: longer than the plain event holds, with a pair inside.
  std::string text;
  for (int i = 0; i < 20; ++i) text += "\xE4\xB8\xAD";
  text += "\xF0\x9F\x98\x80z";
  Send(Editing(text, 21));
  EXPECT_EQ(field->CompositionText().size(), 23u);
  EXPECT_EQ(field->CompositionCursor(), 22);  // 20 units, the pair, then before 'z'
  // A cursor beyond the end is held at the length: 20 + 2 + 1 = 23 units.
  Send(Editing(text, 99));
  EXPECT_EQ(field->CompositionCursor(), 23);
}

TEST_F(ChatFixture, TextInputOnlyWhileFocused) {
  EXPECT_TRUE(window.TextInputActive());
  field->HideField();
  EXPECT_FALSE(window.TextInputActive());
  EXPECT_FALSE(Send(Typed("x")));
  EXPECT_EQ(field->GetText(), u"");
  field->ShowAndFocus();
  EXPECT_TRUE(window.TextInputActive());
  Send(Editing("zh", 2));
  plat::Event lost;
  lost.type = EventType::FocusLost;
  // Losing the window's focus also drops the unfinished composition without committing it.
  Send(lost);
  EXPECT_FALSE(window.TextInputActive());
  EXPECT_FALSE(field->IsComposing());
  // The focus is taken again so that the destructor has a running text input to switch off.
  field->ShowAndFocus();
  field.reset();
  EXPECT_FALSE(window.TextInputActive());
  EXPECT_FALSE(edit->UnicodeMode());
}

TEST_F(ChatFixture, CandidateRectangleUnderTheCaretAtEveryScale) {
  const int top = 93 + LineTopOffset(15), lh = LineHeight(15);
  const int wab = WTextWidth(u"ab");
  struct Case {
    const char* name;
    int w, h;
    double scale;
    int originX;
  };
  // In the last case the height sets the scale: 1080 / 480 = 2.25. The form is then 640 * 2.25 =
  // 1440 wide, which leaves a bar of (1920 - 1440) / 2 = 240 on each side.
  const Case cases[] = {
      {"1:1", 640, 480, 1.0, 0}, {"2:1", 1280, 960, 2.0, 0}, {"bars", 1920, 1080, 2.25, 240}};
  for (const Case& c : cases) {
    window.SetSize(c.w, c.h);
    TFullscreenView view(window);
    auto sx = [&](int v) { return c.originX + static_cast<int>(std::lround(v * c.scale)); };
    auto sy = [&](int v) { return static_cast<int>(std::lround(v * c.scale)); };
    // Both edges are rounded and the height is their difference; rounding the height by itself
    // could miss the edge by a pixel. The bottom stays at least one window pixel above the edit's
    // bottom at 108.
    const int y = sy(top), h = std::min(sy(top + lh), sy(108) - 1) - y;
    // One form pixel wide but never under one window pixel: 2.25 gives 2.
    const int w = std::max(1, static_cast<int>(std::lround(c.scale)));
    field->SetText(u"");
    ASSERT_TRUE(field->PostScaled(view)) << c.name;
    EXPECT_EQ(window.TextInputRect(), (plat::Rect{sx(156), y, w, h})) << c.name;
    // After a visible character the caret leans one window pixel into it.
    field->SetText(u"ab");
    field->PostScaled(view);
    EXPECT_EQ(window.TextInputRect(), (plat::Rect{sx(156 + wab) - 1, y, w, h})) << c.name;
    // The layer covers the edit at the window's resolution.
    view.CommitLayers();
    EXPECT_EQ(view.ShownLayers(), std::vector<int>{ViewChatFieldLayer}) << c.name;
  }
}

TEST_F(ChatFixture, FollowsTheFormsPlace) {
  form.Left = 100;
  form.Top = 40;
  TFullscreenView view(window);
  ASSERT_TRUE(field->PostScaled(view));
  // The form's offset is added to the edit's own place: 100 + 156 = 256, and 40 + 93 = 133 for the
  // top.
  EXPECT_EQ(window.TextInputRect().x, 256);
  EXPECT_EQ(window.TextInputRect().y, 133 + LineTopOffset(15));
  // The mirror tells the same place to whoever asks it for its caret.
  EXPECT_EQ(edit->CaretRect().Left, 256);
  field->SetText(u"\u4E2D\U0001F600");
  field->PostScaled(view);
  // The mirror gives the plain caret position, while the window's rectangle leans one pixel to the
  // left after a visible character.
  EXPECT_EQ(edit->CaretRect().Left, window.TextInputRect().x + 1);
}

TEST_F(ChatFixture, NativeChatLeavesDrawingToTheMirror) {
  Make(false);
  TFullscreenView view(window);
  Send(Typed("abc"));
  // False means that no layer was posted.
  EXPECT_FALSE(field->PostScaled(view));
  view.CommitLayers();
  EXPECT_TRUE(view.ShownLayers().empty());
  EXPECT_TRUE(edit->UnicodeMode());
  // The input method still finds the caret.
  EXPECT_EQ(window.TextInputRect().x, 156 + WTextWidth(u"abc") - 1);
}

TEST_F(ChatFixture, IndexUnderThePointerKeepsClustersWhole) {
  field->SetText(u"a\U0001F44D\U0001F3FDb");
  // The units are a at 0, the toned thumb at 1 to 4 and b at 5, so the only valid positions are 0,
  // 1, 5 and 6. Anything between would split the emoji.
  const int wa = WTextWidth(u"a"), wt = WTextWidth(u"\U0001F44D\U0001F3FD");
  EXPECT_EQ(field->IndexAt(0), 0);
  EXPECT_EQ(field->IndexAt(wa + wt / 2 - 1), 1);  // left half of the emoji: before it
  EXPECT_EQ(field->IndexAt(wa + wt / 2 + 1), 5);  // right half: after all four units
  EXPECT_EQ(field->IndexAt(1000), 6);
}

TEST_F(ChatFixture, MouseSelectsWholeClusters) {
  field->SetText(u"ab\U0001F600cd");
  const int wab = WTextWidth(u"ab"), we = WTextWidth(u"\U0001F600");
  // The arguments are the x position, whether Shift is held, and the click count. At x = 1 the
  // press falls in the left half of the a, hence position 0.
  field->MouseDown(1, false, 1);
  field->MouseMove(wab + we - 1);  // past the emoji's centre: after the pair
  EXPECT_EQ(field->SelStart(), 0);
  EXPECT_EQ(field->SelEnd(), 4);
  EXPECT_TRUE(field->Dragging());
  field->MouseUp(wab + we - 1);
  EXPECT_FALSE(field->Dragging());
  // Shift keeps the start; a later move extends from it.
  field->MouseDown(1000, true, 1);
  EXPECT_EQ(field->SelStart(), 0);
  EXPECT_EQ(field->SelEnd(), 6);
  // At the left edge one cluster beyond what is shown, and a release there keeps it.
  field->MouseMove(0);
  field->MouseUp(0);
  EXPECT_EQ(field->SelStart(), 0);
  EXPECT_EQ(field->SelEnd(), 0);
  // A click count of 2 selects all six units here.
  field->MouseDown(3, false, 2);
  EXPECT_EQ(field->SelStart(), 0);
  EXPECT_EQ(field->SelEnd(), 6);
  // Moves without a press select nothing.
  field->SetSelection(2, 2);
  field->MouseMove(1000);
  EXPECT_EQ(field->SelEnd(), 2);
}

TEST_F(ChatFixture, DrawsSelectionBandAndBlinkingCaret) {
  const int top = LineTopOffset(15), lh = LineHeight(15);
  field->SetText(u"ab");
  field->SetSelection(0, 1);
  const int wa = WTextWidth(u"a"), wab = WTextWidth(u"ab");
  // Counts the pixels of one colour; the right and bottom bounds are not included.
  auto count = [](const TA2Image& img, int x0, int x1, int y0, int y1, std::uint16_t c) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += img.Pixel(x, y) == c;
    return n;
  };
  TA2Image img = field->Render(285, 15);
  EXPECT_GT(count(img, 0, wa, top, top + lh, TUnicodeChatField::SelectionColor), 0);
  EXPECT_EQ(count(img, wa, 285, 0, 15, TUnicodeChatField::SelectionColor), 0);
  EXPECT_EQ(count(img, 0, 285, 0, 15, TUnicodeChatField::CaretColor), 0);  // no caret on a selection
  field->SetSelection(2, 2);
  img = field->Render(285, 15);
  // The caret leaves at least the edit's last row free, so it can be shorter than the text line.
  const int caretH = std::min(lh, 15 - top - 1);
  EXPECT_EQ(count(img, wab, wab + 1, top, top + caretH, TUnicodeChatField::CaretColor), caretH);
  // Half a second later the caret is in its dark phase, then back.
  field->Tick(now);
  field->Tick(now + TUnicodeChatField::BlinkMs);
  EXPECT_EQ(count(field->Render(285, 15), 0, 285, 0, 15, TUnicodeChatField::CaretColor), 0);
  field->Tick(now + 2 * TUnicodeChatField::BlinkMs);
  EXPECT_EQ(count(field->Render(285, 15), 0, 285, 0, 15, TUnicodeChatField::CaretColor), caretH);
  // Without the focus there is no caret.
  field->HideField();
  EXPECT_EQ(count(field->Render(285, 15), 0, 285, 0, 15, TUnicodeChatField::CaretColor), 0);
}

TEST_F(ChatFixture, AttachesToAnotherEdit) {
  TA2Edit* second = form.Add<TA2Edit>();
  second->SetBounds(10, 10, 100, 15);
  Send(Typed("x"));
  // Attaching elsewhere lets go of the first edit without a separate detach, and empty callbacks
  // are accepted.
  field->Attach(*second, {});
  EXPECT_FALSE(edit->UnicodeMode());
  EXPECT_TRUE(second->UnicodeMode());
  EXPECT_TRUE(field->BelongsTo(*second));
  EXPECT_FALSE(field->BelongsTo(*edit));
}

}  // namespace
}  // namespace client
