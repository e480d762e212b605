// The Unicode field laid over a game edit while it is in use: it keeps the UTF-16 text, caret
// and selection itself, takes typed text and input-method compositions from the window, draws
// itself like the game's white-on-black text at the window's resolution, and keeps the game edit
// as a mirror of what it shows. Owners hear of changes, submissions and hot keys by callbacks.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/image/A2Img.h"
#include "platform/Window.h"

namespace plat {
class Clipboard;
}

namespace client {

class TA2Edit;
class TFullscreenView;
class TViewTransform;

inline constexpr int GameCodePage = 950;
// The focused field's window layer, below the popups of the view.
inline constexpr int ViewChatFieldLayer = 8;

struct TUnicodeChatCallbacks {
  // True when the text was taken and the field shall be emptied.
  std::function<bool(const std::u16string& aText)> OnSubmit;
  // Must not change the field's text.
  std::function<void(const std::u16string& aText)> OnTextChanged;
  // True when the owner performed the key.
  std::function<bool(std::uint16_t aKey, bool aCtrl, bool aAlt, bool aShift)> OnHotKey;
  std::function<void(bool aCtrl, bool aAlt, bool aShift)> OnShiftState;
  // True when the owner handled a typed '/'.
  std::function<bool(char16_t aChar)> OnSlash;
};

// Sent lines, newest first, browsed from the field with Ctrl+Up and Ctrl+Down.
class TChatLineHistory {
 public:
  static constexpr std::size_t MaxLines = 50;
  void Add(const std::u16string& aLine);  // front; the cursor goes back to "not browsing"
  // One entry older (stopping at the oldest); nullopt when there is none.
  std::optional<std::u16string> Older();
  // The entry at the cursor, then one newer; nullopt (empty the field) when not browsing.
  std::optional<std::u16string> Newer();
  int Cursor() const { return cursor_; }
  const std::vector<std::u16string>& Lines() const { return lines_; }

 private:
  std::vector<std::u16string> lines_;
  int cursor_ = -1;
};

// False when the command line holds "nativechat" with '-' or '/' in any case.
bool UseGameRenderingFromArgs(const std::vector<std::string>& aArgs);

class TUnicodeChatField {
 public:
  static constexpr int MaxUnits = 90;
  static constexpr std::uint32_t DoubleTabMs = 500;
  static constexpr std::uint32_t BlinkMs = 500;
  static constexpr std::uint16_t SelectionColor = 506;  // RGB555 (0, 15, 26)
  static constexpr std::uint16_t CaretColor = 0x739C;   // RGB555 (28, 28, 28)
  static constexpr std::uint16_t TextColor = 0x7FFF;

  // The window and clipboard are not owned and outlive the field.
  TUnicodeChatField(plat::Window& aWindow, plat::Clipboard& aClipboard, bool aUseGameRendering = true);
  ~TUnicodeChatField();
  TUnicodeChatField(const TUnicodeChatField&) = delete;
  TUnicodeChatField& operator=(const TUnicodeChatField&) = delete;

  // Lays the field over an edit (not owned) with the owner's callbacks; the edit becomes the
  // mirror and any former one is let go.
  void Attach(TA2Edit& aEdit, TUnicodeChatCallbacks aCallbacks);
  bool BelongsTo(const TA2Edit& aEdit) const { return edit_ == &aEdit; }
  TA2Edit* Edit() const { return edit_; }
  // aMaxLength <= 0: the chat column rule; else columns (code page 0) or code-page bytes.
  void SetLimit(int aMaxLength, int aCodePage);
  bool UseGameRendering() const { return gameRendering_; }

  // Focus switches the window's text input on and off with it.
  void ShowAndFocus();
  void HideField();
  bool Focused() const { return focused_; }
  bool Shown() const { return shown_; }

  const std::u16string& GetText() const { return text_; }
  void SetText(std::u16string_view aText);  // cut by the length rule; caret at the end
  int SelStart() const { return std::min(anchor_, caret_); }
  int SelEnd() const { return std::max(anchor_, caret_); }
  int Caret() const { return caret_; }
  void SetSelection(int aStart, int aEnd);  // moved onto cluster boundaries
  void SelectAll() { SetSelection(0, static_cast<int>(text_.size())); }

  std::u16string FitText(std::u16string_view aText) const;
  bool InsertText(std::u16string_view aText);  // the longest fitting beginning
  bool PasteFirstLine();                       // from the clipboard
  bool PasteFirstLine(std::u16string_view aText);
  bool DeleteAtCaret(bool aBackspace);
  void CopySelection();
  void CutSelection();
  void UndoEdit();
  bool HandleTab(std::uint32_t aNowMs);
  TChatLineHistory& History() { return history_; }

  // A window event while focused (keys, text, composition, window focus); true when used.
  bool HandleEvent(const plat::Event& aEvent, std::uint32_t aNowMs);
  void Tick(std::uint32_t aNowMs);  // caret blinking

  bool IsComposing() const { return composing_; }
  const std::u16string& CompositionText() const { return composition_; }
  // Code units into the composition.
  int CompositionCursor() const { return compCursor_; }

  // What is shown: the text with the composition put in place of the selection while composing.
  std::u16string ShownText() const;
  // The picture of the field at surface size: selection band, text, underlined composition and
  // the blinking caret.
  TA2Image Render(int aWidth, int aHeight) const;
  // Posts the field's window layer at the view's scale and places the input method's candidate
  // list under the caret. False when nothing was drawn (native look, hidden, no edit).
  bool PostScaled(TFullscreenView& aView);
  // The caret's place in window pixels for a transform (what the candidate list follows).
  plat::Rect CaretWindowRect(const TViewTransform& aTransform) const;
  // The same for the field drawn at aRect of a picture mapped to the window by aToWindow.
  plat::Rect CaretRectFor(const TRect& aRect, const std::function<plat::Point(plat::Point)>& aToWindow,
                          int aOnePixel) const;
  // Tells the input method where the caret is when it moved (only while focused).
  bool PlaceCandidate(const plat::Rect& aCaret);
  std::uint64_t Revision() const { return revision_; }
  // The text index under a pixel of the field (surface pixels from its left edge), counted from
  // the first character shown; for owners that select with the mouse on their edit.
  int IndexAt(int aX) const;
  // Mouse selection forwarded by the owner, x in surface pixels from the field's left edge: a
  // press sets the anchor (kept with Shift), moves extend the selection, at or past an edge one
  // cluster beyond what is shown; a double click selects all.
  void MouseDown(int aX, bool aShift, int aClicks);
  void MouseMove(int aX);
  void MouseUp(int aX);
  bool Dragging() const { return dragging_; }

 private:
  struct Layout {
    std::u16string shown;
    int first = 0, s = 0, e = 0, compStart = -1, compEnd = -1, lineTop = 0, lineHeight = 1;
  };
  Layout LayoutFor(int aWidth, int aHeight) const;
  bool KeyDown(const plat::Event& aEvent, std::uint32_t aNowMs);
  bool EditKey(std::uint16_t aKey, bool aCtrl, bool aShift);
  void MoveCaret(int aPos, bool aExtend);
  void TypeText(std::u16string_view aText);
  void Replace(int aStart, int aEnd, std::u16string_view aWith);
  void SaveUndo();
  void Changed();
  void RestartBlink();
  void Compose(const plat::Event& aEvent);
  void EndComposition();
  void LoseFocus();
  void ShowEntry(const std::optional<std::u16string>& aEntry);

  plat::Window& window_;
  plat::Clipboard& clipboard_;
  bool gameRendering_;
  TA2Edit* edit_ = nullptr;
  TUnicodeChatCallbacks cb_;
  std::u16string text_;
  int anchor_ = 0, caret_ = 0;
  std::u16string undoText_;
  int undoCaret_ = 0;
  bool hasUndo_ = false;
  int maxLength_ = 0, limitCodePage_ = 0;
  bool focused_ = false, shown_ = false;
  bool composing_ = false;
  bool dragging_ = false;
  std::u16string composition_;
  int compCursor_ = 0;
  bool snapshotValid_ = false;
  std::u16string snapText_;
  int snapStart_ = 0, snapEnd_ = 0;
  bool tabPending_ = false;
  std::uint32_t tabTime_ = 0;
  bool blinkOn_ = false;
  std::uint32_t blinkSince_ = 0;
  plat::Rect candidate_{-1, -1, 0, 0};
  std::uint64_t revision_ = 1;
  TChatLineHistory history_;
};

}  // namespace client
