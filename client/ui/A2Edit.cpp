/*
 * Edits one line of game-code-page text by byte position and paints it scrolled to the caret.
 * Typing, deleting and pasting end in ReplaceSelection, which applies MaxLength, saves the undo
 * state and calls Changed to notify and repaint. The selection lies between anchor_ and caret_,
 * and both must rest on character starts or a double-byte character is split. Painting, hit
 * testing and the caret share DisplayWidth and scroll_, so they agree on where a character stands.
 * A separate UTF-16 text can take over the display while the own text stays as it is.
 */
#include "client/ui/A2Edit.h"

#include "client/ui/A2Label.h"
#include "client/ui/GameDisplayText.h"
#include "platform/Clipboard.h"
#include "platform/CodePage.h"

namespace client {

namespace {

// All fifteen RGB555 bits set: white, drawn over the SelectionColor bar.
constexpr std::uint16_t kSelText = 32767;

bool IsDigits(std::u16string_view t) {
  for (char16_t c : t)
    if (c < u'0' || c > u'9') return false;
  return true;
}

// A single-line edit takes a pasted text up to its first line break.
std::u16string FirstLine(std::u16string t) {
  // Either character ends the line: "12\r\n34" gives 12, and a leading break gives an empty text.
  const std::size_t cut = t.find_first_of(u"\r\n");
  if (cut != std::u16string::npos) t.resize(cut);
  return t;
}

}  // namespace

// Stops at the end of the text, so callers may step past the last character without a check. Loops
// built on it need CharLength to return at least 1 to finish.
int TA2Edit::NextPos(int aPos) const {
  if (aPos >= static_cast<int>(text_.size())) return static_cast<int>(text_.size());
  return aPos + static_cast<int>(plat::CodePage::CharLength(text_, aPos, GameCodePage));
}

// Walks from the start because the second byte of a double-byte character can look like a first
// byte when read backwards. With characters starting at 0, 1 and 3, PrevPos(3) steps through 0 and
// 1 and returns 1; PrevPos(0) returns 0.
int TA2Edit::PrevPos(int aPos) const {
  int p = 0, prev = 0;
  while (p < aPos) {
    prev = p;
    p = NextPos(p);
  }
  return prev;
}

// The saved undo state belongs to the old text, so it is dropped. OnChange fires even when the
// text is the same, so a handler that calls SetText needs its own stop.
void TA2Edit::SetText(const std::string& aText) {
  text_ = aText;  // the limit is for typing and pasting only
  anchor_ = caret_ = static_cast<int>(text_.size());
  hasUndo_ = false;
  Changed();
}

void TA2Edit::SetSel(int aStart, int aLength) {
  const int n = static_cast<int>(text_.size());
  // Rounds down to a character start. Over a two-byte character at 0, SetSel(1, 1) puts the anchor
  // at 0 and the caret at 2, which selects the whole character.
  auto snap = [&](int p) {
    p = std::clamp(p, 0, n);
    int q = 0;
    while (q < p) {
      const int next = NextPos(q);
      if (next > p) break;
      q = next;
    }
    return q;
  };
  anchor_ = snap(aStart);
  caret_ = snap(aStart + std::max(aLength, 0));
  Repaint();
}

// Clamps to the text but does not look for a character start; callers must pass one.
void TA2Edit::MoveCaret(int aPos, bool aExtend) {
  caret_ = std::clamp(aPos, 0, static_cast<int>(text_.size()));
  if (!aExtend) anchor_ = caret_;
  // Restarting the blink keeps the caret visible while it moves.
  caretShown_ = Focused();
  if (Host()) lastBlink_ = Host()->NowMs();
  Repaint();
}

void TA2Edit::Changed() {
  // The handler runs before the paint, so a text it sets is the one painted.
  if (OnChange) OnChange(*this);
  Repaint();
}

void TA2Edit::SaveUndo() {
  undoText_ = text_;
  undoCaret_ = caret_;
  hasUndo_ = true;
}

void TA2Edit::Undo() {
  if (!CanUndo()) return;
  // Swapping rather than copying makes a second Undo bring the undone text back, with its caret.
  std::swap(text_, undoText_);
  const int c = std::min(undoCaret_, static_cast<int>(text_.size()));
  undoCaret_ = caret_;
  anchor_ = caret_ = c;
  Changed();
}

// Does not look at ReadOnly; the callers check it first.
bool TA2Edit::ReplaceSelection(const std::string& aBytes) {
  const int start = SelStart(), len = SelLength();
  std::string ins = aBytes;
  if (MaxLength > 0) {
    // The selected bytes are about to go, so they count as free. With MaxLength 10, 9 bytes of
    // text and 2 selected, room is 3, and two double-byte characters are cut to one. A text set
    // longer than the limit can make room negative; then the selection is still removed but
    // nothing goes in.
    const int room = MaxLength - (static_cast<int>(text_.size()) - len);
    if (room <= 0) {
      ins.clear();
    } else if (static_cast<int>(ins.size()) > room) {
      // Cut on a character start so no half character goes in.
      std::size_t keep = 0;
      while (keep < ins.size()) {
        const std::size_t next = keep + plat::CodePage::CharLength(ins, keep, GameCodePage);
        if (next > static_cast<std::size_t>(room)) break;
        keep = next;
      }
      ins.resize(keep);
    }
  }
  // Leaving before SaveUndo keeps the earlier undo state when a key changes nothing, as with
  // typing into a full edit.
  if (ins.empty() && len == 0) return false;
  SaveUndo();
  text_.replace(start, len, ins);
  anchor_ = caret_ = start + static_cast<int>(ins.size());
  Changed();
  return true;
}

void TA2Edit::ClearSelection() {
  if (!ReadOnly && SelLength() > 0) ReplaceSelection("");
}

void TA2Edit::CopyToClipboard() {
  plat::Clipboard* cb = Host() ? Host()->Clipboard() : nullptr;
  // A password is not copied, since its selection holds the real text and not the mask.
  if (!cb || IsPassword() || SelLength() == 0) return;
  if (auto utf8 = plat::CodePage::Utf16ToUtf8(DecodeLenient(SelText()))) cb->SetText(*utf8);
}

void TA2Edit::CutToClipboard() {
  if (ReadOnly || IsPassword() || SelLength() == 0) return;
  CopyToClipboard();
  ReplaceSelection("");
}

bool TA2Edit::CanPaste() const {
  plat::Clipboard* cb = Host() ? Host()->Clipboard() : nullptr;
  return !ReadOnly && cb && cb->HasText();
}

void TA2Edit::PasteFromClipboard() {
  if (!CanPaste()) return;
  // CanPaste has already established that the host and its clipboard are there.
  const auto utf16 = plat::CodePage::Utf8ToUtf16(Host()->Clipboard()->Text());
  if (!utf16) return;
  const std::u16string text = FirstLine(*utf16);
  if (DigitsOnlyPaste) {
    // A digit takes one byte in the text, so UTF-16 units can be added to bytes here. A paste that
    // is too long is refused whole, not cut: with MaxLength 8, 6 digits and 1 selected, pasting 4
    // gives 9 and is dropped.
    const int result = static_cast<int>(text_.size()) + static_cast<int>(text.size()) - SelLength();
    if (!IsDigits(text) || (MaxLength > 0 && result > MaxLength)) return;
  } else if (PasteVeto && PasteVeto(text)) {
    return;
  }
  ReplaceSelection(plat::CodePage::EncodeLenient(text, GameCodePage));
}

// The own text, caret and undo state are left alone. Equal positions mean there is no selection.
void TA2Edit::SetUnicodeText(const std::u16string& aText, int aSelStart, int aCaret) {
  unicodeMode_ = true;
  uText_ = aText;
  const int n = static_cast<int>(aText.size());
  uSelStart_ = std::clamp(aSelStart, 0, n);
  uCaret_ = std::clamp(aCaret, 0, n);
  Repaint();
}

void TA2Edit::TypeChar(std::string aChar) {
  // The handler gets a copy it may replace or clear, so the tests below apply to what it leaves.
  if (OnKeyPress) OnKeyPress(*this, aChar);
  if (aChar.empty()) return;
  const auto c = static_cast<unsigned char>(aChar[0]);
  if (c == '\b') {
    if (ReadOnly) return;
    // Backspace selects the character before the caret and deletes that selection. At position 0
    // the selection stays empty and ReplaceSelection changes nothing.
    if (SelLength() == 0 && caret_ > 0) anchor_ = PrevPos(caret_);
    ReplaceSelection("");
    return;
  }
  if (c < 32) return;  // Enter, Esc and other controls type nothing in a single line
  if (DigitsOnlyPaste && (c < '0' || c > '9')) return;
  if (!ReadOnly) ReplaceSelection(aChar);
}

// Splits the input so that OnKeyPress sees one whole character per call, even if several arrive
// together.
void TA2Edit::TextInput(const std::string& aGameBytes) {
  std::size_t pos = 0;
  while (pos < aGameBytes.size()) {
    const std::size_t n = plat::CodePage::CharLength(aGameBytes, pos, GameCodePage);
    TypeChar(aGameBytes.substr(pos, n));
    pos += n;
  }
}

void TA2Edit::KeyDown(std::uint16_t& aKey, std::uint8_t aMods) {
  // OnKeyDown runs first and may set the key to 0, which ends the handling below.
  TA2Control::KeyDown(aKey, aMods);
  const bool shift = aMods & plat::kModShift, ctrl = aMods & plat::kModCtrl;
  const int end = static_cast<int>(text_.size());
  switch (aKey) {
    case 0:
      return;
    case plat::vk::Left:
      // Without Shift, a selection collapses to its near edge instead of moving the caret one
      // character.
      MoveCaret(!shift && SelLength() ? SelStart() : PrevPos(caret_), shift);
      break;
    case plat::vk::Right:
      MoveCaret(!shift && SelLength() ? SelStart() + SelLength() : NextPos(caret_), shift);
      break;
    case plat::vk::Up:
    case plat::vk::Down:
      Repaint();
      break;
    case plat::vk::Home:
      MoveCaret(0, shift);
      break;
    case plat::vk::End:
      MoveCaret(end, shift);
      break;
    case plat::vk::Delete:
      if (shift) {
        CutToClipboard();
      } else if (!ReadOnly) {
        // Same method as Backspace, but forwards; at the end of the text nothing gets selected or
        // deleted.
        if (SelLength() == 0) anchor_ = NextPos(caret_);
        ReplaceSelection("");
      }
      break;
    case plat::vk::Insert:
      if (ctrl) CopyToClipboard();
      if (shift) PasteFromClipboard();
      break;
    case plat::vk::Back:
      TypeChar("\b");
      break;
    // Return and Escape insert nothing, but passing them through TypeChar lets OnKeyPress see
    // them.
    case plat::vk::Return:
      TypeChar("\r");
      break;
    case plat::vk::Escape:
      TypeChar("\x1b");
      break;
    case 0x5D:  // the menu key
      if (Host()) Host()->ShowEditMenu(*this, {-1, -1});
      break;
    default:
      if (aKey == plat::vk::F1 + 9 && shift && Host()) Host()->ShowEditMenu(*this, {-1, -1});  // Shift+F10
      // Letter keys act only with Ctrl; the characters themselves arrive through TextInput.
      if (!ctrl) break;
      if (aKey == 'A') SelectAll();
      if (aKey == 'C') CopyToClipboard();
      if (aKey == 'X') CutToClipboard();
      if (aKey == 'V') PasteFromClipboard();
      if (aKey == 'Z') Undo();
      break;
  }
}

void TA2Edit::DoEnter() {
  caretShown_ = true;
  if (Host()) lastBlink_ = Host()->NowMs();
  TA2Control::DoEnter();
  // Selecting after OnEnter has run covers a text that the handler has just set.
  SelectAll();
}

void TA2Edit::DoExit() {
  caretShown_ = false;
  selecting_ = false;
  Repaint();
  TA2Control::DoExit();
}

void TA2Edit::Tick() {
  TA2FormHost* h = Host();
  if (!h) return;
  if (!Focused()) {
    caretShown_ = false;
    return;
  }
  const std::uint32_t now = h->NowMs();
  // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x00000100 is 512
  // ms, so the caret toggles.
  if (now - lastBlink_ >= CaretBlinkMs) {
    caretShown_ = !caretShown_;
    lastBlink_ = now;
    Repaint();
  }
}

std::string TA2Edit::DisplayText() const {
  if (!IsPassword()) return text_;
  std::string out;
  for (int p = 0; p < static_cast<int>(text_.size()); p = NextPos(p)) out += PassChar;
  return out;
}

// aBytes must be a character start. A password is measured in mask characters, so five bytes
// holding three characters are three masks wide.
int TA2Edit::DisplayWidth(int aBytes) const {
  if (!IsPassword()) return ATextWidth(std::string_view(text_).substr(0, aBytes));
  int chars = 0;
  for (int p = 0; p < aBytes; p = NextPos(p)) ++chars;
  return chars * ATextWidth(std::string(1, PassChar));
}

int TA2Edit::PosAt(int x) const {
  const int target = x + scroll_;
  int p = 0;
  while (p < static_cast<int>(text_.size())) {
    const int next = NextPos(p);
    const int a = DisplayWidth(p), b = DisplayWidth(next);
    // Past the middle of a character the position after it is nearer. A character from 10 to 17
    // splits at 14: 13 lands before it, 14 goes on.
    if (target < a + (b - a + 1) / 2) break;
    p = next;
  }
  return p;
}

void TA2Edit::MouseDown(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, int aClicks) {
  // A click cannot move the caret in Unicode mode, because PosAt measures the own text, which is
  // not shown then.
  if (aButton == plat::MouseButton::Left && !unicodeMode_) {
    if (aClicks >= 2) {
      SelectAll();
    } else {
      MoveCaret(PosAt(x), aMods & plat::kModShift);
      selecting_ = true;
    }
  }
  TA2Control::MouseDown(aButton, aMods, x, y, aClicks);
}

void TA2Edit::MouseMove(std::uint8_t aMods, int x, int y, bool aCaptured) {
  if (selecting_ && aCaptured) {
    const int p = PosAt(x);
    // Skipping an unchanged position avoids needless repaints and blink restarts during a drag.
    if (p != caret_) MoveCaret(p, true);
  }
  TA2Control::MouseMove(aMods, x, y, aCaptured);
}

void TA2Edit::MouseUp(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, bool aInside) {
  if (aButton == plat::MouseButton::Left) selecting_ = false;
  Repaint();
  TA2Control::MouseUp(aButton, aMods, x, y, aInside);
  if (aButton == plat::MouseButton::Right && aInside && Host()) {
    // The menu wants a screen point: form position, plus the edit's origin on the form, plus the
    // client point. For 100, 25 and 3 that is 128.
    const plat::Point o = SurfaceOrigin();
    const int fx = ADXForm ? ADXForm->Left : 0, fy = ADXForm ? ADXForm->Top : 0;
    Host()->ShowEditMenu(*this, {fx + o.x + x, fy + o.y + y});
  }
}

int TA2Edit::LineTop() const { return CenterTextVertically ? LineTopOffset(Height) : 0; }

// Scrolls just far enough to show the whole caret. With Width 100, a caret at 150 and 4 wide gives
// 54; moving back to 30 gives 30.
void TA2Edit::UpdateScroll() {
  const int caretX = DisplayWidth(caret_);
  const int caretW = JDType ? 1 : std::max(ATextWidth(" "), 4);
  if (caretX < scroll_) scroll_ = caretX;
  if (caretX + caretW > scroll_ + Width) scroll_ = caretX + caretW - Width;
  const int textW = DisplayWidth(static_cast<int>(text_.size()));
  // After the text gets shorter this pulls it back, so no blank space is left at the right while
  // text is hidden at the left.
  scroll_ = std::clamp(scroll_, 0, std::max(0, textW + caretW - Width));
}

// The result includes the form's Left and Top. For the own text it uses scroll_ as the last paint
// left it.
TRect TA2Edit::CaretRect() const {
  const plat::Point o = SurfaceOrigin();
  const int fx = ADXForm ? ADXForm->Left : 0, fy = ADXForm ? ADXForm->Top : 0;
  const int y = fy + o.y + LineTop();
  if (unicodeMode_) {
    // Where PaintUnicode draws it, so the input method's list follows the shown text.
    const int first = WSkipToFit(uText_, uCaret_, Width - 4);
    const int x =
        fx + o.x + WTextWidth(std::u16string_view(uText_).substr(first, std::max(uCaret_ - first, 0)));
    return {x, y, x + 1, y + LineHeight(Height)};
  }
  const int x = fx + o.x + DisplayWidth(caret_) - scroll_;
  return {x, y, x + 1, y + LineHeight(Height)};
}

void TA2Edit::PaintAnsi(TA2Image& aSurface) {
  const std::string shown = DisplayText();
  UpdateScroll();
  const int y = LineTop();
  // The whole line is drawn off screen and the part from scroll_ on is copied out, which clips it
  // to the edit. The spare columns take a caret after the last character.
  TA2Image line(ATextWidth(shown) + 10, std::max(Height, 1));
  const bool drawSel = SelLength() > 0 && (Focused() || !HideSelection);
  if (drawSel) {
    // Offsets in the shown text: a password shows one mask character per character.
    const int s = SelStart(), e = SelStart() + SelLength();
    // Each of the three parts starts at the measured width of the text before it, so the bar and
    // the parts line up.
    const int xs = DisplayWidth(s), xe = DisplayWidth(e);
    auto shownPart = [&](int from, int to) {
      if (!IsPassword()) return text_.substr(from, to - from);
      int chars = 0;
      for (int p = from; p < to; p = NextPos(p)) ++chars;
      return std::string(chars, PassChar);
    };
    ATextOut(line, 0, y, Colour(), shownPart(0, s));
    line.FillRect({xs, y, xe, y + LineHeight(Height)}, SelectionColor);
    ATextOut(line, xs, y, kSelText, shownPart(s, e));
    ATextOut(line, xe, y, Colour(), shownPart(e, static_cast<int>(text_.size())));
  } else {
    ATextOut(line, 0, y, Colour(), shown);
  }
  if (caretShown_ && Focused() && SelLength() == 0) {
    const int cx = DisplayWidth(caret_);
    if (JDType)
      DrawCaret(line, cx, y);
    else
      DrawHLine(line, cx, y + LineHeight(Height) - 1, Colour(), std::max(ATextWidth(" "), 4));
  }
  TA2Image visible(std::max(Width, 1), std::max(Height, 1));
  line.GetImage(visible, scroll_, 0);
  const plat::Point o = SurfaceOrigin();
  DrawImagePart(aSurface, visible, o.x, o.y, Width, Height, true);
}

void TA2Edit::PaintUnicode(TA2Image& aSurface) {
  TA2Image img(std::max(Width, 1), std::max(Height, 1));
  // CaretRect makes the same WSkipToFit call; change both together or the reported caret leaves
  // the drawn text.
  const int first = WSkipToFit(uText_, uCaret_, Width - 4);
  const std::u16string_view rest = std::u16string_view(uText_).substr(first);
  // Positions before the visible part map to 0, so a selection that starts further left is filled
  // from the edge.
  auto xOf = [&](int pos) { return pos <= first ? 0 : WTextWidth(rest.substr(0, pos - first)); };
  const int y = LineTop();
  if (uSelStart_ != uCaret_) {
    const int a = std::min(uSelStart_, uCaret_), b = std::max(uSelStart_, uCaret_);
    img.FillRect({xOf(a), y, xOf(b), y + LineHeight(Height)}, SelectionColor);
  }
  WTextOut(img, 0, y, Colour(), rest);
  if (uSelStart_ == uCaret_ && !Focused()) DrawCaret(img, xOf(uCaret_), y);
  const plat::Point o = SurfaceOrigin();
  DrawImagePart(aSurface, img, o.x, o.y, Width, Height, false);
}

void TA2Edit::AdxPaint() {
  // CanPaint also ensures there is a form, so Surface() can be dereferenced below.
  if (!CanPaint()) return;
  if (unicodeMode_)
    PaintUnicode(*Surface());
  else
    PaintAnsi(*Surface());
}

}  // namespace client
