/*
 * Paints labels, panels, icon cells and the picture progress bar onto the form's surface. Each
 * AdxPaint stops if the control cannot paint, then layers its background, content and text in that
 * order, so later steps cover earlier ones. Pictures go through two shared helpers: one composes
 * fill and picture in a scratch image, the other copies pixels and skips the transparent colour.
 */
#include "client/ui/A2Label.h"

#include <algorithm>

namespace client {

void DrawControlPicture(TA2Image& aSurface, const TRect& aRect, const TA2Image* aPicture,
                        std::uint16_t aFill) {
  const int w = aRect.Right - aRect.Left, h = aRect.Bottom - aRect.Top;
  if (w <= 0 || h <= 0) return;
  TA2Image work(w, h);
  work.Clear(aFill);
  // Composed off screen so the picture is cut to the rectangle. Callers with only a colour set
  // pass a null picture.
  work.DrawImage(aPicture, 0, 0, false);
  DrawImagePart(aSurface, work, aRect.Left, aRect.Top, w, h, true);
}

void DrawImagePart(TA2Image& aTarget, const TA2Image& aImage, int x, int y, int aWidth, int aHeight,
                   bool aTransparent) {
  // Never reads past the image, so asking for more than it holds copies just what is there.
  const int w = std::min(aWidth, aImage.Width()), h = std::min(aHeight, aImage.Height());
  for (int j = 0; j < h; ++j) {
    if (y + j < 0 || y + j >= aTarget.Height()) continue;
    for (int i = 0; i < w; ++i) {
      const std::uint16_t v = aImage.Pixel(i, j);
      if (aTransparent && v == aImage.TransparentColor) continue;
      aTarget.SetPixel(x + i, y + j, v);
    }
  }
}

int AlignedTextLeft(TAlignment aAlignment, int aWidth, int aTextWidth) {
  switch (aAlignment) {
    case TAlignment::taLeftJustify:
      return 0;
    case TAlignment::taCenter:
      // 40 in a box of 100 starts at 30; text wider than the box starts at 0 and runs over the
      // right edge.
      return aTextWidth <= aWidth ? (aWidth - aTextWidth) / 2 : 0;
    case TAlignment::taRightJustify:
      return aTextWidth <= aWidth ? aWidth - aTextWidth : aTextWidth - aWidth;
  }
  return 0;
}

void TA2Label::SetCaption(const std::string& aCaption) {
  caption_ = aCaption;
  Repaint();
}

void TA2Label::SetWideCaption(const std::u16string& aCaption) {
  WideCaption = aCaption;
  Repaint();
}

// A wide caption hides the plain one for as long as it is not empty.
void TA2Label::PaintCaption(TA2Image& aSurface, std::uint16_t aColor) {
  const plat::Point p = SurfaceOrigin();
  if (!WideCaption.empty()) {
    const int x = AlignedTextLeft(Alignment, Width, WTextWidth(WideCaption));
    WTextOut(aSurface, p.x + x, p.y, aColor, WideCaption);
  } else if (!caption_.empty()) {
    const int x = AlignedTextLeft(Alignment, Width, ATextWidth(caption_));
    ATextOut(aSurface, p.x + x, p.y, aColor, caption_);
  }
}

void TA2Label::PaintHint() {
  if (MouseInside() && !Hint.empty()) {
    const plat::Point p = SurfaceOrigin();
    ADXForm->SetHintText(p.x, p.y, Hint);
  }
}

void TA2Label::AdxPaint() {
  if (!CanPaint()) return;
  TA2Image& s = *Surface();
  if (picture_ || Color != 0)
    DrawControlPicture(s, SurfaceRect(), picture_.get(), CompositePaintOnly ? 0 : Color);
  // With CompositePaintOnly the fill above is 0, so Color is not shown but the caption still is.
  PaintCaption(s, FontColor);
  PaintHint();
}

void TA2Panel::AdxPaint() {
  if (!CanPaint() || TransParent) return;
  TA2Image& s = *Surface();
  if (picture_ || Color != 0) DrawControlPicture(s, SurfaceRect(), picture_.get(), Color);
  const plat::Point p = SurfaceOrigin();
  ATextOut(s, p.x, p.y, MakeRGB555(31, 31, 31), Caption);
}

void TA2ILabel::SetImage(const TA2Image* aImage) {
  if (!aImage) {
    icon_.reset();
    return;
  }
  icon_ = std::make_unique<TA2Image>();
  icon_->Assign(*aImage);
  // Sized from the control as it is now; after a resize the old size stays until the next
  // SetImage.
  composition_ = std::make_unique<TA2Image>(std::max(Width, 1), std::max(Height, 1));
}

// Redrawn on each call, so new colours and dye need no dirty flag. A 32 wide icon in a 40 wide
// cell sits at 4; a 48 wide one starts at -4 and loses both edges equally.
const TA2Image* TA2ILabel::Composition() {
  if (!icon_ || !composition_) return nullptr;
  composition_->Clear(backColor_);
  composition_->DrawImageDyed(icon_.get(), (Width - icon_->Width()) / 2, (Height - icon_->Height()) / 2,
                              DyeColor, DyeBright);
  return composition_.get();
}

void TA2ILabel::AdxPaint() {
  if (!CanPaint()) return;
  TA2Image& s = *Surface();
  const plat::Point p = SurfaceOrigin();
  if (picture_) s.DrawImage(picture_.get(), p.x, p.y, Transparent);
  // A draw handler replaces the composed icon; the picture below and the caption above are drawn
  // either way.
  if (OnAdxDraw)
    OnAdxDraw(*this, s, SurfaceRect());
  else if (const TA2Image* comp = Composition())
    DrawImagePart(s, *comp, p.x, p.y, Width, Height, true);
  ATextOut(s, p.x, p.y, MakeRGB555(31, 31, 31), Caption);
  if (GameHint && MouseInside() && !Hint.empty()) ADXForm->SetHintText(p.x, p.y, Hint);
}

void TA2ProgressBar::AdxPaint() {
  if (!CanPaint() || !picture_) return;
  // An empty range shows nothing rather than dividing by zero.
  if (MaxValue <= 0) return;
  // Value 30 of 120 on a width of 100 gives 25. The picture is cut at that width, not squeezed;
  // the product is 64-bit, and the clamp covers values outside the range.
  const int w = std::clamp(static_cast<int>(static_cast<long long>(Value) * Width / MaxValue), 0, Width);
  TRect r = SurfaceRect();
  r.Right = r.Left + w;
  DrawControlPicture(*Surface(), r, picture_.get(), CompositePaintOnly ? 0 : Color);
}

}  // namespace client
