// The updater window's pictures: 32-bit canvases, the design-to-wide mapping, and the
// background and banner pictures, which are drawn here in code.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FontRenderer.h"
#include "platform/UpdaterWindow.h"

namespace emlaunch {

using TCanvas = plat::Picture32;

struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const TRect&) const = default;
};

inline constexpr std::uint32_t RGB(int r, int g, int b) {
  return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
         static_cast<std::uint32_t>(b);
}
inline constexpr std::uint32_t clBlack = RGB(0, 0, 0);
inline constexpr std::uint32_t clWhite = RGB(255, 255, 255);
inline constexpr std::uint32_t clOlive = RGB(128, 128, 0);
inline constexpr std::uint32_t clYellow = RGB(255, 255, 0);

inline constexpr int DesignWidth = 294, DesignHeight = 206;
inline constexpr int WideWidth = 320, WideHeight = 180;

TCanvas MakeCanvas(int width, int height, std::uint32_t color);
void FillRect(TCanvas& canvas, const TRect& r, std::uint32_t color);
// Same-size copy of src's rectangle to (x, y), clipped.
void CopyRect(TCanvas& dst, int x, int y, const TCanvas& src, const TRect& from);
// Bilinear stretch of src's rectangle onto dst's rectangle.
void StretchRect(TCanvas& dst, const TRect& to, const TCanvas& src, const TRect& from);

int MapDesignX(int x, bool wide);
int MapDesignY(int y, bool wide);
TRect MapDesignRect(const TRect& r, bool wide);

// The 294 x 206 background and the 274 x 55 banner, both 8-bit pictures in spirit: a few
// flat and graded colours only.
TCanvas BackgroundPicture();
TCanvas BannerPicture(plat::FontRenderer& fonts);

// Text of one line, left/top aligned (or centred), clipped to the rectangle, transparent.
struct TTextStyle {
  int pixelHeight = 12;
  bool bold = false;
  bool centred = false;
  std::uint32_t color = clWhite;
};
void DrawText(TCanvas& canvas, plat::FontRenderer& fonts, const TRect& clip, std::u16string_view text,
              const TTextStyle& style, const TRect* clipMore = nullptr);

}  // namespace emlaunch
