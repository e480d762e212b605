/*
 * Paints a caption into a small 16-bit strip, then turns that strip into the window's 32-bit band.
 * DrawCaptionStrip must run first, since RenderCaptionBand just reads the strip. Both take the
 * text, because above 480 rows the band draws it again over the stretched copy, so the two calls
 * need the same string.
 */
#include "client/ui/ViewCaption.h"

#include <algorithm>

#include "client/ui/SupersampledText.h"
#include "platform/FontRenderer.h"

namespace client {

namespace {

constexpr int kStripW = 640, kStripH = 27;
constexpr int kTextLeft = 6, kTextRight = 634;
constexpr int kCaptionPixels = 12;

}  // namespace

void DrawCaptionStrip(TA2Image& aStrip, const std::u16string& aText) {
  // A strip that is wider but 27 high is kept, as the text and the stretch use its left 640
  // columns.
  if (aStrip.Width() < kStripW || aStrip.Height() != kStripH) aStrip = TA2Image(kStripW, kStripH);
  aStrip.Clear(0x7FFF);
  plat::FontRenderer& fr = plat::SharedFontRenderer();
  const plat::FontSpec font = FontOfPixels(ViewCaptionFace, kCaptionPixels);
  const auto widthOf = [&](std::u16string_view t) { return fr.MeasureText(font, t).cx; };
  const std::u16string text = EllipsisText(aText, kTextRight - kTextLeft, widthOf);
  const int h = fr.MeasureText(font, u"Mg").cy;
  DrawFontText(aStrip, kTextLeft, std::max(0, (kStripH - h) / 2), font, text, 0,
               {kTextLeft, 0, kTextRight, kStripH}, fr);
}

std::vector<std::uint32_t> RenderCaptionBand(const TA2Image& aStrip, const std::u16string& aText, int aBandW,
                                             int aBandH, int aScaleHeight) {
  if (aBandW <= 0 || aBandH <= 0) return {};
  // At scale height 720 the strip becomes 640 * 720 / 480 = 960 wide, limited to the band's width.
  const int stripW = std::min(aBandW, kStripW * aScaleHeight / 480);
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(aBandW) * aBandH, 0xFFFFFFFFu);
  if (stripW <= 0) return argb;
  TRgbBitmap strip = StretchHalftone(aStrip, kStripW, kStripH, stripW, aBandH);
  if (aScaleHeight > 480) {
    const auto s = [&](int n) { return n * aScaleHeight / 480; };
    const TRect text{s(kTextLeft), 0, std::min(s(kTextRight), stripW), aBandH};
    DrawSupersampledText(strip, text, aText, 0, 0, 0, 0xFFFFFF, false, false, aScaleHeight, ViewCaptionFace);
  }
  // Columns from stripW on keep the opaque white fill.
  for (int y = 0; y < aBandH; ++y)
    for (int x = 0; x < stripW; ++x)
      argb[static_cast<std::size_t>(y) * aBandW + x] = 0xFF000000u | (strip.At(x, y) & 0xFFFFFF);
  return argb;
}

}  // namespace client
