/*
 * Keeps a list of text and pointer pairs, scrolls it by whole rows and paints it with its own
 * scroll bar. The first visible row, top_, is the shared state: wheel, bar buttons and keyboard
 * change it through SetTopIndex, which clamps it, while dragging the thumb computes it from the
 * mouse position. ButtonHeight, ThumbHeight and ThumbTop give the bar's geometry to both mouse
 * handling and painting, so clicks match what is drawn. A press on the bar is remembered in press_
 * until the left button is released.
 */
#include "client/ui/A2ListBox.h"

#include <algorithm>
#include <cstdlib>

#include "client/ui/A2Label.h"

namespace client {

namespace {

constexpr std::uint16_t kFace = MakeRGB555(24, 24, 24);
constexpr std::uint16_t kTrack = MakeRGB555(28, 28, 28);
constexpr std::uint16_t kBlack = MakeRGB555(1, 1, 1);

}  // namespace

void DrawClassicFrame(TA2Image& img, const TRect& r, bool aSunken) {
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  if (w < 2 || h < 2) return;
  // The bottom and right lines are drawn last, so the two corners they share with the top and left
  // lines take their colour.
  const std::uint16_t tl = aSunken ? MakeRGB555(16, 16, 16) : MakeRGB555(31, 31, 31);
  const std::uint16_t br = aSunken ? MakeRGB555(31, 31, 31) : MakeRGB555(8, 8, 8);
  DrawHLine(img, r.Left, r.Top, tl, w);
  DrawVLine(img, r.Left, r.Top, tl, h);
  DrawHLine(img, r.Left, r.Bottom - 1, br, w);
  DrawVLine(img, r.Right - 1, r.Top, br, h);
}

void DrawArrow(TA2Image& img, const TRect& r, bool aUp, std::uint16_t aColor) {
  const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  // A 16 by 16 box gives half = 4: rows 1, 3, 5 and 7 pixels wide, with the tip at y 6 for up and
  // y 10 for down.
  const int half = std::max(1, std::min(r.Right - r.Left, r.Bottom - r.Top) / 4);
  for (int i = 0; i < half; ++i) {
    const int y = aUp ? cy - half / 2 + i : cy + half / 2 - i;
    DrawHLine(img, cx - i, y, aColor, 2 * i + 1);
  }
}

// The list stores the pointer as given and never frees it. The selection and the scroll position
// stay as they are.
int TA2ListBox::AddObject(const std::string& aText, void* aObject) {
  items_.emplace_back(aText, aObject);
  Repaint();
  return Count() - 1;
}

std::string TA2ListBox::GetItem(int aIndex) const {
  return aIndex >= 0 && aIndex < Count() ? items_[aIndex].first : std::string();
}

void TA2ListBox::SetItem(int aIndex, const std::string& aText) {
  if (aIndex < 0 || aIndex >= Count()) return;
  items_[aIndex].first = aText;
  Repaint();
}

void* TA2ListBox::GetObject(int aIndex) const {
  return aIndex >= 0 && aIndex < Count() ? items_[aIndex].second : nullptr;
}

void TA2ListBox::Delete(int aIndex) {
  if (aIndex < 0 || aIndex >= Count()) return;
  items_.erase(items_.begin() + aIndex);
  // Removing the last item while it is selected selects the new last one; an emptied list gives
  // -1, no selection. SetTopIndex then pulls top_ back if the list no longer reaches that far, and
  // repaints.
  if (ItemIndex >= Count()) ItemIndex = Count() - 1;
  SetTopIndex(top_);
}

int TA2ListBox::IndexOfObject(const void* aObject) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[i].second == aObject) return i;
  return -1;
}

void TA2ListBox::DeleteSelected() {
  if (ItemIndex != -1) Delete(ItemIndex);
}

void TA2ListBox::Clear() {
  items_.clear();
  ItemIndex = -1;
  top_ = 0;
  Repaint();
}

void TA2ListBox::SetUpButtonImages(const TA2Image* aNormal, const TA2Image* aPressed) {
  upN_ = aNormal;
  upP_ = aPressed;
}
void TA2ListBox::SetDownButtonImages(const TA2Image* aNormal, const TA2Image* aPressed) {
  downN_ = aNormal;
  downP_ = aPressed;
}
void TA2ListBox::SetThumbImages(const TA2Image* aNormal, const TA2Image* aPressed) {
  thumbN_ = aNormal;
  thumbP_ = aPressed;
}

int TA2ListBox::PageSize() const {
  // Whole rows only: height 200, margin 3 and item height 12 give 194 / 12 = 16. The result is at
  // least 1, so callers can page by it even in a tiny list.
  return ItemHeight > 0 ? std::max(1, (Height - 2 * ItemMerginY) / ItemHeight) : 1;
}

bool TA2ListBox::ScrollBarVisible() const {
  if (!ScrollBarView) return false;
  if (AutoHideScrollBar) return !Fits();
  return true;
}

// The size is taken from the pressed images, the up button's first, and applies to both buttons.
// Without them, or in the Windows style, it is 16.
int TA2ListBox::ButtonHeight() const {
  const TA2Image* skin = upP_ ? upP_ : downP_;
  return skin && !WindowsScrollBar ? skin->Height() : 16;
}

int TA2ListBox::ScrollBarWidth() const {
  const TA2Image* skin = upP_ ? upP_ : downP_;
  return skin && !WindowsScrollBar ? skin->Width() : 16;
}

int TA2ListBox::ThumbHeight() const {
  const int b = ButtonHeight();
  if (WindowsScrollBar) {
    const int track = Height - 2 * b;
    if (Fits() || Count() == 0) return std::max(track, 0);
    // The thumb's share of the track equals the visible share of the items: 16 of 32 rows on a
    // 168-pixel track give 84. In long lists it stops shrinking at 8 pixels, so it can still be
    // grabbed.
    return std::clamp(PageSize() * track / Count(), std::min(8, track), std::max(track, 0));
  }
  return thumbP_ ? thumbP_->Height() : 16;
}

int TA2ListBox::ThumbTop() const {
  if (dragThumb_ >= 0) return dragThumb_;
  const int b = ButtonHeight();
  if (Fits()) return b;
  // With height 200, buttons and thumb of 16 pixels, 32 items and 16 visible, top_ 8 gives 16 + 8
  // * 152 / 16 = 92. The Fits test above keeps the divisor above zero.
  return b + top_ * (Height - 2 * b - ThumbHeight()) / (Count() - PageSize());
}

TDrawScrollState TA2ListBox::ScrollState() const {
  switch (press_) {
    case Press::Up:
      return TDrawScrollState::TSS_TopClick;
    case Press::Down:
      return TDrawScrollState::TSS_BottomClick;
    case Press::Thumb:
      return TDrawScrollState::TSS_TrackClick;
    case Press::None:
      break;
  }
  return TDrawScrollState::TSS_None;
}

void TA2ListBox::SetTopIndex(int aIndex) {
  // The upper bound keeps the last page full: 32 items at 16 a page allow 0 to 16.
  top_ = Fits() ? 0 : std::clamp(aIndex, 0, Count() - PageSize());
  Repaint();
}

void TA2ListBox::ScrollUp(int n) { SetTopIndex(top_ - n); }
void TA2ListBox::ScrollDown(int n) { SetTopIndex(top_ + n); }

bool TA2ListBox::InItemArea(int x, int y) const {
  const int right = ScrollBarVisible() ? Width - ScrollBarWidth() : Width - ItemMerginX;
  return x > ItemMerginX && x < right && y > ItemMerginY && y < Height - ItemMerginY;
}

void TA2ListBox::MoveSelection(int aIndex) {
  if (Count() == 0) return;
  const int i = std::clamp(aIndex, 0, Count() - 1);
  const bool changed = i != ItemIndex;
  ItemIndex = i;
  // Scrolls just far enough to show the row: with 16 rows from top_ 0, item 20 makes top_ 5.
  // OnClick follows only if the selection changed, after the scrolling is done.
  if (i < top_) SetTopIndex(i);
  if (i >= top_ + PageSize()) SetTopIndex(i - PageSize() + 1);
  Repaint();
  if (changed && OnClick) OnClick(*this);
}

void TA2ListBox::MouseDown(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, int aClicks) {
  if (aButton == plat::MouseButton::Left) {
    if (InItemArea(x, y)) {
      const int index = ItemHeight > 0 ? (y - ItemMerginY) / ItemHeight + top_ : top_;
      ItemIndex = index;
      Repaint();
      // A double click counts only on an existing item.
      if (aClicks >= 2 && index >= Count()) aClicks = 1;
      TA2Control::MouseDown(aButton, aMods, x, y, aClicks);
      return;
    }
    if (ScrollBarVisible() && x >= Width - ScrollBarWidth()) {
      // The geometry is read before scrolling, so the press is judged against the bar as it stood.
      const int b = ButtonHeight(), thumb = ThumbTop(), h = ThumbHeight();
      if (y < b) {
        press_ = Press::Up;
        ScrollUp(1);
      } else if (y >= Height - b) {
        press_ = Press::Down;
        ScrollDown(1);
      } else if (y >= thumb && y < thumb + h) {
        press_ = Press::Thumb;
        grab_ = y - thumb;
      } else if (WindowsScrollBar) {
        y < thumb ? ScrollUp(PageSize()) : ScrollDown(PageSize());
      }
      if (Fits()) SetTopIndex(0);
      Repaint();
      return;
    }
  }
  TA2Control::MouseDown(aButton, aMods, x, y, aClicks < 2 ? aClicks : 1);
}

void TA2ListBox::MouseMove(std::uint8_t aMods, int x, int y, bool aCaptured) {
  if (press_ == Press::Thumb && aCaptured) {
    const int b = ButtonHeight(), h = ThumbHeight();
    const int thumb = std::clamp(y - grab_, b, std::max(b, Height - h - b));
    dragThumb_ = thumb;
    // The row is found by reversing ThumbTop: a thumb at 92 with a span of 152 and 16 rows to
    // scroll gives 76 * 16 / 152 = row 8.
    const int span = Height - 2 * b - h;
    if (Count() - 1 > PageSize() && span > 0) top_ = (thumb - b) * (Count() - PageSize()) / span;
    Repaint();
  }
  TA2Control::MouseMove(aMods, x, y, aCaptured);
}

void TA2ListBox::MouseUp(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, bool aInside) {
  if (aButton == plat::MouseButton::Left) {
    press_ = Press::None;
    // Ends the drag's pixel position, so ThumbTop works from top_ again and the thumb settles on
    // its row.
    dragThumb_ = -1;
    Repaint();
  }
  TA2Control::MouseUp(aButton, aMods, x, y, aInside);
}

void TA2ListBox::MouseWheel(int aDelta, std::uint8_t) {
  if (Fits() || aDelta == 0) return;
  // A delta smaller than 120 still counts as one notch; 240 scrolls six rows.
  const int notches = std::max(1, std::abs(aDelta) / 120);
  aDelta > 0 ? ScrollUp(3 * notches) : ScrollDown(3 * notches);
}

void TA2ListBox::KeyDown(std::uint16_t& aKey, std::uint8_t aMods) {
  // aKey is a reference, so the switch acts on whatever value the base call leaves in it.
  TA2Control::KeyDown(aKey, aMods);
  const int from = ItemIndex < 0 ? 0 : ItemIndex;
  switch (aKey) {
    case plat::vk::Prior:
      MoveSelection(from - PageSize());
      break;
    case plat::vk::Home:
      MoveSelection(0);
      break;
    case plat::vk::Next:
      MoveSelection(from + PageSize());
      break;
    case plat::vk::End:
      MoveSelection(Count() - 1);
      break;
    case plat::vk::Left:
    case plat::vk::Up:
      MoveSelection(ItemIndex < 0 ? 0 : from - 1);
      break;
    case plat::vk::Right:
    case plat::vk::Down:
      MoveSelection(ItemIndex < 0 ? 0 : from + 1);
      break;
    default:
      break;
  }
}

void TA2ListBox::PaintScrollBar(TA2Image& s, const plat::Point& o) {
  const int sw = ScrollBarWidth(), b = ButtonHeight(), x = o.x + Width - sw;
  const int thumb = ThumbTop(), h = ThumbHeight();
  const TRect bar{x, o.y, x + sw, o.y + Height};
  const bool skinned = upN_ || downN_ || thumbN_ || track_;
  if (skinned) {
    // The track is tiled first, since its last tile can run past the lower button's top; the
    // buttons and thumb are drawn over it. Without the height test the loop could stand still.
    if (track_ && track_->Height() > 0)
      for (int y = b; y < Height - b; y += track_->Height()) s.DrawImage(track_, x, o.y + y, true);
    s.DrawImage(press_ == Press::Up && upP_ ? upP_ : upN_, x, o.y, true);
    s.DrawImage(press_ == Press::Down && downP_ ? downP_ : downN_, x, o.y + Height - b, true);
    s.DrawImage(press_ == Press::Thumb && thumbP_ ? thumbP_ : thumbN_, x, o.y + thumb, true);
  } else {
    s.FillRect(bar, kTrack);
    const TRect up{x, o.y, x + sw, o.y + b}, down{x, o.y + Height - b, x + sw, o.y + Height};
    const TRect th{x, o.y + thumb, x + sw, o.y + thumb + h};
    for (const TRect& r : {up, down, th}) s.FillRect(r, kFace);
    DrawClassicFrame(s, up, press_ == Press::Up);
    DrawClassicFrame(s, down, press_ == Press::Down);
    DrawClassicFrame(s, th, false);
    DrawArrow(s, up, true, kBlack);
    DrawArrow(s, down, false, kBlack);
  }
  if (OnAdxScrollDraw) OnAdxScrollDraw(s, bar, ScrollState());
}

void TA2ListBox::AdxPaint() {
  if (!CanPaint()) return;
  TA2Image& s = *Surface();
  const plat::Point o = SurfaceOrigin();
  if (back_) {
    s.DrawImage(back_, o.x, o.y, true);
  } else if (UseDefSkin) {
    s.FillRect({o.x - 2, o.y - 2, o.x + Width + 2, o.y + Height + 2}, MakeRGB555(16, 16, 16));
    s.FillRect({o.x - 1, o.y - 1, o.x + Width + 1, o.y + Height + 1}, kBlack);
  }
  const bool bar = ScrollBarVisible();
  const int itemW = bar ? Width - ScrollBarWidth() - ItemMerginX : Width - 2 * ItemMerginX;
  if (itemW > 0 && ItemHeight > 0) {
    TA2Image item(itemW, ItemHeight);
    for (int row = 0; row < PageSize() && top_ + row < Count(); ++row) {
      const int index = top_ + row;
      const bool sel = index == ItemIndex;
      item.Clear(sel && (UseDefSkin || DrawSelBG) ? 506 : 0);
      const std::string& text = items_[index].first;
      // The emphasis copy lies one pixel right and down, and is drawn first so the main text
      // covers it.
      if (FontEmphasis) ATextOut(item, 1, 1, MakeRGB555(1, 1, 1), text);
      const TRect r{ItemMerginX, ItemMerginY + row * ItemHeight, ItemMerginX + itemW,
                    ItemMerginY + (row + 1) * ItemHeight};
      // The handler replaces only the main text: the background and emphasis are already in the
      // row image. The rectangle it gets is relative to the list, not the surface.
      if (OnAdxDrawItem)
        OnAdxDrawItem(item, index, text, r, sel ? TDrawItemState::TIS_Select : TDrawItemState::TIS_None);
      else
        ATextOut(item, 0, 0, static_cast<std::uint16_t>((sel ? FontSelColor : FontColor) & 0xFFFF), text);
      DrawImagePart(s, item, o.x + r.Left, o.y + r.Top, itemW, ItemHeight, true);
    }
  }
  if (bar) PaintScrollBar(s, o);
}

}  // namespace client
