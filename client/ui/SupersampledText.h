// Crisp text for stretched pictures: drawn at three times the size with the font renderer and
// filtered down to grey levels. Also the word-wrapping line layout the message box and hints use.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "client/image/A2Img.h"
#include "platform/FontRenderer.h"

namespace client {

// round(a * b / c) with halves away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// A 32-bit picture, 0x00RRGGBB per pixel, rows top first.
struct TRgbBitmap {
  TRgbBitmap(int aWidth, int aHeight, std::uint32_t aFill = 0xFFFFFF);
  int Width;
  int Height;
  std::vector<std::uint32_t> Pixels;
  std::uint32_t& At(int x, int y) { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
};

using TTextWidthFn = std::function<int(std::u16string_view)>;

// Lines of a text laid out in aWidth: CR LF, CR and LF end lines; lines break between words
// (a run of letters, or any one ideograph) and a word wider than the line stays whole.
std::vector<std::u16string> WrapText(std::u16string_view aText, int aWidth, const TTextWidthFn& aWidthOf);
// As much of the text as fits with "..." after it; the text itself when it fits.
std::u16string EllipsisText(std::u16string_view aText, int aWidth, const TTextWidthFn& aWidthOf);
// The widest line.
int TextBlockWidth(const std::vector<std::u16string>& aLines, const TTextWidthFn& aWidthOf);

// A font of a given pixel height (the em), as the renderer takes it.
plat::FontSpec FontOfPixels(const std::string& aFace, int aPixels);

// Alignment 0 left (drawn only when aScaleHeight exceeds 480), 1 left, 2 right. The background
// must be a grey; the text comes out as grey levels on it. False when nothing was drawn.
bool DrawSupersampledText(TRgbBitmap& aTarget, const TRect& aRect, std::u16string_view aText, int aAlignment,
                          int aScrollRange, int aScrollPos, std::uint32_t aBackground, bool aWrap,
                          bool aCentre, int aScaleHeight, const std::string& aFaceName,
                          plat::FontRenderer* aRenderer = nullptr);

// Text in a platform font drawn onto a picture in one colour, clipped to aClip; returns the extent.
plat::TextExtent DrawFontText(TA2Image& aImage, int x, int y, const plat::FontSpec& aFont,
                              std::u16string_view aText, std::uint16_t aColor, const TRect& aClip,
                              plat::FontRenderer& aRenderer);

// 0x00RRGGBB to RGB555, never the transparent key 0 for a colour that is not black.
std::uint16_t RgbTo555(std::uint32_t aRgb);
// RGB555 to 0x00RRGGBB with the 5-bit components spread over 8 bits.
std::uint32_t Rgb555ToRgb(std::uint16_t aColor);

// The top-left aWidth x aHeight of a picture stretched to aToW x aToH, each output pixel the
// average of the source area it covers (smooth when enlarged and when reduced).
TRgbBitmap StretchHalftone(const TA2Image& aSource, int aWidth, int aHeight, int aToW, int aToH);

}  // namespace client
