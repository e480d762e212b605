// The bar's keyboard: the chat field's hot-key filter and submit path, the key handler of the
// chat line, and whisper targets.
#include <algorithm>

#include "client/net/uRequestsWindows.h"
#include "client/text/GameChatEncoding.h"
#include "client/text/GameChatWire.h"
#include "client/text/PaperUtf8Wire.h"
#include "client/windows/BottomText.h"
#include "client/windows/FBottom.h"
#include "client/windows/FHistory.h"

namespace client {
namespace {

namespace vk = plat::vk;
constexpr std::uint16_t kBackspace = 0x08, kTab = 0x09, kEnter = 0x0D;
constexpr std::uint16_t kSlash = 0xBF;

bool IsFunctionKey(std::uint16_t k) { return k >= vk::F1 && k <= vk::F12; }

// Ctrl+1...8 and Q, W, E, R: the slot they use, or -1.
int SlotOfKey(std::uint16_t k) {
  // Digits and letters overlap: '5' - '1' is 4, the slot Q also gives, so Ctrl+5 and Ctrl+Q act
  // alike.
  if (k >= '1' && k <= '8') return k - '1';
  switch (k) {
    case 'Q':
      return 4;
    case 'W':
      return 5;
    case 'E':
      return 6;
    case 'R':
      return 7;
    default:
      return -1;
  }
}

// Folds only A to Z, byte by byte and without the locale; other bytes must match exactly.
bool SameWordNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// Only the space separates words, and leading ones are skipped: "  @fontclear now" gives
// "@fontclear". A blank line gives an empty word.
std::string FirstWord(const std::string& aLine) {
  const std::size_t b = aLine.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  const std::size_t e = aLine.find(' ', b);
  return aLine.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

// Keeps the newest line at index 0 and drops the oldest from the back. The history cursors count
// from the newest, so callers reset them to -1 after a push.
template <class List>
void PushFront(List& aList, typename List::value_type aLine, std::size_t aMax) {
  aList.push_front(std::move(aLine));
  while (aList.size() > aMax) aList.pop_back();
}

}  // namespace

// While a key is handled on behalf of the Unicode field, pendingText_ stands in for the edit's own
// text. The line handlers read through here so that both paths work alike.
std::string TFrmBottom::CurrentLine() const { return hasPending_ ? pendingText_ : edChat_->Text(); }

// Writes the same line to both holders: edChat_ takes game code page bytes, field_ takes UTF-16.
void TFrmBottom::SetChatText(const std::string& aText) {
  edChat_->SetText(aText);
  if (field_) field_->SetText(plat::CodePage::DecodeLenient(aText, GameCodePage));
}

void TFrmBottom::FocusChat() {
  if (!Visible()) return;
  input_.SetFocusedControl(chatLocked_ ? edChatX_ : edChat_);
  if (Links.TakeKeyboard) Links.TakeKeyboard();
}

void TFrmBottom::FocusChatAtEnd() {
  edChat_->SetSel(static_cast<int>(edChat_->Text().size()), 0);
  FocusChat();
}

// aFocused is called when the posted task runs, not when the request is made, so the decision uses
// the focus at that later moment. The task holds this, so the form must outlive it.
void TFrmBottom::RequestChatFocus(std::function<const TA2Control*()> aFocused) {
  auto run = [this, focused = std::move(aFocused)] { ChatFocusMessage(focused ? focused() : nullptr); };
  if (Links.Post)
    Links.Post(std::move(run));
  else
    run();
}

void TFrmBottom::ChatFocusMessage(const TA2Control* aFocused) {
  if (!Visible()) return;
  // Another window's edit keeps the keyboard; anything else gives it back to the chat line.
  const bool ours = !aFocused || aFocused == edChat_ || aFocused == edChatX_;
  if (ours || !dynamic_cast<const TA2Edit*>(aFocused)) FocusChat();
}

// The flag has to change before FocusChat, which picks edChatX_ or edChat_ by it.
void TFrmBottom::SetLocked(bool aLocked) {
  chatLocked_ = aLocked;
  edChat_->ReadOnly = aLocked;
  FocusChat();
}

void TFrmBottom::StartLine(const std::string& aPrefix) {
  SetLocked(false);
  SetChatText(aPrefix);
}

void TFrmBottom::ShiftStateChanged(bool aCtrl, bool aAlt, bool aShift) {
  shiftState_ = static_cast<std::uint8_t>((aCtrl ? plat::kModCtrl : 0) | (aAlt ? plat::kModAlt : 0) |
                                          (aShift ? plat::kModShift : 0));
}

// Translates the platform's modifier bits to the message layout: Shift 1, Alt 2, Ctrl 4.
// Ctrl+Shift therefore gives 5.
std::uint8_t WireShiftState(std::uint8_t aPlatModifiers) {
  return static_cast<std::uint8_t>(((aPlatModifiers & plat::kModShift) ? 1 : 0) |
                                   ((aPlatModifiers & plat::kModAlt) ? 2 : 0) |
                                   ((aPlatModifiers & plat::kModCtrl) ? 4 : 0));
}

std::uint8_t TFrmBottom::ShiftState() const { return WireShiftState(shiftState_); }

void TFrmBottom::ChatFieldTextChanged(const std::u16string& aText) {
  // The surface shows what the field holds.
  edChat_->SetText(plat::CodePage::EncodeLenient(aText, GameCodePage));
}

// Fires only when the whole line is "/", so the typed character must already be in the line. A
// slash further along stays ordinary text.
bool TFrmBottom::SlashReply(char16_t aChar) {
  if (aChar != u'/' || CurrentLine() != "/") return false;
  SetWhisperTarget(chat_.LastSender());
  return true;
}

// A valid name gives the whisper word, the name and a space, ready for the message. Otherwise only
// the word and a space are set, leaving the name to be typed.
void TFrmBottom::SetWhisperTarget(const std::string& aName) {
  std::string name = StripOwnServer(aName, serverName_);
  const std::string word = GameWord(WhisperWordTraditional);
  SetChatText(IsValidPlayerName(name) ? word + " " + name + " " : word + " ");
  SetLocked(false);
}

bool TFrmBottom::HotKeyFilter(std::uint16_t aKey, bool aCtrl, bool aAlt, bool aShift) {
  const std::uint8_t mods = static_cast<std::uint8_t>(
      (aCtrl ? plat::kModCtrl : 0) | (aAlt ? plat::kModAlt : 0) | (aShift ? plat::kModShift : 0));
  // Ctrl+Alt is how AltGr commonly arrives, so that pair is left to text input.
  if (aCtrl && aAlt) return false;
  // KeyHandler zeroes the key it is given, so it works on a copy here.
  std::uint16_t key = aKey;
  if (aAlt) {
    // Keep this list in step with AltKey: an Alt key missing here is turned away by the filter
    // before AltKey can see it.
    const bool altKey = key == kEnter || (key >= '1' && key <= '7') || key == 'C' || key == 'I' ||
                        key == 'K' || key == 'M' || key == 'Q' || key == 'S' || key == 'W' || key == 'X' ||
                        key == vk::OemTilde;
    if (!altKey) return false;
    KeyHandler(key, mods);
    return true;
  }
  if (IsFunctionKey(key) || (aCtrl && SlotOfKey(key) >= 0)) {
    KeyHandler(key, mods);
    return true;
  }
  if (key == kTab && field_ && field_->HandleTab()) return true;
  // Escape closes the history but still returns false, so the key also goes on along its normal
  // route.
  if (key == vk::Escape) {
    if (history_ && history_->Visible()) history_->HideHistory();
    return false;
  }
  // Ctrl+Up and Ctrl+Down end here with the Unicode history. CtrlKey's line history answers only
  // calls to KeyHandler that do not come through this filter.
  if (aCtrl && (key == vk::Up || key == vk::Down)) {
    BrowseUnicodeHistory(key == vk::Up);
    return true;
  }
  if (!aCtrl && (key == kTab || key == vk::Up || key == vk::Down)) {
    // CycleWhisper reads CurrentLine, so the field's present text is lent to it for this one call.
    // Afterwards the loan must be cleared, or CurrentLine would keep returning the old text.
    if (key != kTab && field_) {
      pendingText_ = plat::CodePage::EncodeLenient(field_->Text(), GameCodePage);
      hasPending_ = true;
    }
    KeyHandler(key, mods);
    hasPending_ = false;
    pendingText_.clear();
    return true;
  }
  return false;
}

// Cursor -1 means no entry is selected, 0 is the newest. Down shows the entry at the cursor before
// stepping back: after Up, Up has shown entries 0 and 1, Down shows 1, then 0, then an empty line.
// Up on an empty history leaves the text alone.
void TFrmBottom::BrowseUnicodeHistory(bool aUp) {
  const int count = static_cast<int>(unicodeHistory_.size());
  std::u16string shown;
  if (aUp) {
    if (count == 0) return;
    unicodeCursor_ = std::min(unicodeCursor_ + 1, count - 1);
    shown = plat::CodePage::Utf8ToUtf16(unicodeHistory_[unicodeCursor_]).value_or(u"");
  } else if (unicodeCursor_ >= 0) {
    shown = plat::CodePage::Utf8ToUtf16(unicodeHistory_[unicodeCursor_]).value_or(u"");
    --unicodeCursor_;
  }
  if (field_) field_->SetText(shown);
  edChat_->SetText(plat::CodePage::EncodeLenient(shown, GameCodePage));
}

// Same cursor scheme as BrowseUnicodeHistory, but these lines were stored by EnterLine in the game
// code page and go into edChat_ without conversion.
void TFrmBottom::BrowseLineHistory(bool aUp) {
  const int count = static_cast<int>(lineHistory_.size());
  if (aUp) {
    if (count == 0) return;
    lineCursor_ = std::min(lineCursor_ + 1, count - 1);
    edChat_->SetText(lineHistory_[lineCursor_]);
  } else if (lineCursor_ >= 0) {
    edChat_->SetText(lineHistory_[lineCursor_]);
    --lineCursor_;
  } else {
    edChat_->SetText("");
  }
}

// Sends a line by encoding it, lending it as pendingText_ and passing an Enter through KeyHandler,
// so the usual key rules still apply. Returns true when the line was used up, either as a window
// size command or by reaching EnterLine; on false the caller keeps the text.
bool TFrmBottom::SubmitUnicodeLine(const std::u16string& aText) {
  if (Links.WindowSizeCommand && Links.WindowSizeCommand(aText)) return true;
  const auto wire = EncodeChatLine(ApplyColumnRule(aText), GameCodePage, true);
  if (!wire) {
    if (Links.ShowMessage)
      Links.ShowMessage(GameText(u"聊天"),
                        GameText(u"訊息太長或含有不支援的字元。每則約可輸入 45 個中韓字或 90 個半形字元。"));
    return false;
  }
  // hasPending_ also makes FieldKey decline the coming Enter. Without it, that Enter would call
  // this method again without end.
  pendingText_ = *wire;
  hasPending_ = true;
  // EnterLine sets this flag. It stays false when the Enter stops earlier, for example as a quick
  // repeat or because it only unlocked the chat.
  sentFlag_ = false;
  std::uint16_t key = kEnter;
  KeyHandler(key, 0);
  const bool sent = sentFlag_;
  pendingText_.clear();
  hasPending_ = false;
  if (!sent) return false;
  // History keeps the text as typed, in UTF-8, not the column-ruled and encoded form that was
  // sent.
  PushFront(unicodeHistory_, plat::CodePage::Utf16ToUtf8(aText).value_or(std::string()), kLineHistory);
  unicodeCursor_ = -1;
  if (field_) field_->Clear();
  if (!chatLocked_) FocusChat();
  return true;
}

// The keys that work on the Unicode field itself; true when one was used up.
bool TFrmBottom::FieldKey(std::uint16_t aKey, std::uint8_t aMods) {
  if ((aKey == kBackspace || aKey == vk::Delete) && aMods == 0)
    return field_->DeleteAtCaret(aKey == kBackspace);
  if (aMods == plat::kModCtrl) {
    // Paste comes before the empty check because it must work in an empty field. It also unlocks
    // the chat, so the pasted text can be edited.
    if (aKey == 'V') {
      if (!field_->PasteFirstLine()) return false;
      SetLocked(false);
      return true;
    }
    // With nothing in the field these shortcuts are not used up, and HandleKey goes on to CtrlKey.
    if (field_->Text().empty()) return false;
    switch (aKey) {
      case 'A':
        field_->SelectAll();
        return true;
      case 'C':
        field_->Copy();
        return true;
      case 'X':
        field_->Cut();
        return true;
      case 'Z':
        field_->Undo();
        return true;
      default:
        return false;
    }
  }
  // An empty field lets Enter fall through to EnterLine, which can still restore the lock. A
  // refused line still uses up the key, so the same Enter does not also send edChat_'s text.
  if (aKey == kEnter && aMods == 0 && !hasPending_ && !field_->Text().empty()) {
    if (SubmitUnicodeLine(field_->Text())) field_->Clear();
    return true;
  }
  // The key counts as used even when the dialog gives no text.
  if (aKey == kEnter && aMods == (plat::kModCtrl | plat::kModShift)) {
    if (Links.ChatDialog)
      if (const auto text = Links.ChatDialog(); text && !text->empty() && SubmitUnicodeLine(*text))
        field_->Clear();
    return true;
  }
  return false;
}

// Has side effects, so call it once per key press. A second press of the same key within kRepeatMs
// is ignored and clears the time, so a third one counts again: of three quick presses, the first
// and third act.
bool TFrmBottom::RepeatIgnored(std::uint16_t aKey) {
  // Arrows are exempt so that holding one down keeps stepping.
  if (aKey == vk::Up || aKey == vk::Down) return false;
  const std::uint32_t now = clock_ ? clock_() : 0;
  if (aKey == lastKey_ && lastKeyTime_ != 0 && now - lastKeyTime_ < kRepeatMs) {
    lastKeyTime_ = 0;
    // A quick second Tab selects the chat text instead of repeating the Tab action.
    if (aKey == kTab) {
      edChat_->SelectAll();
      lastKey_ = 0;
    }
    return true;
  }
  lastKey_ = aKey;
  // 0 means "no time": a press at clock 0 still counts.
  lastKeyTime_ = now == 0 ? 1 : now;
  return false;
}

// HandleKey reports a used key by setting it to 0; this wrapper turns that change into keyUsed_.
// It only ever sets the flag, and a key that arrives as 0 does not count.
void TFrmBottom::KeyHandler(std::uint16_t& aKey, std::uint8_t aMods) {
  const std::uint16_t key = aKey;
  HandleKey(aKey, aMods);
  if (key != 0 && aKey == 0) keyUsed_ = true;
}

// The order of the tests decides who gets a key: input composition, the Unicode field, the repeat
// check, then Alt before Ctrl, the locked chat and last the plain keys.
void TFrmBottom::HandleKey(std::uint16_t& aKey, std::uint8_t aMods) {
  const bool ctrl = aMods & plat::kModCtrl, alt = aMods & plat::kModAlt, shift = aMods & plat::kModShift;
  const bool navigation = aKey == kTab || aKey == kEnter || aKey == vk::Escape || aKey == vk::Prior ||
                          aKey == vk::Next || (aKey >= vk::Left && aKey <= vk::Down);
  // During composition these keys belong to the input method, so they pass through unused.
  if (field_ && field_->Composing() && navigation) return;
  if (field_ && FieldKey(aKey, aMods)) {
    aKey = 0;
    return;
  }
  // Ordinary typing is left to the edit. A locked chat takes no text, so there every key goes on
  // to be tested as a shortcut.
  const bool acts = navigation || alt || ctrl || IsFunctionKey(aKey) || chatLocked_;
  if (!acts) return;
  if (RepeatIgnored(aKey)) {
    // An ignored Tab or Enter is still swallowed; other repeated keys keep their code for the
    // caller.
    if (aKey == kTab || aKey == kEnter) aKey = 0;
    return;
  }
  // Clears the line but leaves the key set, so it is not reported as used.
  if (aKey == vk::Escape) {
    SetChatText("");
    return;
  }
  if (aKey == kTab) {
    if (overlayEnabled_) overlayShown_ = !overlayShown_;
    FocusChat();
    aKey = 0;
    return;
  }
  if (alt) {
    if (AltKey(aKey)) aKey = 0;
    return;
  }
  if (ctrl) {
    if (CtrlKey(aKey)) aKey = 0;
    return;
  }
  if (chatLocked_ && LockedKey(aKey, shift)) {
    aKey = 0;
    return;
  }
  if (aKey == vk::Up || aKey == vk::Down) {
    CycleWhisper(aKey == vk::Up);
    aKey = 0;
    return;
  }
  if (aKey == kEnter) {
    EnterLine();
    aKey = 0;
    return;
  }
  if (IsFunctionKey(aKey)) {
    FunctionKey(aKey);
    aKey = 0;
  }
}

bool TFrmBottom::AltKey(std::uint16_t aKey) {
  static constexpr std::u16string_view kPages[] = {u"物品",     u"武功", u"基本武功",
                                                   u"上層武功", u"掌法", u"絕世武功"};
  int page = -1;
  if (aKey >= '1' && aKey <= '6') page = aKey - '1';
  // Q and W are second keys for pages 4 and 5, the same pages as Alt+5 and Alt+6.
  if (aKey == 'Q') page = 4;
  if (aKey == 'W') page = 5;
  if (page >= 0) {
    if (Links.OpenCharacterPage) Links.OpenCharacterPage(GameWord(kPages[page]));
    return true;
  }
  switch (aKey) {
    case kEnter:
      if (Links.ToggleFullScreen) Links.ToggleFullScreen();
      FocusChat();
      return true;
    case '7':
    case 'S':
      SkillButton();
      return true;
    case 'C':
      if (history_) {
        if (history_->Visible())
          history_->HideHistory();
        else
          history_->ShowHistory();
      }
      return true;
    case 'I':
      if (Links.ToggleCharAttribWindow) Links.ToggleCharAttribWindow();
      return true;
    case 'K':
      // chatLockOn_ is the lasting mode, chatLocked_ the present state. Toggling from the state
      // means that Alt+K, pressed while a locked chat is open for one line, locks it again rather
      // than ending the mode.
      chatLockOn_ = !chatLocked_;
      SetLocked(chatLockOn_);
      return true;
    case 'M':
      // Hiding the map is done locally, while showing it is requested from the server.
      if (Links.MiniMapShown && Links.MiniMapShown()) {
        if (Links.HideMiniMap) Links.HideMiniMap();
      } else {
        Send(TCmBottomCmd{}.Build());  // byte 0: the mini map
      }
      return true;
    case 'X':
      ExitButton();
      return true;
    case vk::OemTilde:
      if (Links.HideCharacterAndSkillWindows) Links.HideCharacterAndSkillWindows();
      return true;
    default:
      return false;
  }
}

bool TFrmBottom::CtrlKey(std::uint16_t aKey) {
  if (aKey == vk::Up || aKey == vk::Down) {
    BrowseLineHistory(aKey == vk::Up);
    return true;
  }
  if (const int slot = SlotOfKey(aKey); slot >= 0) {
    UseShortcut(slot);
    return true;
  }
  return false;
}

bool TFrmBottom::LockedKey(std::uint16_t aKey, bool aShift) {
  // These digits carry the prefix characters on a US layout. Another shifted key returns false and
  // HandleKey tries its remaining cases.
  if (aShift) {
    const char* prefix = aKey == '1'   ? "!"
                         : aKey == '2' ? "@"
                         : aKey == '3' ? "#"
                         : aKey == '5' ? "%"
                                       : nullptr;
    if (!prefix) return false;
    StartLine(prefix);
    return true;
  }
  if (aKey == kEnter) {
    SetLocked(false);
    return true;
  }
  if (aKey == kSlash) {
    StartLine("/");
    return true;
  }
  // With the chat locked the slot keys need no Ctrl: a plain Q uses slot 4.
  if (const int slot = SlotOfKey(aKey); slot >= 0) {
    UseShortcut(slot);
    return true;
  }
  return false;
}

void TFrmBottom::CycleWhisper(bool aUp) {
  const std::string line = CurrentLine();
  const std::string word = GameWord(WhisperWordTraditional);
  // The word must end the line or be followed by a space, so a longer word that merely begins with
  // it is not a whisper.
  const bool whisper = line.starts_with(word) && (line.size() == word.size() || line[word.size()] == ' ');
  if (!whisper) {
    SetWhisperTarget(chat_.MostRecentPartner());
    return;
  }
  // The target: one name, optionally " (server)"; the rest of the line stays.
  std::size_t at = word.size();
  while (at < line.size() && line[at] == ' ') ++at;
  std::size_t end = line.find(' ', at);
  // With W for the whisper word, "W Ann (North) hi" has its first end at 5 and the ')' at 12, so
  // end becomes 13: the target is "Ann (North)" and the rest " hi". Without a ')' the target stays
  // "Ann".
  if (end != std::string::npos && line.compare(end, 2, " (") == 0) {
    const std::size_t close = line.find(')', end);
    if (close != std::string::npos) end = close + 1;
  }
  const std::string target = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
  const std::string rest = end == std::string::npos ? std::string() : line.substr(end);
  const std::string next = aUp ? chat_.PreviousPartner(target) : chat_.NextPartner(target);
  if (next.empty()) return;
  SetChatText(word + " " + next + (rest.empty() ? std::string(" ") : rest));
}

void TFrmBottom::EnterLine() {
  const std::string line = CurrentLine();
  if (!line.empty()) {
    if (Links.WindowSizeCommand &&
        Links.WindowSizeCommand(plat::CodePage::DecodeLenient(line, GameCodePage))) {
      SetChatText("");
      return;
    }
    // Local commands are stored too, so they can be recalled like sent lines.
    PushFront(lineHistory_, line, kLineHistory);
    lineCursor_ = -1;
    const std::string first = FirstWord(line);
    if (SameWordNoCase(first, "@pmclear") || SameWordNoCase(first, "@fontclear")) {
      if (Links.LocalCommand) Links.LocalCommand(first);
    } else {
      Send(BuildSay(line));
    }
  }
  // Tells SubmitUnicodeLine that its Enter got this far. Only then does it store the text and
  // clear the field.
  if (hasPending_) sentFlag_ = true;
  edChat_->SetText("");
  // Lock mode opens the chat for one line at a time; an empty Enter closes it again as well.
  if (chatLockOn_) SetLocked(true);
}

void TFrmBottom::FunctionKey(std::uint16_t aKey) {
  const std::uint32_t now = gameTick_ ? gameTick_() : 0;
  // The time moves only for accepted presses, so dropped ones do not lengthen the wait.
  // functionKeySeen_ lets the very first press through whatever the tick is.
  if (functionKeySeen_ && now - functionKeyTime_ < kFunctionKeyTicks) return;
  functionKeySeen_ = true;
  functionKeyTime_ = now;
  if (aKey == vk::F1) {
    Send(TCmText{"open", CM_HELP}.Build());
    return;
  }
  // F1 + 4 is F5, so F5 to F12 go to the magic link. F2 to F4 are sent to the server, and F4 may
  // also start the local animation.
  if (aKey >= vk::F1 + 4) {
    if (Links.FunctionKeyMagic) Links.FunctionKeyMagic(aKey);
    return;
  }
  Send(BuildFunctionKey(aKey));
  if (aKey == vk::F1 + 3 && Links.OwnCharacterIdle && Links.OwnCharacterIdle() && Links.StartOwnAnimation5)
    Links.StartOwnAnimation5();
  FocusChat();
}

}  // namespace client
