// The single-line edit painted onto a form's surface: game-code-page text with a blinking
// caret, selection, clipboard and one level of undo, typed through text events.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "client/ui/A2Form.h"

namespace client {

class TA2Edit : public TA2Control {
 public:
  static constexpr std::uint16_t SelectionColor = 506;  // RGB555 (0,15,26)
  static constexpr std::uint32_t CaretBlinkMs = 500;

  TA2Edit() {
    TabStop = true;
    Width = 121;
    Height = 16;
  }

  bool TransParent = false;
  std::uint32_t FontColor = 16777215;  // low 16 bits are the RGB555 colour
  char PassChar = 0;
  bool JDType = false;
  bool CenterTextVertically = false;
  bool DigitsOnlyPaste = false;
  bool ReadOnly = false;
  bool HideSelection = true;
  int MaxLength = 0;  // bytes typed or pasted; 0: no limit
  // May refuse a paste (the UTF-16 clipboard text); true refuses.
  std::function<bool(const std::u16string& aText)> PasteVeto;

  const std::string& Text() const { return text_; }
  void SetText(const std::string& aText);  // caret to the end, no selection
  int SelStart() const { return std::min(anchor_, caret_); }
  int SelLength() const { return std::abs(caret_ - anchor_); }
  int CaretPos() const { return caret_; }
  void SetSel(int aStart, int aLength);  // byte positions, moved onto character starts
  std::string SelText() const { return text_.substr(SelStart(), SelLength()); }
  void SelectAll() { SetSel(0, static_cast<int>(text_.size())); }
  bool IsPassword() const { return PassChar != 0; }

  // The edit actions, as the keyboard and the edit menu use them.
  bool CanUndo() const { return hasUndo_ && !ReadOnly; }
  void Undo();
  void CutToClipboard();
  void CopyToClipboard();
  bool CanPaste() const;
  void PasteFromClipboard();
  void ClearSelection();  // Del on a selection
  // Inserts game text in place of the selection, within MaxLength; false when nothing changed.
  bool ReplaceSelection(const std::string& aBytes);

  // Shows a UTF-16 text supplied from outside instead of the own text (selection between the two
  // positions, code units); ClearUnicodeText goes back.
  void SetUnicodeText(const std::u16string& aText, int aSelStart, int aCaret);
  void ClearUnicodeText() { unicodeMode_ = false; }
  bool UnicodeMode() const { return unicodeMode_; }

  bool CaretShown() const { return caretShown_; }
  int ScrollOffset() const { return scroll_; }

  void AdxPaint() override;
  bool CanFocus() const override { return true; }
  plat::Cursor CursorShape() const override { return plat::Cursor::IBeam; }
  bool WantsTextInput() const override { return !ReadOnly; }
  TRect CaretRect() const override;
  void MouseDown(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, int aClicks) override;
  void MouseMove(std::uint8_t aMods, int x, int y, bool aCaptured) override;
  void MouseUp(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, bool aInside) override;
  void KeyDown(std::uint16_t& aKey, std::uint8_t aMods) override;
  void TextInput(const std::string& aGameBytes) override;
  void DoEnter() override;
  void DoExit() override;
  void Tick() override;

 private:
  std::uint16_t Colour() const { return static_cast<std::uint16_t>(FontColor & 0xFFFF); }
  std::string DisplayText() const;
  int DisplayWidth(int aBytes) const;  // pixel width of the first aBytes of the text as shown
  int PosAt(int x) const;              // the character start nearest a client x
  int NextPos(int aPos) const;
  int PrevPos(int aPos) const;
  void MoveCaret(int aPos, bool aExtend);
  void Changed();
  void SaveUndo();
  void TypeChar(std::string aChar);
  int LineTop() const;
  void UpdateScroll();
  void PaintAnsi(TA2Image& aSurface);
  void PaintUnicode(TA2Image& aSurface);

  std::string text_;
  int anchor_ = 0;
  int caret_ = 0;
  std::string undoText_;
  int undoCaret_ = 0;
  bool hasUndo_ = false;
  bool caretShown_ = false;
  std::uint32_t lastBlink_ = 0;
  int scroll_ = 0;
  bool selecting_ = false;
  bool unicodeMode_ = false;
  std::u16string uText_;
  int uSelStart_ = 0, uCaret_ = 0;
};

}  // namespace client
