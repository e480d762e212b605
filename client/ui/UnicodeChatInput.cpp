// The field's keyboard, typed text and input-method composition.
#include <algorithm>

#include "client/ui/UnicodeChatField.h"
#include "platform/CodePage.h"
#include "platform/TextBreak.h"

namespace client {

namespace {

// Code points into UTF-16 units: the window counts the composition cursor in characters.
int UnitsOfCodePoints(std::u16string_view s, int aPoints) {
  // For an emoji stored as a pair followed by "a", one character gives 2 units and two give 3. A
  // count beyond the text stops at its end, and a negative one gives 0.
  int units = 0;
  for (int n = 0; n < aPoints && units < static_cast<int>(s.size()); ++n) {
    const bool pair = s[units] >= 0xD800 && s[units] < 0xDC00 && units + 1 < static_cast<int>(s.size());
    units += pair ? 2 : 1;
  }
  return units;
}

}  // namespace

bool TUnicodeChatField::HandleEvent(const plat::Event& aEvent, std::uint32_t aNowMs) {
  switch (aEvent.type) {
    case plat::EventType::FocusLost:
      // Window focus loss also discards a running composition, yet the event is reported as
      // unused.
      if (focused_) LoseFocus();
      return false;
    case plat::EventType::KeyDown:
      return focused_ && KeyDown(aEvent, aNowMs);
    case plat::EventType::TextInput:
      if (!focused_) return false;
      TypeText(plat::CodePage::Utf8ToUtf16(aEvent.text).value_or(std::u16string()));
      return true;
    case plat::EventType::TextEditing:
      if (!focused_) return false;
      Compose(aEvent);
      return true;
    default:
      return false;
  }
}

bool TUnicodeChatField::KeyDown(const plat::Event& aEvent, std::uint32_t aNowMs) {
  const bool ctrl = aEvent.mods & plat::kModCtrl, alt = aEvent.mods & plat::kModAlt,
             shift = aEvent.mods & plat::kModShift;
  // Called before the composition check, so the owner hears of modifier changes even while the
  // input method has the keys.
  if (cb_.OnShiftState) cb_.OnShiftState(ctrl, alt, shift);
  // The input method owns the keys while it composes (Enter confirms there, Esc cancels).
  if (composing_) return true;
  const std::uint16_t key = aEvent.vk;
  // Any other key between two Tabs breaks the pair.
  if (key != plat::vk::Tab) tabPending_ = false;
  // A held Tab repeats quickly and would otherwise pass for a double press.
  if (key == plat::vk::Tab && aEvent.repeat) return true;
  RestartBlink();
  // The owner comes before all built-in keys and can replace any of them; the chat box ends on
  // Enter this way.
  if (cb_.OnHotKey && cb_.OnHotKey(key, ctrl, alt, shift)) return true;
  if ((key == plat::vk::Back || key == plat::vk::Delete) && !ctrl && !shift) {
    DeleteAtCaret(key == plat::vk::Back);
    return true;
  }
  if (key == plat::vk::Return) {
    // Repeats are swallowed so that holding Enter can't send a second line.
    if (aEvent.repeat || text_.empty()) return true;
    // A copy, so the history gets the line as it was submitted even if the callback changes the
    // field.
    const std::u16string line = text_;
    if (cb_.OnSubmit && cb_.OnSubmit(line)) {
      history_.Add(line);
      SetText(u"");
    }
    return true;
  }
  if (key == plat::vk::Escape) {
    SetText(u"");
    return true;
  }
  if (key == plat::vk::Tab) {
    HandleTab(aNowMs);
    return true;
  }
  return EditKey(key, ctrl, shift);
}

// Caret moves and the editing shortcuts a plain edit control gives.
bool TUnicodeChatField::EditKey(std::uint16_t aKey, bool aCtrl, bool aShift) {
  const int n = static_cast<int>(text_.size());
  // Ctrl combinations not listed here fall through to the plain keys, so Ctrl+Left moves like
  // Left.
  if (aCtrl) {
    switch (aKey) {
      case 'A':
        SelectAll();
        return true;
      case 'C':
        CopySelection();
        return true;
      case 'X':
        CutSelection();
        return true;
      case 'V':
        PasteFirstLine();
        return true;
      case 'Z':
        UndoEdit();
        return true;
      case plat::vk::Up:
        ShowEntry(history_.Older());
        return true;
      case plat::vk::Down:
        ShowEntry(history_.Newer());
        return true;
      default:
        break;
    }
  }
  switch (aKey) {
    case plat::vk::Left:
      // Without Shift a selection collapses instead of moving on: with units 2 to 5 selected, Left
      // goes to 2 and Right to 5.
      MoveCaret(!aShift && SelStart() != SelEnd() ? SelStart()
                                                  : static_cast<int>(plat::PrevGrapheme(text_, caret_)),
                aShift);
      return true;
    case plat::vk::Right:
      MoveCaret(
          !aShift && SelStart() != SelEnd() ? SelEnd() : static_cast<int>(plat::NextGrapheme(text_, caret_)),
          aShift);
      return true;
    case plat::vk::Home:
      MoveCaret(0, aShift);
      return true;
    case plat::vk::End:
      MoveCaret(n, aShift);
      return true;
    default:
      return false;
  }
}

void TUnicodeChatField::MoveCaret(int aPos, bool aExtend) {
  caret_ = std::clamp(aPos, 0, static_cast<int>(text_.size()));
  // Leaving the anchor behind is what extends the selection.
  if (!aExtend) anchor_ = caret_;
  Changed();
}

void TUnicodeChatField::ShowEntry(const std::optional<std::u16string>& aEntry) {
  // No entry empties the field. As this goes through SetText, browsing also drops the undo step
  // and an unsent draft.
  SetText(aEntry.value_or(std::u16string()));
}

void TUnicodeChatField::TypeText(std::u16string_view aText) {
  const bool wasComposing = composing_;
  // The composition never touched text_ or the selection, so once it ends InsertText replaces the
  // very selection it was standing in for.
  if (composing_) EndComposition();
  if (aText.empty()) return;
  RestartBlink();
  // Only a slash typed directly is offered to the owner; one confirmed by the input method is
  // ordinary text.
  if (!wasComposing && aText == u"/" && cb_.OnSlash && cb_.OnSlash(u'/')) return;
  InsertText(aText);
}

void TUnicodeChatField::Compose(const plat::Event& aEvent) {
  std::u16string text = plat::CodePage::Utf8ToUtf16(aEvent.text).value_or(std::u16string());
  if (text.empty()) {
    EndComposition();
    return;
  }
  // Only the first event of a composition takes the snapshot; later ones replace composition_ and
  // keep the same insertion range.
  if (!composing_) {
    composing_ = true;
    // Forces the candidate list to be placed again for the new composition.
    candidate_ = {-1, -1, 0, 0};
    snapText_ = text_;
    snapStart_ = SelStart();
    snapEnd_ = SelEnd();
    snapshotValid_ = true;
  }
  composition_ = std::move(text);
  // The event counts characters, while the cursor is kept in code units.
  compCursor_ =
      std::clamp(UnitsOfCodePoints(composition_, aEvent.editStart), 0, static_cast<int>(composition_.size()));
  Changed();
}

void TUnicodeChatField::EndComposition() {
  if (!composing_) return;
  composing_ = false;
  snapshotValid_ = false;
  composition_.clear();
  compCursor_ = 0;
  // Runs after the state is cleared, so the mirror shows the plain text and selection again.
  Changed();
}

}  // namespace client
