/*
 * Drives the bottom bar's keyboard handling: hot keys, function keys, the chat line with its
 * histories, whisper addressing, the chat lock and focus. Keys enter through KeyHandler,
 * HotKeyFilter or Input, and the outcome is read from the requests collected in sent_, from
 * callbacks in Links and from the text of the chat line. With a chat field attached, the Unicode
 * text lives in the field and the bar's own line mirrors it in the game's code page. Timing rules
 * depend on two separate clocks, tick_ and ms_, which tests move by hand.
 */
#include <gtest/gtest.h>

#include "tests/client/windows/BottomFixture.h"

namespace {

using namespace bottomtest;

class FakeField final : public client::TBottomChatField {
 public:
  std::u16string Text() const override { return text; }
  void SetText(const std::u16string& t) override { text = t; }
  void Clear() override { text.clear(); }
  bool Composing() const override { return composing; }
  bool HandleTab() override { return tabSelects; }
  // Reports success when there is text but leaves it in place; a later check for an unchanged "ab"
  // relies on that.
  bool DeleteAtCaret(bool backspace) override {
    deletes.push_back(backspace);
    return !text.empty();
  }
  void SelectAll() override { calls += "A"; }
  void Copy() override { calls += "C"; }
  void Cut() override { calls += "X"; }
  void Undo() override { calls += "Z"; }
  bool PasteFirstLine() override {
    calls += "V";
    return clipboardHasText;
  }
  std::u16string text;
  // One letter per editing call, in order, so a single comparison checks both which calls came and
  // their sequence.
  std::string calls;
  bool clipboardHasText = false;
  bool composing = false, tabSelects = false;
  std::vector<bool> deletes;
};

TEST_F(TFrmBottomTest, HotKeysAndFunctionKeysSendTheirRequests) {
  struct Case {
    std::uint16_t key;
    std::uint8_t mods;
    Bytes request;
  } const cases[] = {
      {vk::F1, 0, Concat({{41}, Word("open")})},
      {vk::F1 + 1, 0, {19, 113, 0}},
      {vk::F1 + 2, 0, {19, 114, 0}},
      {vk::F1 + 3, 0, {19, 115, 0}},
      {'M', plat::kModAlt, {38, 0, 0}},
      {'S', plat::kModAlt, {44, 1, 0}},
      {'7', plat::kModAlt, {44, 1, 0}},
  };
  for (const Case& c : cases) {
    sent_.clear();
    Key(c.key, c.mods);
    ASSERT_EQ(sent_.size(), 1u) << c.key;
    EXPECT_EQ(sent_[0], c.request) << c.key;
  }
  // With the mini-map shown Alt+M only hides it; with the skill window open the button closes it.
  bool miniMap = true, skill = true;
  // The callbacks read and change these flags, so hiding a window is visible to the bar's next
  // question about it.
  bar_->Links.MiniMapShown = [&] { return miniMap; };
  bar_->Links.HideMiniMap = [&] { miniMap = false; };
  bar_->Links.SkillWindowShown = [&] { return skill; };
  bar_->Links.HideSkillWindow = [&] { skill = false; };
  sent_.clear();
  Key('M', plat::kModAlt);
  Key('S', plat::kModAlt);
  EXPECT_TRUE(sent_.empty());
  EXPECT_FALSE(miniMap);
  EXPECT_FALSE(skill);
  // The skill window is closed again by now, so the button would normally send its request; the
  // blocking window is what stops it.
  bar_->Links.SkillBlockingWindowOpen = [] { return true; };
  bar_->SkillButton();
  EXPECT_TRUE(sent_.empty());

  // F4 also plays the own character's animation when it stands idle; F5 and up use bound magic.
  bool idle = false;
  int animations = 0;
  std::vector<std::uint16_t> magicKeys;
  bar_->Links.OwnCharacterIdle = [&] { return idle; };
  bar_->Links.StartOwnAnimation5 = [&] { ++animations; };
  bar_->Links.FunctionKeyMagic = [&](std::uint16_t k) { magicKeys.push_back(k); };
  // The first F4 comes while the character is busy and gives a request without an animation; the
  // second gives both. F5 and F12 reach the magic callback and add no request, hence two in total.
  Key(vk::F1 + 3);
  idle = true;
  Key(vk::F1 + 3);
  Key(vk::F1 + 4);
  Key(vk::F12);
  EXPECT_EQ(animations, 1);
  EXPECT_EQ(magicKeys, (std::vector<std::uint16_t>{vk::F1 + 4, vk::F12}));
  EXPECT_EQ(sent_.size(), 2u);
}

// Calls KeyHandler directly so that the clocks stand exactly at the limits. The key is passed by
// reference and may come back as 0, so it is set again before each call.
TEST_F(TFrmBottomTest, FunctionKeysWithin25TicksAndRepeatsWithin500MsAreDropped) {
  std::uint16_t key = vk::F1 + 1;
  bar_->KeyHandler(key, 0);
  // 600 ms is past the repeat limit, so the 24 ticks alone cause the drop.
  tick_ += 24;
  ms_ += 600;
  key = vk::F1 + 2;
  bar_->KeyHandler(key, 0);
  EXPECT_EQ(sent_.size(), 1u);
  // The wait runs from the last accepted key: 24 + 1 = 25 ticks. Had the dropped press restarted
  // it, one tick would not be enough.
  tick_ += 1;
  ms_ += 600;
  key = vk::F1 + 2;
  bar_->KeyHandler(key, 0);
  EXPECT_EQ(sent_.size(), 2u);

  // Enter twice within 500 ms sends once; the press after the ignored one counts again.
  sent_.clear();
  Type("hello");
  key = 0x0D;
  bar_->KeyHandler(key, 0);
  Type("again");
  ms_ += 100;
  key = 0x0D;
  bar_->KeyHandler(key, 0);
  EXPECT_EQ(sent_.size(), 1u);
  // This press comes 200 ms after the one that was sent, still inside 500 ms. It counts because
  // the dropped press ended the repeat check, and "again" was still waiting in the line.
  ms_ += 100;
  key = 0x0D;
  bar_->KeyHandler(key, 0);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[1], Concat({{12}, Word("again")}));
}

TEST_F(TFrmBottomTest, EnterSendsTheLineAndKeepsFiftyInHistory) {
  Type("hi all");
  Key(0x0D);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], Concat({{12}, Word("hi all")}));
  EXPECT_EQ(bar_->EdChat().Text(), "");
  // Local commands are not sent, whatever their case.
  std::vector<std::string> local;
  bar_->Links.LocalCommand = [&](const std::string& w) { local.push_back(w); };
  // The callback receives the first word as typed; the rest of the line, here "now", is left out.
  Type("@PMCLEAR now");
  Key(0x0D);
  Type("@fontclear");
  Key(0x0D);
  EXPECT_EQ(sent_.size(), 1u);
  EXPECT_EQ(local, (std::vector<std::string>{"@PMCLEAR", "@fontclear"}));
  for (int i = 0; i < 51; ++i) {
    Type("line " + std::to_string(i));
    Key(0x0D);
  }
  ASSERT_EQ(bar_->LineHistory().size(), 50u);
  EXPECT_EQ(bar_->LineHistory().front(), "line 50");
  EXPECT_EQ(bar_->LineHistory().back(), "line 1");
  // Ctrl+Up walks back, Ctrl+Down forward, ending on an empty line.
  Key(vk::Up, plat::kModCtrl);
  EXPECT_EQ(bar_->EdChat().Text(), "line 50");
  Key(vk::Up, plat::kModCtrl);
  EXPECT_EQ(bar_->EdChat().Text(), "line 49");
  // The first step down shows the same line again. It works like an index that moves on after an
  // upward step has shown its line: two steps up leave it at 2, and going down shows entries 1 and
  // 0, then the empty line.
  Key(vk::Down, plat::kModCtrl);
  EXPECT_EQ(bar_->EdChat().Text(), "line 49");
  Key(vk::Down, plat::kModCtrl);
  EXPECT_EQ(bar_->EdChat().Text(), "line 50");
  Key(vk::Down, plat::kModCtrl);
  EXPECT_EQ(bar_->EdChat().Text(), "");
}

// A whisper goes out in the game's code page without a marker, whereas ordinary text is sent as
// UTF-8 behind one, so the receiver can tell them apart.
TEST_F(TFrmBottomTest, ChatFieldSubmitSendsWhispersAndPlainLines) {
  const std::string word = GameText(u"@紙條");
  EXPECT_TRUE(bar_->SubmitUnicodeLine(u"@紙條 Bob hello"));
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], Concat({{12}, Word(word + " Bob hello")}));
  ms_ += 1000;
  EXPECT_TRUE(bar_->SubmitUnicodeLine(u"good day"));
  ASSERT_EQ(sent_.size(), 2u);
  // An ordinary line goes as UTF-8 behind the chat marker.
  EXPECT_EQ(sent_[1], Concat({{12}, Word("~\x1FU8:good day")}));
  ASSERT_EQ(bar_->UnicodeHistory().size(), 2u);
  EXPECT_EQ(bar_->UnicodeHistory().front(), "good day");
  // With the two lines above, 53 are sent and both histories stop at 50. The last has i = 50, and
  // 50 % 26 = 24 gives the letter Y.
  for (int i = 0; i < 51; ++i) {
    ms_ += 1000;
    ASSERT_TRUE(bar_->SubmitUnicodeLine(u"n" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26))));
  }
  EXPECT_EQ(bar_->UnicodeHistory().size(), 50u);
  EXPECT_EQ(bar_->LineHistory().size(), 50u);
  // A line over the limit stays with a message.
  std::string title;
  bar_->Links.ShowMessage = [&](const std::string& t, const std::string&) { title = t; };
  ms_ += 1000;
  // 201 characters are refused with a message box. Neither the count of sent lines nor the newest
  // history entry may change.
  EXPECT_FALSE(bar_->SubmitUnicodeLine(u"/" + std::u16string(200, u'x')));
  EXPECT_EQ(title, GameText(u"聊天"));
  EXPECT_EQ(sent_.size(), 53u);
  EXPECT_EQ(bar_->UnicodeHistory().front(), "nY");
}

TEST_F(TFrmBottomTest, SlashesAndWhisperTargetsCycleThroughPartners) {
  const std::string word = GameText(u"@紙條");
  // SlashReply sees the line as it stands before the second slash is added. With no partner known
  // it writes the command word and leaves the name open.
  Type("/");
  EXPECT_TRUE(bar_->SlashReply(u'/'));
  EXPECT_EQ(bar_->EdChat().Text(), word + " ");
  chat_.RecordPartner("Ann", true);
  chat_.RecordPartner("Bob", false);
  chat_.RecordPartner("Cid", false);
  // Cid and Bob are more recent, but Ann is the one recorded with true, and the double slash picks
  // her.
  Type("/");
  EXPECT_TRUE(bar_->SlashReply(u'/'));
  EXPECT_EQ(bar_->EdChat().Text(), word + " Ann ");
  // The slash is not alone in the line, so the key is left as ordinary typing.
  Type("x/");
  EXPECT_FALSE(bar_->SlashReply(u'/'));

  // From newest to oldest the partners are Cid, Bob, Ann. Up moves to an older one and Down to a
  // newer one, both stop at the end of the list, and the message text is kept while the name
  // changes.
  Type(word + " Bob hi there");
  Key(vk::Up);
  EXPECT_EQ(bar_->EdChat().Text(), word + " Ann hi there");
  Key(vk::Up);
  EXPECT_EQ(bar_->EdChat().Text(), word + " Ann hi there");
  Type(word + " Cid");
  Key(vk::Down);
  EXPECT_EQ(bar_->EdChat().Text(), word + " Cid ");
  Key(vk::Up);
  EXPECT_EQ(bar_->EdChat().Text(), word + " Bob ");
  // Not a whisper line: the most recent partner.
  Type("hello");
  Key(vk::Down);
  EXPECT_EQ(bar_->EdChat().Text(), word + " Cid ");
  // Our own server's part is dropped.
  bar_->SetServerName("Dawn");
  bar_->SetWhisperTarget("Eve (dawn)");
  EXPECT_EQ(bar_->EdChat().Text(), word + " Eve ");
  EXPECT_TRUE(sent_.empty());
}

TEST_F(TFrmBottomTest, ChatLockPrefixesAndSlots) {
  std::vector<int> used;
  // The shortcut is stored by name and looked up through this callback. Fire is the one name it
  // knows, so the two 7s in used show that the stored entry was resolved both times.
  bar_->Links.FindMagic = [](const std::string& n) -> std::optional<int> {
    return n == "Fire" ? std::optional<int>(7) : std::nullopt;
  };
  bar_->Links.UseMagic = [&](int e) { used.push_back(e); };
  ini_->WriteString("KEYSET.44.42", "5", "hex:46697265,1");
  bar_->LoadShortcuts("D", "B");
  Key('K', plat::kModAlt);
  EXPECT_TRUE(bar_->ChatLocked());
  EXPECT_TRUE(bar_->EdChat().ReadOnly);
  Key('Q');  // slot 4 while locked
  Key('5', plat::kModCtrl);
  EXPECT_EQ(used, (std::vector<int>{7, 7}));
  // A prefix key releases the lock and puts its character into the line, ready for the text.
  Key('2', plat::kModShift);
  EXPECT_FALSE(bar_->ChatLocked());
  EXPECT_EQ(bar_->EdChat().Text(), "@");
  // While the lock is on, a sent line locks the chat again; Enter alone only unlocks it.
  Type("@hello");
  // Two states are involved: ChatLocked says whether the line is closed now, ChatLockOn whether it
  // should close again after sending. Sending restores the first from the second.
  Key(0x0D);
  EXPECT_EQ(sent_.size(), 1u);
  EXPECT_TRUE(bar_->ChatLocked());
  Key(0x0D);
  EXPECT_FALSE(bar_->ChatLocked());
  EXPECT_EQ(sent_.size(), 1u);
  // Alt+K closes a line that was opened for typing but still has the lock on. Pressed on a closed
  // line it switches both states off, so the plain line sent afterwards does not lock again.
  Key('K', plat::kModAlt);
  EXPECT_TRUE(bar_->ChatLocked());
  Key('K', plat::kModAlt);
  EXPECT_FALSE(bar_->ChatLocked());
  EXPECT_FALSE(bar_->ChatLockOn());
  Type("plain");
  Key(0x0D);
  EXPECT_FALSE(bar_->ChatLocked());
}

// A typed character arrives as a key event followed by a text event. Whatever acts on the key must
// make sure the text event does not add the same character again.
TEST_F(TFrmBottomTest, TypedKeysReachTheLineOnceAndDoubleSlashAddressesTheLastWhisperer) {
  const std::string word = GameText(u"@紙條");
  chat_.RecordPartner("Ann", true);
  bar_->FocusChat();
  // Locked: '/' starts the line, and its character is not typed a second time.
  Key('K', plat::kModAlt);
  bar_->Input(KeyEvent(vk::OemSlash));
  bar_->Input(TextEvent("/"));
  EXPECT_EQ(bar_->EdChat().Text(), "/");
  // The second slash, typed, turns the line into a whisper to the last whisperer.
  bar_->Input(KeyEvent(vk::OemSlash));
  bar_->Input(TextEvent("/"));
  EXPECT_EQ(bar_->EdChat().Text(), word + " Ann ");
  bar_->Input(TextEvent("hi"));
  EXPECT_EQ(bar_->EdChat().Text(), word + " Ann hi");
  bar_->Input(KeyEvent(0x0D));
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], Concat({{12}, Word(word + " Ann hi")}));
}

TEST_F(TFrmBottomTest, ChatFieldHotKeysAndEnterGoThroughTheBar) {
  FakeField field;
  bar_->AttachChatField(&field);
  chat_.RecordPartner("Ann", true);
  chat_.RecordPartner("Bob", false);
  // Up takes the field's text as the line and readdresses the whisper.
  field.text = u"@紙條 Bob hi";
  EXPECT_TRUE(bar_->HotKeyFilter(vk::Up, false, false, false));
  EXPECT_EQ(field.text, u"@紙條 Ann hi");
  EXPECT_EQ(bar_->EdChat().Text(), GameText(u"@紙條 Ann hi"));
  // Enter submits the field: sent in the code page, history kept, field emptied.
  std::uint16_t key = 0x0D;
  bar_->KeyHandler(key, 0);
  // A key set to 0 tells the caller that it has been used up.
  EXPECT_EQ(key, 0);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], Concat({{12}, Word(GameText(u"@紙條 Ann hi"))}));
  EXPECT_TRUE(field.text.empty());
  ASSERT_EQ(bar_->UnicodeHistory().size(), 1u);
  // Ctrl+Up shows the newest sent line, Ctrl+Down walks back to an empty field.
  EXPECT_TRUE(bar_->HotKeyFilter(vk::Up, true, false, false));
  EXPECT_EQ(field.text, u"@紙條 Ann hi");
  EXPECT_TRUE(bar_->HotKeyFilter(vk::Down, true, false, false));
  EXPECT_EQ(field.text, u"@紙條 Ann hi");
  EXPECT_TRUE(bar_->HotKeyFilter(vk::Down, true, false, false));
  EXPECT_EQ(field.text, u"");
  // What the field holds is what the surface shows.
  bar_->ChatFieldTextChanged(u"半形 ok");
  EXPECT_EQ(bar_->EdChat().Text(), GameText(u"半形 ok"));

  // The filter's result says whether the bar takes the key. Ctrl+5 and F5 are taken as shortcuts;
  // the first four rows are passed over.
  struct Case {
    std::uint16_t key;
    bool ctrl, alt, shift, taken;
  } const cases[] = {
      {'K', true, true, false, false},   // Ctrl and Alt together
      {'A', false, true, false, false},  // not an Alt hot key
      {'Z', true, false, false, false}, {vk::Escape, false, false, false, false},
      {'5', true, false, false, true},  {vk::F1 + 4, false, false, false, true},
  };
  for (const Case& c : cases) EXPECT_EQ(bar_->HotKeyFilter(c.key, c.ctrl, c.alt, c.shift), c.taken) << c.key;
  ms_ += 1000;
  EXPECT_TRUE(bar_->HotKeyFilter('K', false, true, false));
  EXPECT_TRUE(bar_->ChatLocked());
  // The filter still reports the Tab as taken, but the overlay stays shut because the field had
  // first use of it.
  field.tabSelects = true;
  EXPECT_TRUE(bar_->HotKeyFilter(0x09, false, false, false));
  EXPECT_FALSE(bar_->OverlayShown());  // the field took the Tab

  // Backspace goes to the field first; composing leaves Enter alone.
  field.text = u"ab";
  key = 0x08;
  bar_->KeyHandler(key, 0);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(field.deletes, std::vector<bool>{true});
  // While an input method is composing, Enter belongs to it: nothing is sent and the text stays.
  field.composing = true;
  sent_.clear();
  key = 0x0D;
  bar_->KeyHandler(key, 0);
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(field.text, u"ab");
}

TEST_F(TFrmBottomTest, CtrlKeysEditTheFieldAndTheChatDialogSubmitsThroughIt) {
  FakeField field;
  bar_->AttachChatField(&field);
  // With an empty field only the paste works (and unlocks the chat).
  for (const std::uint16_t k : {'A', 'C', 'X', 'Z', 'V'}) Key(k, plat::kModCtrl);
  EXPECT_EQ(field.calls, "V");
  // With text in the field the same four keys now get through, and their letters join the V
  // already logged.
  field.text = u"abc";
  for (const std::uint16_t k : {'A', 'C', 'X', 'Z'}) Key(k, plat::kModCtrl);
  EXPECT_EQ(field.calls, "VACXZ");
  Key('K', plat::kModAlt);
  ASSERT_TRUE(bar_->ChatLocked());
  // The fake now reports that something was pasted; the paste must then open the locked line.
  field.clipboardHasText = true;
  Key('V', plat::kModCtrl);
  EXPECT_FALSE(bar_->ChatLocked());

  // An empty answer from the dialog sends nothing. Real text takes the same route as a submitted
  // line, marker included, and the field ends up empty.
  std::optional<std::u16string> dialog = u"";
  bar_->Links.ChatDialog = [&] { return dialog; };
  Key(0x0D, plat::kModCtrl | plat::kModShift);
  EXPECT_TRUE(sent_.empty());
  dialog = u"from the dialog";
  Key(0x0D, plat::kModCtrl | plat::kModShift);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0], Concat({{12}, Word("~\x1FU8:from the dialog")}));
  EXPECT_TRUE(field.text.empty());
}

TEST_F(TFrmBottomTest, RefocusRequestsGiveTheChatLineBackUnlessAnotherEditHasTheKeys) {
  // Holds the posted functions in place of the message loop, so the test decides when they run.
  std::vector<std::function<void()>> posted;
  bar_->Links.Post = [&](std::function<void()> f) { posted.push_back(std::move(f)); };
  client::TA2Edit otherEdit;
  client::TA2Label otherLabel;
  struct Case {
    const client::TA2Control* focused;
    bool refocused;
  } const cases[] = {{nullptr, true}, {&otherLabel, true}, {&otherEdit, false}};
  for (const Case& c : cases) {
    // Focusing the chat and then clearing the focus gives the three cases the same start: a line
    // that has lost the keys.
    bar_->FocusChat();
    bar_->Form().Host->SetFocusedControl(nullptr);
    bar_->RequestChatFocus([&] { return c.focused; });
    EXPECT_FALSE(bar_->EdChat().Focused());  // only once the loop runs it
    ASSERT_EQ(posted.size(), 1u);
    posted.front()();
    posted.clear();
    EXPECT_EQ(bar_->EdChat().Focused(), c.refocused);
  }
  // A hidden bar leaves the focus alone; a locked one gives it to EdChatX.
  bar_->SetVisible(false);
  bar_->ChatFocusMessage(nullptr);
  EXPECT_FALSE(bar_->EdChat().Focused());
  bar_->SetVisible(true);
  Key('K', plat::kModAlt);
  bar_->Form().Host->SetFocusedControl(nullptr);
  bar_->ChatFocusMessage(nullptr);
  EXPECT_TRUE(bar_->EdChatX().Focused());
}

// Shift, Alt and Ctrl map to the separate bits 1, 2 and 4, so a combination is their sum: 1 + 2 +
// 4 = 7.
TEST(BottomShiftState, ModifierBitsAsRequestsCarryThem) {
  EXPECT_EQ(client::WireShiftState(0), 0);
  EXPECT_EQ(client::WireShiftState(plat::kModShift), 1);
  EXPECT_EQ(client::WireShiftState(plat::kModAlt), 2);
  EXPECT_EQ(client::WireShiftState(plat::kModCtrl), 4);
  EXPECT_EQ(client::WireShiftState(plat::kModShift | plat::kModAlt | plat::kModCtrl), 7);
}

}  // namespace
