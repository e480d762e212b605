// Text drawn with the platform font onto a working surface, for controls that caption with it.
#include <algorithm>

#include "client/image/A2Img.h"
#include "platform/CodePage.h"
#include "platform/FontRenderer.h"

namespace client {

TGdiTextBitmap::TGdiTextBitmap(plat::FontRenderer* aRenderer)
    : renderer_(aRenderer ? aRenderer : &plat::SharedFontRenderer()), buffer_(BufferWidth, BufferHeight) {}

void TGdiTextBitmap::TextOut(int x, int y, std::u16string_view aText, std::uint16_t aColor) {
  const plat::FontSpec font{FontName, FontStyle, FontSize};
  const plat::TextExtent e = renderer_->MeasureText(font, aText);
  // Drawn on a one-bit canvas just big enough, then laid onto the buffer in the colour.
  const int w = std::clamp(e.cx + 8, 0, BufferWidth + 8), h = std::clamp(e.cy, 0, BufferHeight);
  if (w <= 0 || h <= 0) return;
  plat::MonoCanvas canvas(w, h);
  renderer_->DrawText(canvas, 0, 0, font, aText);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (canvas.At(i, j)) buffer_.SetPixel(x + i, y + j, aColor);
}

int TGdiTextBitmap::TextWidth(std::u16string_view aText) {
  return renderer_->MeasureText({FontName, FontStyle, FontSize}, aText).cx;
}

int TGdiTextBitmap::TextHeight(std::u16string_view aText) {
  return renderer_->MeasureText({FontName, FontStyle, FontSize}, aText.empty() ? u" " : aText).cy;
}

TGdiTextBitmap& GdiTextBitmap() {
  static TGdiTextBitmap bitmap;
  return bitmap;
}

void DrawGdiText(TA2Image& aImage, int x, int y, int aWidth, int aHeight, bool aTransparent) {
  const TA2Image& buffer = GdiTextBitmap().Buffer();
  aWidth = std::clamp(aWidth, 0, buffer.Width());
  aHeight = std::clamp(aHeight, 0, buffer.Height());
  if (aWidth == 0 || aHeight == 0) return;
  TA2Image part;
  part.SetSize(aWidth, aHeight);
  part.Resize(aWidth, aHeight);  // exactly aWidth wide, not rounded up
  buffer.GetImage(part, 0, 0);
  aImage.DrawImage(&part, x, y, aTransparent);
}

int GdiTextWidth(std::string_view aText) {
  return GdiTextBitmap().TextWidth(plat::CodePage::DecodeLenient(aText, plat::CodePage::kBig5));
}

int GdiTextHeight(std::string_view aText) {
  return GdiTextBitmap().TextHeight(plat::CodePage::DecodeLenient(aText, plat::CodePage::kBig5));
}

}  // namespace client
