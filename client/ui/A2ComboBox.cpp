/*
 * Runs a drop-down box and the popup list it opens. The box owns the list: SetDroppedDown creates
 * it and hands it to the form host, and closing comes back through Dismissed to ListClosed, which
 * takes the list out of the box but keeps the object alive for handlers still running. Inside the
 * list, hover_ is a tentative row and top_ the first visible one; a choice reaches the box only
 * through Choose, which reports changes by OnChange. The list can be drawn straight onto the
 * surface or posted as a scaled layer, whose scroll bar then works in window pixels.
 */
#include "client/ui/A2ComboBox.h"

#include <algorithm>

#include "client/ui/A2Label.h"
#include "client/ui/A2ListBox.h"
#include "client/ui/ComboListBar.h"
#include "client/ui/FullscreenView.h"
#include "client/ui/GameDisplayText.h"
#include "client/ui/ScaledImage.h"
#include "client/ui/SupersampledText.h"
#include "platform/CodePage.h"

namespace client {

namespace {

constexpr std::uint16_t kWindow = MakeRGB555(31, 31, 31);
constexpr std::uint16_t kHighlight = MakeRGB555(0, 4, 13);
constexpr std::uint16_t kText = MakeRGB555(1, 1, 1);
constexpr int kFrame = 1;
constexpr int kBarWidth = 16;

}  // namespace

std::u16string ShortenToFit(std::u16string_view aText, int aWidth) {
  // Text that already fits is returned whole, so "..." appears only when something was cut.
  if (WTextWidth(aText) <= aWidth) return std::u16string(aText);
  std::u16string t(aText);
  while (!t.empty() && WTextWidth(t + u"...") > aWidth) t.pop_back();
  // The loop removes one UTF-16 unit at a time and may stop between the halves of a surrogate
  // pair; the leftover high half would not be a valid character.
  if (!t.empty() && t.back() >= 0xD800 && t.back() <= 0xDBFF) t.pop_back();
  // When not even "..." fits, t is empty by now and the result is an empty string.
  return WTextWidth(t + u"...") <= aWidth ? t + u"..." : t;
}

std::string ShortenGameTextToFit(std::string_view aText, int aWidth) {
  if (ATextWidth(aText) <= aWidth) return std::string(aText);
  std::string t(aText);
  while (!t.empty() && ATextWidth(t + "...") > aWidth) t.resize(LastCharStart(t));
  return ATextWidth(t + "...") <= aWidth ? t + "..." : t;
}

// The open list of a combo box.
// Shown at a view's scale, its scroll bar is drawn and hit at the window's resolution: the bar
// takes the window's mouse events over it, everything else comes through the picture.
class TA2ComboList final : public TA2Popup, public TScaledPopup, public TWindowMouseTarget {
 public:
  explicit TA2ComboList(TA2ComboBox& aBox) : box_(aBox) {
    // Place sets rows_, which the lines below need. With 20 items and 8 rows, selected item 10
    // opens as the top row, while item 15 gives min(15, 12) = 12, the last full page.
    Place();
    hover_ = box_.ItemIndex;
    if (hover_ >= rows_) top_ = std::min(hover_, Count() - rows_);
  }
  // The view may still hold this object as its mouse target, so the pointer is taken back before
  // the list goes away.
  ~TA2ComboList() override { ReleaseView(); }

  TRect Bounds() const override { return bounds_; }
  int Count() const { return static_cast<int>(box_.Items.size()); }
  bool HasBar() const { return Count() > rows_; }
  int ItemW() const { return bounds_.Right - bounds_.Left - 2 * kFrame - (HasBar() ? kBarWidth : 0); }
  // The thumb's share of the track equals the visible share of the items, but never under 16
  // pixels: a track of 100 with 8 of 40 items visible gives 20. The inner max avoids a division by
  // zero for an empty list.
  int Thumb() const { return std::max(16, Track() * rows_ / std::max(Count(), 1)); }
  int Track() const { return bounds_.Bottom - bounds_.Top - 2 * kFrame - 2 * 16; }
  // Maps top_ from 0..range onto the track length the thumb leaves free: with track 100, thumb 20
  // and range 32, top_ = 16 gives 16 * 80 / 32 = 40.
  int ThumbTop() const {
    const int range = Count() - rows_;
    return range > 0 ? top_ * (Track() - Thumb()) / range : 0;
  }

  // Works out bounds_ in screen coordinates, which is why the form's position is added to the
  // box's origin. It also settles rows_, so it must run before anything that scrolls or paints.
  void Place() {
    const TA2Form* f = box_.ADXForm;
    const plat::Point o = box_.SurfaceOrigin();
    const int fx = f ? f->Left : 0, fy = f ? f->Top : 0;
    const plat::Point screen = box_.Host() ? box_.Host()->ScreenSize() : plat::Point{640, 480};
    int x = fx + o.x + (box_.DropDownVisualWidth > 0 ? box_.DropDownVisualLeft : 0);
    const int top = fy + o.y + (box_.picture_ ? box_.PictureOffsetY : 0);
    int boxH = box_.Height;
    if (box_.picture_) boxH = box_.picture_->Height();
    if (box_.DropDownVisualHeight > 0) boxH = box_.DropDownVisualHeight;
    const int bottom = top + boxH;
    int w = box_.DropDownVisualWidth > 0
                ? box_.DropDownVisualWidth + std::max(0, box_.DroppedWidth - box_.Width)
                : std::max(box_.Width, box_.DroppedWidth);
    w = std::min(w, screen.x);
    // w was limited to the screen width just before, so the upper limit here cannot fall below 0.
    x = std::clamp(x, 0, screen.x - w);
    const int ih = std::max(box_.ItemHeight, 1);
    // An empty list still gets one blank row, which keeps rows_ at 1 or more for the divisions and
    // paging elsewhere.
    rows_ = std::max(1, std::min(Count(), box_.DropDownCount));
    int h = 2 * kFrame + rows_ * ih;
    const int below = screen.y - bottom, above = top;
    // Opens upwards only if the list does not fit below and there is more room above.
    const bool up = h > below && above > below;
    const int room = up ? above : below;
    // Too tall for the chosen side: keep the whole rows that fit. With room 100 and 16-pixel
    // items, (100 - 2) / 16 = 6 rows and h = 98.
    if (h > room) {
      rows_ = std::max(1, (room - 2 * kFrame) / ih);
      h = 2 * kFrame + rows_ * ih;
    }
    bounds_ = up ? TRect{x, top - h, x + w, top} : TRect{x, bottom, x + w, bottom + h};
  }

  // Integer division rounds towards zero, so a point just above the first row would also give row
  // 0. Callers therefore check y against the frame before they trust the result.
  int RowAt(int y) const { return (y - bounds_.Top - kFrame) / std::max(box_.ItemHeight, 1); }
  bool InBar(int x) const { return HasBar() && x >= bounds_.Right - kFrame - kBarWidth; }
  void Scroll(int aTop) { top_ = std::clamp(aTop, 0, std::max(0, Count() - rows_)); }

  // The list drawn with its top-left at (ox, oy).
  void Render(TA2Image& t, int ox, int oy) {
    const int w = bounds_.Right - bounds_.Left, h = bounds_.Bottom - bounds_.Top;
    // Filling everything dark and then the inside in the window colour leaves the one-pixel
    // border.
    t.FillRect({ox, oy, ox + w, oy + h}, kText);
    t.FillRect({ox + kFrame, oy + kFrame, ox + w - kFrame, oy + h - kFrame}, kWindow);
    const int ih = std::max(box_.ItemHeight, 1), iw = ItemW();
    if (iw > 0) {
      // Each row is drawn into this reused image first, so long text is cut at the row's edge and
      // cannot run into the bar or the next row.
      TA2Image item(iw, ih);
      for (int r = 0; r < rows_ && top_ + r < Count(); ++r) {
        const int index = top_ + r;
        const bool sel = index == hover_;
        item.Clear(sel ? kHighlight : kWindow);
        const std::string& text = box_.DisplayItem(index);
        const std::uint16_t colour = sel ? kWindow : kText;
        if (box_.DrawGameTextList)
          DrawGameItemText(item, box_.DecodeItem(text), colour);
        else
          DrawItemText(item, iw, DecodeLenient(text), colour);
        DrawImagePart(t, item, ox + kFrame, oy + kFrame + r * ih, iw, ih, false);
      }
    }
    if (HasBar()) {
      const int x = ox + w - kFrame - kBarWidth, y0 = oy + kFrame;
      const TRect up{x, y0, x + kBarWidth, y0 + 16},
          down{x, oy + h - kFrame - 16, x + kBarWidth, oy + h - kFrame};
      t.FillRect({x, y0, x + kBarWidth, oy + h - kFrame}, MakeRGB555(28, 28, 28));
      const TRect thumb{x, up.Bottom + ThumbTop(), x + kBarWidth, up.Bottom + ThumbTop() + Thumb()};
      for (const TRect& r : {up, down, thumb}) {
        t.FillRect(r, MakeRGB555(24, 24, 24));
        DrawClassicFrame(t, r, false);
      }
      DrawArrow(t, up, true, kText);
      DrawArrow(t, down, false, kText);
    }
  }

  // An owner-drawn list: the decoded item in the game font, 2 pixels from the left, vertically
  // centred but never above the top.
  static void DrawGameItemText(TA2Image& item, const std::u16string& text, std::uint16_t colour) {
    if (text.empty()) return;
    WTextOut(item, 2, std::max(0, (item.Height() - WTextHeight(text)) / 2), colour, text);
  }

  // A plain list shows the items' bytes as game text in the box's face (another face when that
  // one lacks the first character), 2 pixels from the left, vertically centred, cut with "...".
  void DrawItemText(TA2Image& item, int width, const std::u16string& text, std::uint16_t colour) {
    if (text.empty()) return;
    plat::FontRenderer& fr = plat::SharedFontRenderer();
    TTextCanvas canvas{plat::FontSpec{box_.FontName, 0, 9}};
    SelectFontFor(canvas, text[0]);
    const auto widthOf = [&](std::u16string_view s) { return fr.MeasureText(canvas.Font, s).cx; };
    // The 4 pixels are the left margin of 2 and an equal one on the right.
    const std::u16string shown = EllipsisText(text, width - 4, widthOf);
    // The height comes from a fixed sample, not the item's text, so all rows in one face sit at
    // the same height whether or not they have descenders.
    const int th = fr.MeasureText(canvas.Font, u"Mg").cy;
    DrawFontText(item, 2, std::max(0, (item.Height() - th) / 2), canvas.Font, shown, colour,
                 {0, 0, width, item.Height()}, fr);
  }

  void Paint(TA2Image& t) override { Render(t, bounds_.Left, bounds_.Top); }

  // The items drawn at the picture's size and filtered into the window rectangle; the bar over
  // them drawn at the window's resolution.
  bool PostScaled(TFullscreenView& aView) override {
    const TViewTransform tr = aView.Transform();
    // Both corners are converted and then subtracted, so the rounded edges match the view's own
    // mapping; scaling the width separately could be a pixel off.
    const plat::Point a = tr.SurfaceToView({bounds_.Left, bounds_.Top});
    const plat::Point b = tr.SurfaceToView({bounds_.Right, bounds_.Bottom});
    const plat::Rect dest{a.x, a.y, b.x - a.x, b.y - a.y};
    if (dest.w <= 0 || dest.h <= 0) return false;
    if (HasBar()) {
      // The window pixels whose surface point lies in the list's bar, so that what the bar does
      // not take reaches the items exactly as before.
      const plat::Point p = tr.SurfaceToView({bounds_.Right - kFrame - kBarWidth, bounds_.Top + kFrame});
      const plat::Point q = tr.SurfaceToView({bounds_.Right - kFrame, bounds_.Bottom - kFrame});
      bar_ = TComboListBar({p.x, p.y, q.x - p.x, q.y - p.y}, tr.ScaledValue(16), Count(), rows_);
      // Claims the window's mouse only when nobody holds it. view_ records whether the claim
      // stands; without it the bar drawn by Render stays visible and the surface mouse handlers
      // work it.
      if (aView.MouseTarget() != this && aView.MouseTarget() == nullptr) aView.SetMouseTarget(this);
      view_ = aView.MouseTarget() == this ? &aView : nullptr;
    } else {
      ReleaseView();
    }
    // Packs both values that scrolling and hovering change into one number, so a change of either
    // gives a new revision. The + 1 turns a hover_ of -1 into 0: top_ 3 with hover_ 5 gives 3 in
    // the high half and 6 in the low.
    const std::uint64_t revision =
        static_cast<std::uint64_t>(top_) << 32 | static_cast<std::uint32_t>(hover_ + 1);
    aView.PostLayer(ViewPopupLayer, this, revision, dest, [&] {
      const int w = bounds_.Right - bounds_.Left, h = bounds_.Bottom - bounds_.Top;
      TA2Image img(w, h);
      Render(img, 0, 0);
      std::vector<std::uint32_t> argb = SmoothScale(img, w, h, dest.w, dest.h);
      if (view_) bar_.Paint(argb, dest.w, {dest.x, dest.y}, top_);
      return argb;
    });
    return true;
  }

  // The bar's own clicks, in window pixels: arrows a row, the track a page, the thumb drags.
  bool WindowMouse(const plat::Event& e) override {
    // True means the bar used the event; false lets it go on to the items. Other buttons over the
    // bar are swallowed so that they do not reach the items under it.
    switch (e.type) {
      case plat::EventType::MouseDown: {
        if (e.button != plat::MouseButton::Left)
          return bar_.PartAt({e.x, e.y}, top_) != TComboListBar::Part::None;
        switch (bar_.PartAt({e.x, e.y}, top_)) {
          case TComboListBar::Part::None:
            return false;
          case TComboListBar::Part::Up:
            Scroll(top_ - 1);
            break;
          case TComboListBar::Part::Down:
            Scroll(top_ + 1);
            break;
          case TComboListBar::Part::PageUp:
            Scroll(top_ - rows_);
            break;
          case TComboListBar::Part::PageDown:
            Scroll(top_ + rows_);
            break;
          case TComboListBar::Part::Thumb:
            windowDrag_ = true;
            // Remembers how far below the thumb's top it was gripped, so the thumb does not jump
            // to the pointer on the first move.
            grab_ = e.y - bar_.ThumbTop(top_);
            break;
        }
        return true;
      }
      case plat::EventType::MouseMove:
        if (!windowDrag_) return false;
        Scroll(bar_.TopForThumb(e.y, grab_));
        return true;
      case plat::EventType::MouseUp:
        // The release ends the drag wherever the pointer is, even off the bar.
        if (windowDrag_ && e.button == plat::MouseButton::Left) {
          windowDrag_ = false;
          return true;
        }
        return bar_.PartAt({e.x, e.y}, top_) != TComboListBar::Part::None;
      default:
        return false;
    }
  }
  void ViewGone() override {
    view_ = nullptr;
    windowDrag_ = false;
  }
  // A size change or lost focus ends a drag; the next frame places the bar anew.
  void CancelMouse() override { ReleaseView(); }

  int ItemAt(int x, int y) const {
    if (InBar(x) || x < bounds_.Left + kFrame || x >= bounds_.Right - kFrame || y < bounds_.Top + kFrame ||
        y >= bounds_.Bottom - kFrame)
      return -1;
    const int row = RowAt(y);
    return row >= 0 && row < rows_ && top_ + row < Count() ? top_ + row : -1;
  }

  void MouseDown(plat::MouseButton aButton, int x, int y) override {
    if (aButton != plat::MouseButton::Left) return;
    if (InBar(x)) {
      // rel counts from the inner top edge. The first and last 16 pixels are the arrows; between
      // them, a click above or below the thumb moves a page and one on it starts a drag.
      const int rel = y - bounds_.Top - kFrame;
      if (rel < 16)
        Scroll(top_ - 1);
      else if (rel >= bounds_.Bottom - bounds_.Top - 2 * kFrame - 16)
        Scroll(top_ + 1);
      else if (rel - 16 < ThumbTop())
        Scroll(top_ - rows_);
      else if (rel - 16 >= ThumbTop() + Thumb())
        Scroll(top_ + rows_);
      else {
        dragging_ = true;
        grab_ = rel - 16 - ThumbTop();
      }
      return;
    }
    // Only a release that follows a press inside the list may choose, so letting go of the click
    // that opened it picks nothing.
    pressed_ = true;
  }

  void MouseMove(int x, int y) override {
    if (dragging_) {
      const int span = Track() - Thumb(), range = Count() - rows_;
      const int pos = std::clamp(y - bounds_.Top - kFrame - 16 - grab_, 0, std::max(span, 0));
      // The reverse of ThumbTop: with span 80 and range 32, pos 40 gives row 16. A thumb that
      // fills the track leaves span at 0 and nothing to divide by.
      if (span > 0) Scroll(pos * range / span);
      return;
    }
    if (!InBar(x) && x >= bounds_.Left && x < bounds_.Right && y >= bounds_.Top + kFrame &&
        y < bounds_.Bottom - kFrame) {
      const int row = RowAt(y);
      // Off the rows hover_ keeps its last value, so Return still has a row to choose.
      if (row >= 0 && row < rows_ && top_ + row < Count()) hover_ = top_ + row;
    }
  }

  void MouseUp(plat::MouseButton aButton, int x, int y) override {
    if (aButton != plat::MouseButton::Left) return;
    if (dragging_) {
      dragging_ = false;
      return;
    }
    if (!pressed_) return;
    pressed_ = false;
    if (InBar(x) || y < bounds_.Top + kFrame || y >= bounds_.Bottom - kFrame) return;
    const int row = RowAt(y);
    if (row < 0 || row >= rows_ || top_ + row >= Count()) return;
    // Choose may run an OnChange handler that closes the list, so the box is held in a local
    // reference and no member of the list is read afterwards.
    TA2ComboBox& box = box_;
    box.Choose(top_ + row);
    box.SetDroppedDown(false);  // frees this popup: nothing may follow
  }

  void MouseWheel(int aDelta) override {
    // Adds up small steps until they make a full notch of 120: three deltas of 40 scroll once, by
    // up to 3 rows. The rest stays in wheel_ for the next event.
    wheel_ += aDelta;
    while (wheel_ >= 120) {
      Scroll(top_ - std::min(3, rows_));
      wheel_ -= 120;
    }
    while (wheel_ <= -120) {
      Scroll(top_ + std::min(3, rows_));
      wheel_ += 120;
    }
  }

  bool KeyDown(std::uint16_t aKey, std::uint8_t) override {
    TA2ComboBox& box = box_;
    switch (aKey) {
      case plat::vk::Up:
      case plat::vk::Down: {
        if (Count() == 0) return true;
        // With nothing hovered (-1), either arrow lands on item 0. Only hover_ moves here; the
        // box's selection waits for Return.
        const int next = std::clamp(hover_ + (aKey == plat::vk::Up ? -1 : 1), 0, Count() - 1);
        hover_ = next;
        if (hover_ < top_) Scroll(hover_);
        // Scrolls just far enough to show the row at the bottom: with 8 rows from 0, moving to
        // item 8 sets the top to 1.
        if (hover_ >= top_ + rows_) Scroll(hover_ - rows_ + 1);
        return true;
      }
      case plat::vk::Return:
        if (hover_ >= 0) box.Choose(hover_);
        box.SetDroppedDown(false);
        return true;
      case plat::vk::Escape:
      case plat::vk::F1 + 3:  // F4
        box.SetDroppedDown(false);
        return true;
      default:
        return false;
    }
  }

  void Dismissed() override {
    // The view must be let go first, because ListClosed takes this list away from the box.
    ReleaseView();
    box_.ListClosed();
  }
  const TA2Control* Owner() const override { return &box_; }

  int TopRow() const { return top_; }

 private:
  void ReleaseView() {
    // Clears the target only if it is still this list, so another object's claim is left alone.
    if (view_ && view_->MouseTarget() == this) view_->SetMouseTarget(nullptr);
    view_ = nullptr;
    windowDrag_ = false;
  }

  TFullscreenView* view_ = nullptr;  // where the bar takes the window's mouse
  TComboListBar bar_;
  bool windowDrag_ = false;
  TA2ComboBox& box_;
  TRect bounds_;
  int rows_ = 1;
  int top_ = 0;
  int hover_ = -1;
  int wheel_ = 0;
  // Grip distance for both kinds of drag: window pixels when windowDrag_ is set, surface pixels
  // when dragging_ is.
  int grab_ = 0;
  bool dragging_ = false;
  bool pressed_ = false;
};

TA2ComboBox::TA2ComboBox() {
  TabStop = true;
  Width = 145;
  Height = 21;
}

TA2ComboBox::~TA2ComboBox() {
  DropDownHook = nullptr;  // whoever set it may be going away too
  if (list_ && Host()) Host()->ClosePopup(list_.get());
}

std::string TA2ComboBox::Text() const {
  return ItemIndex >= 0 && ItemIndex < static_cast<int>(Items.size()) ? Items[ItemIndex] : text_;
}

// Selects the first item equal to the text, or none (-1), in which case Text falls back to text_.
// OnChange is not called.
void TA2ComboBox::SetText(const std::string& aText) {
  text_ = aText;
  const auto it = std::find(Items.begin(), Items.end(), aText);
  ItemIndex = it == Items.end() ? -1 : static_cast<int>(it - Items.begin());
  Repaint();
}

void TA2ComboBox::SetItemsList(const std::vector<std::string>& aList) {
  private_ = aList;
  Items = aList;
  ItemIndex = -1;
  Repaint();
}

void TA2ComboBox::SetItemsText(const std::string& aText) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < aText.size()) {
    std::size_t end = aText.find_first_of("\r\n", start);
    if (end == std::string::npos) end = aText.size();
    lines.push_back(aText.substr(start, end - start));
    // "\r\n" counts as one break, while other empty lines are kept: "a\r\n\r\nb" gives "a", "" and
    // "b". A break at the very end adds no extra item.
    if (end < aText.size() && aText[end] == '\r' && end + 1 < aText.size() && aText[end + 1] == '\n') ++end;
    start = end + 1;
  }
  SetItemsList(lines);
}

std::string TA2ComboBox::DisplayItem(int aIndex) const {
  // private_ takes precedence, so entries changed directly in Items are not shown while private_
  // has a string at that index.
  if (aIndex >= 0 && aIndex < static_cast<int>(private_.size())) return private_[aIndex];
  if (aIndex >= 0 && aIndex < static_cast<int>(Items.size())) return Items[aIndex];
  return {};
}

std::u16string TA2ComboBox::DecodeItem(const std::string& aItem) const {
  // The converter wins over the code page, and a code page that cannot decode the bytes strictly
  // falls through to the lenient decoding.
  if (TextConverter) return TextConverter(aItem);
  if (GameTextCodePage != 0) {
    if (auto t = plat::CodePage::DecodeStrict(aItem, static_cast<int>(GameTextCodePage))) return *t;
  }
  return DecodeLenient(aItem);
}

void TA2ComboBox::Choose(int aIndex) {
  // -1 is accepted and clears the selection. OnChange fires last and only for a real change, so
  // handlers see the new ItemIndex.
  if (aIndex < -1 || aIndex >= static_cast<int>(Items.size())) return;
  const bool changed = aIndex != ItemIndex;
  ItemIndex = aIndex;
  Repaint();
  if (changed && OnChange) OnChange(*this);
}

TRect TA2ComboBox::ListBounds() const { return list_ ? list_->Bounds() : TRect{}; }

int TA2ComboBox::ListItemAt(int x, int y) const { return list_ ? list_->ItemAt(x, y) : -1; }

void TA2ComboBox::SetDroppedDown(bool aOpen) {
  if (aOpen == DroppedDown()) return;
  TA2FormHost* h = Host();
  if (aOpen) {
    if (!h) return;
    list_ = std::make_unique<TA2ComboList>(*this);
    h->OpenPopup(list_.get());
    if (DropDownHook) DropDownHook(this);
  } else {
    TA2ComboList* l = list_.get();
    if (h) h->ClosePopup(l);  // calls Dismissed, which frees the list
    // Covers closing without a host; after a normal close list_ is already null and this is
    // skipped.
    if (list_) ListClosed();
  }
}

void TA2ComboBox::ListClosed() {
  if (!list_) return;
  // The popup may be running one of its own handlers: keep it alive until that returns.
  std::unique_ptr<TA2ComboList> closing = std::move(list_);
  // list_ is already empty here, so a hook that looks at the box finds it closed. Storing into
  // closing_ below destroys the list kept from an earlier close.
  if (DropDownHook) DropDownHook(nullptr);
  Repaint();
  closing_ = std::move(closing);
}

void TA2ComboBox::AdxPaint() {
  if (!CanPaint()) return;
  TA2Image& s = *Surface();
  const plat::Point o = SurfaceOrigin();
  int picW = 0;
  if (picture_) {
    picW = picture_->Width();
    s.DrawImage(picture_.get(), o.x + Width - picW, o.y + PictureOffsetY, true);
  }
  const std::string text = ItemIndex >= 0 ? DisplayItem(ItemIndex) : text_;
  const std::uint16_t white = MakeRGB555(31, 31, 31);
  if (TextConverter || GameTextCodePage != 0) {
    // Leaves 2 pixels on each side and the picture's width: 145 - 4 - 16 = 125 for a 16-pixel
    // picture.
    WTextOut(s, o.x + 2, o.y + 2, white, ShortenToFit(DecodeItem(text), Width - 4 - picW));
  } else if (ReserveArrowSpace) {
    ATextOut(s, o.x + 2, o.y + 2, white, ShortenGameTextToFit(text, Width - 4 - std::max(16, picW)));
  } else {
    ATextOut(s, o.x + 2, o.y + 2, white, text);
  }
}

void TA2ComboBox::MouseDown(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, int aClicks) {
  if (aButton == plat::MouseButton::Left) SetDroppedDown(!DroppedDown());
  TA2Control::MouseDown(aButton, aMods, x, y, aClicks);
}

void TA2ComboBox::KeyDown(std::uint16_t& aKey, std::uint8_t aMods) {
  // The base class gets the key first and by reference, so the tests below see any change it makes
  // to it.
  TA2Control::KeyDown(aKey, aMods);
  const int n = static_cast<int>(Items.size());
  // Must come before the plain Down test, or Alt+Down would move the selection instead of opening
  // the list.
  if ((aKey == plat::vk::Down && (aMods & plat::kModAlt)) || aKey == plat::vk::F1 + 3) {
    SetDroppedDown(true);
  } else if (n > 0 && (aKey == plat::vk::Down || aKey == plat::vk::Right)) {
    Choose(std::min(ItemIndex + 1, n - 1));
  } else if (n > 0 && (aKey == plat::vk::Up || aKey == plat::vk::Left)) {
    Choose(std::max(ItemIndex - 1, 0));
  } else if (n > 0 && aKey == plat::vk::Home) {
    Choose(0);
  } else if (n > 0 && aKey == plat::vk::End) {
    Choose(n - 1);
  }
}

void TA2ComboBox::MouseWheel(int aDelta, std::uint8_t) {
  const int n = static_cast<int>(Items.size());
  if (n == 0 || aDelta == 0) return;
  // Moves one item per event whatever the size of the delta, and wheel up goes towards the first
  // item.
  Choose(std::clamp(ItemIndex + (aDelta > 0 ? -1 : 1), 0, n - 1));
}

void TA2ComboBox::DoExit() {
  // Closes the list before the base class handles the loss of focus, so no popup stays open for a
  // box that has lost it.
  SetDroppedDown(false);
  TA2Control::DoExit();
}

}  // namespace client
