// The field drawn like the game's own edit text, scaled to the window with the view.
#include <algorithm>

#include "client/ui/A2Edit.h"
#include "client/ui/FullscreenView.h"
#include "client/ui/ScaledImage.h"
#include "client/ui/UnicodeChatField.h"
#include "platform/TextBreak.h"

namespace client {

namespace {

// The edit's place in the picture: inside its form, which sits at its own place.
TRect PictureRect(const TA2Edit& aEdit) {
  // The edit's rectangle is relative to its form, so the form's position is added; without a form
  // it is used as it is.
  TRect r = aEdit.SurfaceRect();
  if (const TA2Form* f = aEdit.ADXForm)
    r = {r.Left + f->Left, r.Top + f->Top, r.Right + f->Left, r.Bottom + f->Top};
  return r;
}

int XOf(std::u16string_view aShown, int aFirst, int aPos) {
  // Positions scrolled off to the left all land on 0, so a selection starting there is drawn from
  // the field's edge.
  return aPos <= aFirst ? 0 : WTextWidth(aShown.substr(aFirst, aPos - aFirst));
}

}  // namespace

// Works out which text is shown, where it starts and which line it stands on. Drawing, mouse hits
// and the caret rectangle all rely on this one result, so they agree on the scroll position.
TUnicodeChatField::Layout TUnicodeChatField::LayoutFor(int aWidth, int aHeight) const {
  Layout l;
  l.shown = ShownText();
  int caret = caret_;
  if (composing_ && snapshotValid_) {
    // The caret follows the input method's cursor: a composition starting at 3 with its cursor at
    // 2 puts it at 5. With s equal to e no selection band is drawn.
    l.s = l.e = caret = snapStart_ + compCursor_;
    l.compStart = snapStart_;
    l.compEnd = snapStart_ + static_cast<int>(composition_.size());
  } else {
    l.s = SelStart();
    l.e = SelEnd();
  }
  l.first = WSkipToFit(l.shown, caret, aWidth - 4);
  l.lineHeight = LineHeight(aHeight);
  l.lineTop = LineTopOffset(aHeight);
  return l;
}

TA2Image TUnicodeChatField::Render(int aWidth, int aHeight) const {
  // The picture is at least one pixel each way, even for an empty or negative size.
  TA2Image img(std::max(aWidth, 1), std::max(aHeight, 1));
  img.Clear(0);
  const Layout l = LayoutFor(aWidth, aHeight);
  const int xs = XOf(l.shown, l.first, l.s), xe = XOf(l.shown, l.first, l.e);
  // Drawn before the text, which would otherwise be covered by the band.
  if (xs < xe) img.FillRect({xs, l.lineTop, xe, l.lineTop + l.lineHeight}, SelectionColor);
  WTextOut(img, 0, l.lineTop, TextColor, std::u16string_view(l.shown).substr(l.first));
  if (l.compStart >= 0) {
    // The composition is underlined where it stands in the line.
    const int a = XOf(l.shown, l.first, l.compStart), b = XOf(l.shown, l.first, l.compEnd);
    // In a low field the line is pulled up to the last pixel row so that it stays visible.
    img.HLine(a, std::min(aHeight - 1, l.lineTop + l.lineHeight), TextColor, b - a);
  }
  // A selection hides the caret, as does a position beyond the right edge.
  if (blinkOn_ && focused_ && l.s == l.e && xe < aWidth)
    img.VLine(xe, l.lineTop, CaretColor, std::min(l.lineHeight, aHeight - l.lineTop - 1));
  return img;
}

// Whole clusters: a toned or joined emoji is passed at once, at its centre.
int TUnicodeChatField::IndexAt(int aX) const {
  // While composing, the shown text differs from text_, so a pixel can't be turned into a text
  // index.
  if (!edit_ || composing_) return caret_;
  const Layout l = LayoutFor(edit_->Width, edit_->Height);
  const auto bounds = plat::GraphemeBoundaries(text_);
  int passed = 0;
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    if (static_cast<int>(bounds[i]) < l.first) continue;
    const int w = WTextWidth(std::u16string_view(text_).substr(bounds[i], bounds[i + 1] - bounds[i]));
    // The left half of a cluster, centre included, means before it: for a first one 10 pixels
    // wide, x = 5 gives its start and x = 6 the next boundary.
    if (aX <= passed + w / 2) return static_cast<int>(bounds[i]);
    passed += w;
  }
  return static_cast<int>(text_.size());
}

void TUnicodeChatField::MouseDown(int aX, bool aShift, int aClicks) {
  if (!edit_ || composing_) return;
  ShowAndFocus();
  if (aClicks >= 2) {
    dragging_ = false;
    SelectAll();
    return;
  }
  const int c = IndexAt(aX);
  // Shift keeps the start of the old selection: with 2 to 5 selected, a click at 9 selects 2 to 9.
  anchor_ = aShift ? SelStart() : c;
  caret_ = c;
  dragging_ = true;
  Changed();
}

void TUnicodeChatField::MouseMove(int aX) {
  if (!dragging_ || !edit_ || composing_) return;
  int c = IndexAt(aX);
  // Left of the field the caret goes one cluster before the first one shown, so the line scrolls
  // back step by step as moves arrive.
  if (aX <= 0)
    c = static_cast<int>(plat::PrevGrapheme(text_, LayoutFor(edit_->Width, edit_->Height).first));
  else if (aX >= edit_->Width - 1)
    c = static_cast<int>(plat::NextGrapheme(text_, c));
  // Skips the redraw and the owner's callback when the pointer stays on the same position.
  if (c == caret_) return;
  caret_ = c;
  Changed();
}

void TUnicodeChatField::MouseUp(int aX) {
  if (!dragging_) return;
  // Released at an edge: the end reached while dragging stays.
  if (edit_ && aX > 0 && aX < edit_->Width - 1) MouseMove(aX);
  // Cleared last, because MouseMove does nothing once dragging is over.
  dragging_ = false;
}

plat::Rect TUnicodeChatField::CaretWindowRect(const TViewTransform& aTransform) const {
  if (!edit_) return {};
  return CaretRectFor(
      PictureRect(*edit_), [&](plat::Point p) { return aTransform.SurfaceToView(p); },
      aTransform.ScaledValue(1));
}

plat::Rect TUnicodeChatField::CaretRectFor(const TRect& aRect,
                                           const std::function<plat::Point(plat::Point)>& aToWindow,
                                           int aOnePixel) const {
  const TRect& r = aRect;
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  const Layout l = LayoutFor(w, h);
  // Keeps the caret inside the field: in one 432 wide it stands at 431 at most.
  const int xe = std::min(XOf(l.shown, l.first, l.e), std::max(w - 1, 0));
  const plat::Point top = aToWindow({r.Left + xe, r.Top + l.lineTop});
  const int bottom = aToWindow({r.Left, r.Top + l.lineTop + l.lineHeight}).y;
  const int clientBottom = aToWindow({r.Left, r.Bottom}).y;
  // After a visible last character the caret leans one pixel into it, as the system caret does.
  int x = top.x;
  if (l.e == static_cast<int>(l.shown.size()) && l.e > 0) {
    const char16_t last = l.shown[l.e - 1];
    // The full-width space 0x3000 counts as blank like 0x20, so the caret doesn't lean into
    // either.
    if (last > 0x20 && last != 0x3000) --x;
  }
  // The caret ends above the field's last row but keeps one pixel at least: top 40, bottom 60 and
  // field bottom 58 give min(60, 57) - 40 = 17.
  const int height = std::max(1, std::min(bottom, clientBottom - 1) - top.y);
  return {x, top.y, std::max(1, aOnePixel), height};
}

bool TUnicodeChatField::PlaceCandidate(const plat::Rect& aCaret) {
  // An unchanged rectangle isn't sent again, so this may be called every frame.
  if (!focused_ || aCaret == candidate_) return false;
  window_.SetTextInputRect(aCaret);
  candidate_ = aCaret;
  return true;
}

bool TUnicodeChatField::PostScaled(TFullscreenView& aView) {
  if (!edit_ || !shown_) return false;
  const TViewTransform t = aView.Transform();
  // Comes before the rendering check, so the candidate list follows the caret in the native look
  // too.
  PlaceCandidate(CaretWindowRect(t));
  if (!gameRendering_) return false;
  const TRect r = PictureRect(*edit_);
  // Both corners are mapped and subtracted, so the layer's size follows from its mapped edges
  // rather than from a separately scaled width.
  const plat::Point a = t.SurfaceToView({r.Left, r.Top});
  const plat::Point b = t.SurfaceToView({r.Right, r.Bottom});
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  if (w <= 0 || h <= 0 || b.x <= a.x || b.y <= a.y) return false;
  // The revision goes along with the picture, so a change to what Render draws must raise it. The
  // drawing function holds references to locals and must not be kept after this call returns.
  aView.PostLayer(ViewChatFieldLayer, this, revision_, {a.x, a.y, b.x - a.x, b.y - a.y},
                  [&] { return SmoothScale(Render(w, h), w, h, b.x - a.x, b.y - a.y); });
  return true;
}

}  // namespace client
