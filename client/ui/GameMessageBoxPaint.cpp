// Drawing the box: the base picture in 640 x 480 units, its scaled composition with crisp texts,
// and the pixels of the window layer it is shown as.
#include "client/ui/GameMessageBox.h"

#include <algorithm>
#include <cstdlib>

#include "client/ui/A2ListBox.h"

namespace client {

namespace {

constexpr std::uint16_t kWhite = MakeRGB555(31, 31, 31), kBlack = 0;
constexpr std::uint32_t kFaceRgb = 0xF0F0F0;

// Steps both axes together and counts only the x distance, so the end points must lie on a true
// diagonal. Both ends are drawn.
void Line45(TA2Image& img, int x0, int y0, int x1, int y1, std::uint16_t c) {
  const int n = std::abs(x1 - x0), sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
  for (int i = 0; i <= n; ++i) img.SetPixel(x0 + i * sx, y0 + i * sy, c);
}

// Includes the centre row and column, so radius 11 gives a disc 23 pixels across.
void FillCircle(TA2Image& img, int cx, int cy, int r, std::uint16_t c) {
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x)
      if (x * x + y * y <= r * r) img.SetPixel(cx + x, cy + y, c);
}

// 24 x 24 stand-ins for the system's error, warning and information icons.
void PaintIcon(TA2Image& img, int x, int y, int aKind) {
  const std::uint16_t white = kWhite;
  if (aKind == 1) {
    FillCircle(img, x + 11, y + 11, 11, MakeRGB555(25, 3, 3));
    // Three copies, each shifted by a pixel, make the strokes of the cross thicker.
    for (int d = -1; d <= 1; ++d) {
      Line45(img, x + 6 + d, y + 6, x + 16 + d, y + 16, white);
      Line45(img, x + 16 + d, y + 6, x + 6 + d, y + 16, white);
    }
  } else if (aKind == 3) {
    // Each row is one pixel wider than the last and starts half its width to the left: one pixel
    // at x + 11 on top, 22 pixels from x + 1 at the bottom.
    for (int row = 0; row < 22; ++row)
      DrawHLine(img, x + 11 - row / 2, y + 1 + row, MakeRGB555(31, 26, 2), row + 1);
    img.FillRect({x + 10, y + 7, x + 13, y + 17}, MakeRGB555(1, 1, 1));
    img.FillRect({x + 10, y + 18, x + 13, y + 21}, MakeRGB555(1, 1, 1));
  } else if (aKind == 4) {
    FillCircle(img, x + 11, y + 11, 11, MakeRGB555(2, 12, 27));
    img.FillRect({x + 10, y + 4, x + 13, y + 7}, white);
    img.FillRect({x + 10, y + 9, x + 13, y + 19}, white);
  }
}

// Sets every second pixel to black, and drops those outside the picture, so a rectangle reaching
// past the edge does no harm.
void FocusRect(TRgbBitmap& img, const TRect& r) {
  auto dot = [&img](int x, int y) {
    if (x >= 0 && y >= 0 && x < img.Width && y < img.Height) img.At(x, y) = 0;
  };
  for (int x = r.Left; x < r.Right; x += 2) {
    dot(x, r.Top);
    dot(x, r.Bottom - 1);
  }
  for (int y = r.Top; y < r.Bottom; y += 2) {
    dot(r.Left, y);
    dot(r.Right - 1, y);
  }
}

// Keeps the top five bits of each channel: 0xF0 (240) becomes 30.
std::uint16_t To555(std::uint32_t c) { return MakeRGB555((c >> 19) & 31, (c >> 11) & 31, (c >> 3) & 31); }

}  // namespace

void TNotice::PaintText(TA2Image& img, const TRect& r, std::u16string_view t, std::uint16_t c,
                        bool centre) const {
  // The height comes from a fixed letter rather than from the text, so captions sit at the same
  // level whatever characters they hold.
  const int w = fr_.MeasureText(font_, t).cx, h = fr_.MeasureText(font_, u"M").cy;
  const int x = centre ? r.Left + (r.Right - r.Left - w) / 2 : r.Left;
  DrawFontText(img, x, r.Top + (r.Bottom - r.Top - h) / 2, font_, t, c, r, fr_);
}

void TNotice::PaintFrame(TA2Image& img, const TRect& r, bool aPushed) const {
  img.FillRect(r, RgbTo555(kFaceRgb));
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  // Light above and left with dark below and right looks raised; swapping the two looks pressed
  // in. The second pair of lines is drawn later and so owns the shared corners.
  const std::uint16_t tl = aPushed ? kBlack : kWhite, br = aPushed ? kWhite : kBlack;
  const std::uint16_t shadow = MakeRGB555(20, 20, 20);
  DrawHLine(img, r.Left, r.Top, tl, w);
  DrawVLine(img, r.Left, r.Top, tl, h);
  DrawHLine(img, r.Left, r.Bottom - 1, br, w);
  DrawVLine(img, r.Right - 1, r.Top, br, h);
  DrawHLine(img, r.Left + 1, aPushed ? r.Top + 1 : r.Bottom - 2, shadow, w - 2);
  DrawVLine(img, aPushed ? r.Left + 1 : r.Right - 2, r.Top + 1, shadow, h - 2);
}

// Works in base units regardless of scale_; ComposeScaled does the enlarging. The order matters,
// since later parts paint over the white ground and the grey button strip.
TA2Image TNotice::Render(int aPressed) const {
  const int W = layout_.W, H = layout_.H;
  TA2Image img(W, H);
  img.Clear(kWhite);
  DrawHLine(img, 0, 0, kBlack, W);
  DrawHLine(img, 0, H - 1, kBlack, W);
  DrawVLine(img, 0, 0, kBlack, H);
  DrawVLine(img, W - 1, 0, kBlack, H);
  img.FillRect({1, H - 51, W - 1, H - 1}, RgbTo555(kFaceRgb));

  // Ends one unit before the cross's cell, which starts at W - 35; a longer caption is shortened
  // to fit.
  const TRect capRect{6, 1, W - 36, 27};
  auto widthOf = [this](std::u16string_view t) { return fr_.MeasureText(font_, t).cx; };
  PaintText(img, capRect, EllipsisText(caption_, capRect.Right - capRect.Left, widthOf), kBlack, false);

  for (int id : {kButton1, kButton2}) {
    const TRect r = ElementRect(id);
    if (r.Right <= r.Left) continue;
    const bool p = aPressed == id;
    PaintFrame(img, r, p);
    // The caption moves one unit right and down with a pressed button.
    const TRect t{r.Left + (p ? 1 : 0), r.Top + (p ? 1 : 0), r.Right + (p ? 1 : 0), r.Bottom + (p ? 1 : 0)};
    PaintText(img, t, ButtonCaption(id), kBlack, true);
  }
  if (const TRect c = ElementRect(kClose); c.Right > c.Left) {
    const bool p = aPressed == kClose;
    // The cross has a frame only while it is pressed; otherwise just its two strokes show.
    if (p) PaintFrame(img, c, true);
    const int d = p ? 1 : 0;
    Line45(img, c.Left + 13 + d, 8 + d, c.Left + 22 + d, 17 + d, kBlack);
    Line45(img, c.Left + 21 + d, 8 + d, c.Left + 12 + d, 17 + d, kBlack);
  }
  // Centres the 24 unit icon between the caption strip (27) and the button strip (H - 51). For H =
  // 150 that is (150 - 102) / 2 + 27 = 51.
  PaintIcon(img, 14, (H - 102) / 2 + 27, (type_ >> 4) & 0x0F);

  // Centres the text in the same space as the icon. At the tallest unscrolled size, H = 452 and
  // TextHeight = 346, this gives 41, just where scrolled text begins.
  int top = (H - layout_.TextHeight - 78) / 2 + 27, right = W - 14;
  if (Scrolling()) {
    for (int id : {kScrollUp, kScrollDown}) {
      const TRect r = ElementRect(id);
      PaintFrame(img, r, aPressed == id);
      DrawArrow(img, r, id == kScrollUp, kBlack);
    }
    // Scrolled text starts at the top of the clip and moves up by scroll_. With a text height of
    // 500 and the full range of 154, its end lies at 41 - 154 + 500 = 387, exactly the clip's
    // bottom H - 65.
    top = 41 - scroll_;
    right = W - 34;
  }
  const TRect clip{14, 41, right, H - 65};
  const int lineH = std::max(1, fr_.MeasureText(font_, u"M").cy);
  for (std::size_t i = 0; i < layout_.Lines.size(); ++i)
    DrawFontText(img, layout_.IconSpace + 14, top + static_cast<int>(i) * lineH, font_, layout_.Lines[i],
                 kBlack, clip, fr_);
  return img;
}

TRgbBitmap TNotice::ComposeScaled(int aPressed) const {
  const int W = layout_.W, H = layout_.H, S = scale_;
  // Up to scale 480 this stretched picture already holds the final texts; the redrawing below is
  // for enlarged boxes only.
  TRgbBitmap out = StretchHalftone(Render(aPressed), W, H, Scaled(W), Scaled(H));
  auto sc = [this](const TRect& r) {
    return TRect{Scaled(r.Left), Scaled(r.Top), Scaled(r.Right), Scaled(r.Bottom)};
  };
  if (S > 480) {
    // The face as the base picture holds it, so the crisp captions sit on the same grey.
    const std::uint32_t face = Rgb555ToRgb(RgbTo555(kFaceRgb));
    // Whitens a narrow strip at the caption's left end, most of which lies outside the caption
    // rectangle that starts at 6.
    for (int y = Scaled(2); y < Scaled(27); ++y)
      for (int x = Scaled(3); x < Scaled(7); ++x) out.At(x, y) = 0xFFFFFF;
    DrawSupersampledText(out, sc({6, 2, W - 36, 27}), caption_, 0, 0, 0, 0xFFFFFF, false, false, S, face_,
                         &fr_);
    // Reaches one unit past the area Render draws the lines in on each side. Body, the range and
    // scroll_ are passed on in base units, so both drawings must use the same scroll position.
    const TRect body{layout_.IconSpace + 13, 40, W - 13 - (Scrolling() ? 20 : 0), H - 64};
    DrawSupersampledText(out, sc(body), layout_.Body, 0, layout_.ScrollRange, scroll_, 0xFFFFFF, true, false,
                         S, face_, &fr_);
    for (int id : {kButton1, kButton2}) {
      const TRect r = ElementRect(id);
      if (r.Right <= r.Left) continue;
      const int d = aPressed == id ? 1 : 0;
      // The insets of 16 and 3 units keep the redrawn caption off the button's frame, and d
      // follows the shift Render gave the pressed button.
      DrawSupersampledText(out, sc({r.Left + d + 16, r.Top + d + 3, r.Right + d - 16, r.Bottom + d - 3}),
                           ButtonCaption(id), 0, 0, 0, face, false, true, S, face_, &fr_);
    }
  }
  // Drawn last so that the crisp captions cannot cover it, and after scaling so that its dots stay
  // single pixels. A lone button gets none.
  if (twoButtons_ && (default_ == kButton1 || default_ == kButton2)) {
    const TRect r = sc(ElementRect(default_));
    const int inset = Scaled(4);
    FocusRect(out, {r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset});
  }
  return out;
}

// Packs the state that changes the picture: scale from bit 40, scroll from bit 16, hot_ from bit 8
// and default_ below. Scale 480, scroll 48 and default 1 give 0x1E00000300001. The position is
// left out, so dragging needs no new picture. New state that alters the pixels has to be added
// here, or Composed would return an outdated one.
std::uint64_t TNotice::Revision() const {
  return (static_cast<std::uint64_t>(scale_) << 40) | (static_cast<std::uint64_t>(scroll_) << 16) |
         (static_cast<std::uint64_t>(hot_) << 8) | static_cast<std::uint64_t>(default_);
}

// The box only changes on input: the composition is kept until what it shows changes.
const TRgbBitmap& TNotice::Composed() const {
  const std::uint64_t key = Revision();
  if (!cacheKey_ || *cacheKey_ != key) {
    // hot_ rather than pressed_ is drawn, so a held button springs back while the pointer is off
    // it. The returned reference shows new content after the next recomposition.
    cache_ = ComposeScaled(hot_);
    cacheKey_ = key;
  }
  return cache_;
}

void TNotice::Paint(TA2Image& aTarget) const {
  const TRgbBitmap& box = Composed();
  // Limits the loops to the part inside the target. With pos_.x = -20, x0 is 20 and the first
  // pixel written falls on column 0.
  const int x0 = std::max(0, -pos_.x), y0 = std::max(0, -pos_.y);
  const int x1 = std::min(box.Width, aTarget.Width() - pos_.x);
  const int y1 = std::min(box.Height, aTarget.Height() - pos_.y);
  for (int y = y0; y < y1; ++y) {
    std::uint16_t* row = aTarget.Row(pos_.y + y) + pos_.x;
    for (int x = x0; x < x1; ++x) row[x] = To555(box.At(x, y));
  }
}

// Uses the same scaled size as ComposeScaled, so the rectangle matches the number of pixels
// LayerPixels returns.
plat::Rect TNotice::LayerRect() const {
  const plat::Point size = ScaledSize();
  return {pos_.x, pos_.y, size.x, size.y};
}

std::vector<std::uint32_t> TNotice::LayerPixels() const {
  const TRgbBitmap& box = Composed();
  std::vector<std::uint32_t> argb(box.Pixels.size());
  // The composed pixels carry no alpha of their own, so the top byte is set to opaque here.
  std::transform(box.Pixels.begin(), box.Pixels.end(), argb.begin(),
                 [](std::uint32_t c) { return 0xFF000000u | (c & 0xFFFFFF); });
  return argb;
}

}  // namespace client
