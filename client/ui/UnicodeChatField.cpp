/*
 * Holds the chat field's text, selection, undo step and line history. Insertions and deletions
 * save an undo step, go through Replace and end in Changed, which raises the revision, refreshes
 * the mirrored edit and tells the owner. Text is cut by FitText, whose rule SetLimit picks. A
 * running composition is kept apart from text_ and merged in only by ShownText, so dropping it
 * needs no repair of the text.
 */
#include "client/ui/UnicodeChatField.h"

#include <algorithm>

#include "client/text/GameChatEncoding.h"
#include "client/ui/A2Edit.h"
#include "platform/AsciiCase.h"
#include "platform/Clipboard.h"
#include "platform/CodePage.h"
#include "platform/TextBreak.h"

namespace client {

namespace {

// A cut right after a high surrogate would split a pair, so callers skip such lengths.
bool IsHigh(char16_t c) { return c >= 0xD800 && c < 0xDC00; }

std::u16string FromUtf8(std::string_view s) {
  return plat::CodePage::Utf8ToUtf16(s).value_or(std::u16string());
}

}  // namespace

void TChatLineHistory::Add(const std::u16string& aLine) {
  lines_.insert(lines_.begin(), aLine);
  // The newest line is at the front, so the 51st entry pushes out the oldest.
  if (lines_.size() > MaxLines) lines_.resize(MaxLines);
  cursor_ = -1;
}

std::optional<std::u16string> TChatLineHistory::Older() {
  if (lines_.empty()) return std::nullopt;
  // From -1 the first call gives entry 0; with three lines further calls give 1, 2 and then 2
  // again.
  cursor_ = std::min(cursor_ + 1, static_cast<int>(lines_.size()) - 1);
  return lines_[cursor_];
}

std::optional<std::u16string> TChatLineHistory::Newer() {
  if (cursor_ < 0) return std::nullopt;
  // Returns first and steps after: with the cursor at 1 the calls give entry 1, entry 0, then
  // nullopt.
  return lines_[cursor_--];
}

bool UseGameRenderingFromArgs(const std::vector<std::string>& aArgs) {
  for (const std::string& a : aArgs)
    if (a.size() > 1 && (a[0] == '-' || a[0] == '/') &&
        plat::SameText(std::string_view(a).substr(1), "nativechat"))
      return false;
  return true;
}

TUnicodeChatField::TUnicodeChatField(plat::Window& aWindow, plat::Clipboard& aClipboard,
                                     bool aUseGameRendering)
    : window_(aWindow), clipboard_(aClipboard), gameRendering_(aUseGameRendering) {}

TUnicodeChatField::~TUnicodeChatField() {
  if (focused_) window_.StopTextInput();
  // The edit is touched here, so it must outlive the field or the field must be attached elsewhere
  // first.
  if (edit_) edit_->ClearUnicodeText();
}

void TUnicodeChatField::Attach(TA2Edit& aEdit, TUnicodeChatCallbacks aCallbacks) {
  if (edit_ && edit_ != &aEdit) edit_->ClearUnicodeText();
  edit_ = &aEdit;
  cb_ = std::move(aCallbacks);
  // Fills the new mirror at once, which also calls the new owner's OnTextChanged before Attach
  // returns.
  Changed();
}

void TUnicodeChatField::SetLimit(int aMaxLength, int aCodePage) {
  maxLength_ = aMaxLength;
  limitCodePage_ = aCodePage;
  const std::u16string fitted = FitText(text_);
  // SetText moves the caret and drops the undo step, so it runs only when the new limit really
  // shortens the text.
  if (fitted != text_) SetText(fitted);
}

void TUnicodeChatField::ShowAndFocus() {
  shown_ = true;
  if (!focused_) {
    focused_ = true;
    window_.StartTextInput();
  }
  // No real caret has this rectangle, so the next PlaceCandidate reports the position even if the
  // caret hasn't moved.
  candidate_ = {-1, -1, 0, 0};
  RestartBlink();
}

void TUnicodeChatField::HideField() {
  shown_ = false;
  LoseFocus();
}

void TUnicodeChatField::LoseFocus() {
  if (focused_) window_.StopTextInput();
  focused_ = false;
  blinkOn_ = false;
  EndComposition();
  ++revision_;
}

void TUnicodeChatField::SetText(std::u16string_view aText) {
  text_ = FitText(aText);
  anchor_ = caret_ = static_cast<int>(text_.size());
  // A text set from outside starts afresh: undo can't bring back what it replaced.
  hasUndo_ = false;
  Changed();
}

void TUnicodeChatField::SetSelection(int aStart, int aEnd) {
  const auto b = plat::GraphemeBoundaries(text_);
  auto snap = [&](int p) {
    p = std::clamp(p, 0, static_cast<int>(text_.size()));
    // Rounds up to the next boundary. With boundaries 0, 1, 3, 4 an index of 2 inside an emoji
    // becomes 3. The list must include the text's length, or the search could run off its end.
    return static_cast<int>(*std::lower_bound(b.begin(), b.end(), static_cast<std::size_t>(p)));
  };
  anchor_ = snap(aStart);
  caret_ = snap(aEnd);
  Changed();
}

std::u16string TUnicodeChatField::FitText(std::u16string_view aText) const {
  if (maxLength_ <= 0) return ApplyColumnRule(aText);
  if (limitCodePage_ == 0) return std::u16string(aText.substr(0, CountFit(aText, maxLength_)));
  // Tries ever shorter beginnings until one encodes within the byte limit. With code page 950 and
  // a limit of 4, two Chinese characters of two bytes each plus "a" make 5 bytes, so the "a" is
  // dropped.
  for (std::size_t n = aText.size(); n > 0; --n) {
    if (IsHigh(aText[n - 1])) continue;
    const auto bytes = plat::CodePage::EncodeStrict(aText.substr(0, n), limitCodePage_);
    if (bytes && bytes->size() <= static_cast<std::size_t>(maxLength_))
      return std::u16string(aText.substr(0, n));
  }
  return {};
}

// Only whole clusters of the new text go in, so an emoji sequence is never cut at the limit.
bool TUnicodeChatField::InsertText(std::u16string_view aText) {
  const int s = SelStart(), e = SelEnd();
  // The selection is about to go, so its units count as free: 88 units with 3 selected leave 90 -
  // 85 = 5.
  const int room = MaxUnits - (static_cast<int>(text_.size()) - (e - s));
  const auto bounds = plat::GraphemeBoundaries(aText);
  for (auto it = bounds.rbegin(); it != bounds.rend() && *it > 0; ++it) {
    const int n = static_cast<int>(*it);
    if (n > room || IsHigh(aText[n - 1])) continue;
    std::u16string candidate = text_.substr(0, s);
    candidate.append(aText.substr(0, n));
    candidate.append(text_.substr(e));
    // The whole resulting line is tested, not just the new part, so an insertion can't push out
    // text behind the caret.
    if (FitText(candidate) != candidate) continue;
    // Saved only once a piece fits, so a refused insertion leaves the selection and the earlier
    // undo step alone.
    SaveUndo();
    Replace(s, e, aText.substr(0, n));
    return true;
  }
  return false;
}

bool TUnicodeChatField::PasteFirstLine() {
  // A block with nothing before its end counts as empty.
  return PasteFirstLine(FromUtf8(clipboard_.Text()));
}

bool TUnicodeChatField::PasteFirstLine(std::u16string_view aText) {
  aText = aText.substr(0, aText.find(u'\0'));
  // When nothing is found, npos keeps the whole text; "hello\r\nworld" yields "hello", and a
  // leading line break yields nothing.
  aText = aText.substr(0, aText.find_first_of(u"\r\n"));
  if (aText.empty()) return false;
  RestartBlink();
  return InsertText(aText);
}

bool TUnicodeChatField::DeleteAtCaret(bool aBackspace) {
  if (text_.empty()) return false;
  int s = SelStart(), e = SelEnd();
  if (s == e) {
    // At either end the key counts as used, but no undo step is spent on it.
    if (aBackspace && s == 0) return true;
    if (!aBackspace && e == static_cast<int>(text_.size())) return true;
    if (aBackspace)
      s = static_cast<int>(plat::PrevGrapheme(text_, s));
    else
      e = static_cast<int>(plat::NextGrapheme(text_, e));
  }
  SaveUndo();
  Replace(s, e, {});
  return true;
}

void TUnicodeChatField::CopySelection() {
  if (SelStart() == SelEnd()) return;
  if (auto u8 =
          plat::CodePage::Utf16ToUtf8(std::u16string_view(text_).substr(SelStart(), SelEnd() - SelStart())))
    clipboard_.SetText(*u8);
}

void TUnicodeChatField::CutSelection() {
  if (SelStart() == SelEnd()) return;
  CopySelection();
  SaveUndo();
  Replace(SelStart(), SelEnd(), {});
}

void TUnicodeChatField::UndoEdit() {
  if (!hasUndo_) return;
  std::u16string redo = text_;
  const int redoCaret = caret_;
  // Undo swaps the current and saved texts, so a second call redoes. The saved text is fitted
  // again because the limit may have changed since, and the caret is then clamped to it.
  text_ = FitText(undoText_);
  anchor_ = caret_ = std::min(undoCaret_, static_cast<int>(text_.size()));
  undoText_ = std::move(redo);
  undoCaret_ = redoCaret;
  Changed();
}

bool TUnicodeChatField::HandleTab(std::uint32_t aNowMs) {
  // Unsigned subtraction survives a wrapped clock: from 0xFFFFFF00 to 0x64 is 356 ms, still a
  // double Tab. A match clears the mark, so a third Tab starts a new pair.
  if (tabPending_ && aNowMs - tabTime_ <= DoubleTabMs) {
    tabPending_ = false;
    SelectAll();
    return true;
  }
  tabPending_ = true;
  tabTime_ = aNowMs;
  return false;
}

void TUnicodeChatField::Replace(int aStart, int aEnd, std::u16string_view aWith) {
  text_.replace(aStart, aEnd - aStart, aWith);
  anchor_ = caret_ = aStart + static_cast<int>(aWith.size());
  Changed();
}

void TUnicodeChatField::SaveUndo() {
  undoText_ = text_;
  undoCaret_ = caret_;
  hasUndo_ = true;
}

void TUnicodeChatField::Changed() {
  ++revision_;
  if (edit_) {
    const std::u16string shown = ShownText();
    const int caret = composing_ && snapshotValid_ ? snapStart_ + compCursor_ : caret_;
    // While composing, the mirror gets a bare caret inside the composition and no selection.
    edit_->SetUnicodeText(shown, composing_ ? caret : anchor_, caret);
  }
  // The owner gets the committed text without the composition. Caret moves come through here too,
  // so a call doesn't prove that the text differs.
  if (cb_.OnTextChanged) cb_.OnTextChanged(text_);
}

void TUnicodeChatField::RestartBlink() {
  blinkOn_ = true;
  // Zero means "not started"; the next Tick puts in its own time, so callers need no clock.
  blinkSince_ = 0;
  ++revision_;
}

void TUnicodeChatField::Tick(std::uint32_t aNowMs) {
  if (!focused_) return;
  if (blinkSince_ == 0) blinkSince_ = aNowMs;
  if (aNowMs - blinkSince_ < BlinkMs) return;
  blinkSince_ = aNowMs;
  blinkOn_ = !blinkOn_;
  ++revision_;
}

std::u16string TUnicodeChatField::ShownText() const {
  if (!composing_ || !snapshotValid_) return text_;
  // With "hello", units 1 to 3 selected and "XY" being composed, this gives "hXYlo".
  return snapText_.substr(0, snapStart_) + composition_ + snapText_.substr(snapEnd_);
}

}  // namespace client
