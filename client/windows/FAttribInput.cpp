// Clicks, drags and the function keys of the character window.
#include <algorithm>

#include "client/windows/FAttrib.h"
#include "platform/Window.h"

namespace client {

// All labels wired here share pressed_, pressedSlot_, hovered_ and candidate_, so a press on one
// slot replaces what an earlier press left. hovered_ and candidate_ hold entry numbers, with 0 for
// none, and KeyHook reads them later.
void TFrmAttrib::WireSlot(TA2ILabel* aLabel, int aSlot) {
  aLabel->OnClick = [this, aSlot](TA2Control&) { ClickSlot(CM_CLICK, aSlot); };
  aLabel->OnDblClick = [this, aSlot](TA2Control&) { ClickSlot(CM_DBLCLICK, aSlot); };
  // A right click is queued on the press, not on the release. A press with a button other than the
  // left one also clears pressed_, which calls off a drag that was about to start.
  aLabel->OnMouseDown = [this, aSlot](TA2Control&, plat::MouseButton b, std::uint8_t, int, int) {
    if (b == plat::MouseButton::Right) ClickSlot(CM_RIGHTCLICK, aSlot);
    pressed_ = b == plat::MouseButton::Left;
    pressedSlot_ = aSlot;
  };
  aLabel->OnMouseUp = [this](TA2Control&, plat::MouseButton b, std::uint8_t, int, int) {
    if (b == plat::MouseButton::Left) pressed_ = false;
  };
  aLabel->OnMouseMove = [this, aSlot, aLabel](TA2Control&, std::uint8_t, int x, int y) {
    const int number = NumberAt(aSlot);
    const bool inside = x >= 0 && y >= 0 && x < aLabel->Width && y < aLabel->Height;
    if (inside) {
      const bool filled = entries_.Filled(number);
      hovered_ = filled ? number : 0;
      // candidate_ is left alone when the pointer moves on to an empty slot or off the label, so a
      // function key can still bind the last filled entry passed over. PointerAt clears it once
      // the pointer is outside the lower area.
      if (filled) candidate_ = number;
      if (number <= TAttribEntries::kInventorySlots)
        SetCaption(filled ? "<" + std::to_string(ColorToRGB555(entries_.Item(aSlot).Item.textColour)) + ">" +
                                aLabel->Hint
                          : std::string());
      else
        SetCaption(aLabel->Hint);
      return;
    }
    hovered_ = 0;
    // Leaving the label with the button held drags what it holds.
    if (pressed_ && pressedSlot_ == aSlot && entries_.Filled(number)) {
      // Cleared before the drag starts, so further moves outside the label cannot start a second
      // drag from the same press.
      pressed_ = false;
      if (Links.StartDrag) Links.StartDrag(TDragItem{windowType_, 0, 0, 0, aSlot});
    }
  };
  aLabel->OnMouseLeave = [this](TA2Control&) { hovered_ = 0; };
}

// Label slots count from 0 on the shown page, while NumberAt gives the entry number that entries_
// works with. Empty slots stop here, so no request is queued for them.
void TFrmAttrib::ClickSlot(std::uint8_t aCode, int aSlot) {
  if (!entries_.Filled(NumberAt(aSlot))) return;
  // With the NPC trade window open a double click on an item trades it, or does nothing.
  if (aCode == CM_DBLCLICK && page_ == 1 && Links.NpcTradeMode) {
    // An empty mode means no trade is open, and the double click goes on to the queue below. Any
    // mode at all ends the click here, even one that trades nothing.
    if (const std::optional<int> mode = Links.NpcTradeMode()) {
      if ((*mode == 1 || *mode == 4) && Links.DropOnNpcTrade)
        Links.DropOnNpcTrade(TDragItem{1, 0, 0, 0, aSlot});
      return;
    }
  }
  Queue(aCode, windowType_, aSlot);
}

// Takes an entry number, not a slot: inventory entries start at 1 and magic entries at
// kFirstMagicNumber. A magic index is turned back into a page and a slot on it, so index 35 on a
// page whose Base is 30 goes out as slot 5. Numbers outside both ranges are ignored.
void TFrmAttrib::UseEntry(int aNumber) {
  if (aNumber >= 1 && aNumber <= TAttribEntries::kInventorySlots) {
    Queue(CM_DBLCLICK, 1, aNumber - 1);
    return;
  }
  const int index = aNumber - TAttribEntries::kFirstMagicNumber;
  if (index < 0 || index >= TAttribEntries::kMagicEntries) return;
  for (const TAttribPage& p : kAttribPages)
    if (p.Page != 1 && index >= p.Base && index < p.Base + 30) {
      Queue(CM_DBLCLICK, p.WindowType, index - p.Base);
      return;
    }
}

// Holds one request at a time. A second click within the wait replaces the first and restarts the
// wait, so a double click goes out in place of the single click before it. The modifiers are read
// now, not when the request is sent.
void TFrmAttrib::Queue(std::uint8_t aCode, std::uint8_t aWindowType, int aSlot) {
  TClickRequest r;
  r.code = aCode;
  r.windowType = aWindowType;
  r.modifiers = Links.ShiftState ? Links.ShiftState() : 0;
  r.directionOrSlot = static_cast<std::uint16_t>(aSlot);
  pending_ = r;
  pendingAt_ = gameTick_();
}

// Has to be called repeatedly, because nothing else sends the queued click. It does nothing until
// kClickTicks have passed since the last Queue.
void TFrmAttrib::SendPendingClick() {
  if (!pending_ || gameTick_() - pendingAt_ < kClickTicks) return;
  const RequestBytes bytes = pending_->Build();
  // Emptied before sending, so a click queued from inside Send is not wiped out afterwards.
  pending_.reset();
  if (Links.Send) Links.Send(bytes);
}

bool TFrmAttrib::InventoryAccepts(int aKind) {
  static constexpr int kKinds[] = {1, 2, 3, 7, 18, 19, 23, 25, 26, 32};
  return std::find(std::begin(kKinds), std::end(kKinds), aKind) != std::end(kKinds);
}

// The callers check aIndex against their own ranges first, so it fits in 16 bits. The source
// fields are narrowed just as the drag carries them.
void TFrmAttrib::SendDrop(const TDragItem& aDrag, std::uint8_t aDestination, int aIndex) {
  TDropRequest r;
  r.sourceKind = static_cast<std::uint8_t>(aDrag.SourceKind);
  r.destinationKind = aDestination;
  r.sourceId = aDrag.SourceId;
  r.sourceX = static_cast<std::uint16_t>(aDrag.SourceX);
  r.sourceY = static_cast<std::uint16_t>(aDrag.SourceY);
  r.sourceIndex = static_cast<std::uint16_t>(aDrag.SourceIndex);
  r.destinationIndex = static_cast<std::uint16_t>(aIndex);
  if (Links.Send) Links.Send(r.Build());
}

bool TFrmAttrib::DropOnInventory(const TDragItem& aDrag, int aSlot) {
  if (!InventoryAccepts(aDrag.SourceKind) || aSlot < 0 || aSlot >= TAttribEntries::kInventorySlots)
    return false;
  SendDrop(aDrag, 1, aSlot);
  return true;
}

bool TFrmAttrib::DropOnPicture(const TDragItem& aDrag, int aPart) {
  if (aDrag.SourceKind != 1) return false;
  // A part outside 1 to 9 is sent as 0 and the drop still counts: part 4 goes out as 4, part 12 as
  // 0.
  SendDrop(aDrag, 2, aPart >= 1 && aPart <= 9 ? aPart : 0);
  return true;
}

bool TFrmAttrib::DropOnMagic(const TDragItem& aDrag, int aSlot) {
  const TAttribPage* p = ShownPage();
  // The drag's kind has to equal the shown page's window type, so a magic can only be moved within
  // its own page.
  if (!p || p->Page == 1 || aDrag.SourceKind != p->WindowType || aSlot < 0 || aSlot >= p->Slots) return false;
  SendDrop(aDrag, p->WindowType, aSlot);
  return true;
}

// The first showing control under the pointer decides: if it refuses the drag the result is false
// and no other control is tried. Hidden labels are skipped through Showing().
bool TFrmAttrib::DropAt(const TDragItem& aDrag, plat::Point aScreen) {
  if (!Visible()) return false;
  // Leaves the pointer's position relative to the control in x and y, which PartAt needs for the
  // picture.
  const auto under = [&](TA2Control& c, int& x, int& y) {
    const plat::Point o = c.SurfaceOrigin();
    x = aScreen.x - kLeft - o.x;
    y = aScreen.y - kTop - o.y;
    return c.Showing() && x >= 0 && y >= 0 && x < c.Width && y < c.Height;
  };
  int x = 0, y = 0;
  if (under(*lbChar_, x, y)) return DropOnPicture(aDrag, picture_.PartAt(x, y));
  for (int i = 0; i < 30; ++i) {
    if (under(*items_[i], x, y)) return DropOnInventory(aDrag, i);
    if (under(*magics_[i], x, y)) return DropOnMagic(aDrag, i);
    if (i < 25 && under(*best_[i], x, y)) return DropOnMagic(aDrag, i);
  }
  return false;
}

// The right and bottom edges are outside: 180 columns and 219 rows, from 144 to 362 below kTop.
bool TFrmAttrib::InLowerArea(plat::Point aScreen) const {
  return aScreen.x >= kLeft && aScreen.x < kLeft + 180 && aScreen.y >= kTop + 144 && aScreen.y < kTop + 363;
}

void TFrmAttrib::PointerAt(plat::Point aScreen) {
  if (!InLowerArea(aScreen)) candidate_ = 0;
  // Off the window no label hears the pointer leave.
  if (!Bounds().Contains(aScreen)) hovered_ = 0;
}

// Binds F5 to F12 to the entry under the pointer, or else to the last filled one passed over. Tab
// is handed to the bottom bar and reported as unused here.
bool TFrmAttrib::KeyHook(std::uint16_t& aKey, std::uint8_t aMods, plat::Point aScreen) {
  if (aKey == plat::vk::Tab) {
    if (Links.BottomVisible && Links.BottomVisible() && Links.BottomKey) Links.BottomKey(aKey, aMods);
    return false;
  }
  PointerAt(aScreen);
  if (aKey < plat::vk::F1 + 4 || aKey > plat::vk::F12 || !Visible()) return false;
  // F5 gives key slot 0 and F12 gives 7; F7, for instance, is F1 + 6 and so slot 2.
  const int keySlot = aKey - (plat::vk::F1 + 4);
  const bool onEntry = hovered_ != 0 && entries_.Filled(hovered_);
  const int number = onEntry ? hovered_ : candidate_;
  if (number == 0 || !entries_.Filled(number) || (!onEntry && !InLowerArea(aScreen))) return false;
  // Read before Bind overwrites it, because the entry that loses the key has to be repainted as
  // well.
  const int previous = entries_.Binding(keySlot);
  entries_.Bind(keySlot, static_cast<std::uint8_t>(number));
  PaintEntry(previous);
  PaintEntry(number);
  if (Links.Send)
    Links.Send(TCmKeyBind{static_cast<std::uint8_t>(keySlot), static_cast<std::uint8_t>(number)}.Build());
  // The key is used up only when the pointer is on the entry itself. A binding made through
  // candidate_ leaves aKey as it was, so the caller can still act on it.
  if (!onEntry) return false;
  aKey = 0;
  return true;
}

}  // namespace client
