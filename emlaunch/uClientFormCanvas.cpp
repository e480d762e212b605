/*
 * Draws in software on arrays of 32-bit pixels: fills, copies, smooth stretches, single lines of
 * text and the window's two built-in pictures. Pixels are stored row by row, rectangles exclude
 * their right and bottom edges, and drawing outside a canvas is clipped away. The mapping
 * functions turn design coordinates into wide ones; background, text and click areas all use them,
 * which keeps them aligned. No state is kept between calls.
 */
#include "emlaunch/uClientFormCanvas.h"

#include <algorithm>
#include <cmath>

namespace emlaunch {
namespace {

// Adding den before dividing by den * 2 rounds halves up; this holds for a num that is not
// negative and a positive den.
int RoundDiv(long long num, long long den) { return static_cast<int>((num * 2 + den) / (den * 2)); }

// A rectangle wholly outside the canvas can come back with right below left. Callers must treat
// that as empty.
TRect Clip(const TRect& r, const TCanvas& c) {
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, c.width), std::min(r.bottom, c.height)};
}

std::uint32_t Channel(std::uint32_t p, int shift) { return (p >> shift) & 0xFF; }

std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, double t) {
  std::uint32_t out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const double v = Channel(a, shift) + (static_cast<double>(Channel(b, shift)) - Channel(a, shift)) * t;
    out |= static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))) << shift;
  }
  return out;
}

std::uint32_t Sample(const TCanvas& src, const TRect& from, double x, double y) {
  // Clamping to the source cell, not the whole picture, keeps neighbouring cells from bleeding
  // into each other along the cuts. At the last column or row the second sample is the same pixel
  // as the first.
  const double cx = std::clamp(x, static_cast<double>(from.left), from.right - 1.0);
  const double cy = std::clamp(y, static_cast<double>(from.top), from.bottom - 1.0);
  const int x0 = static_cast<int>(cx), y0 = static_cast<int>(cy);
  const int x1 = std::min(x0 + 1, from.right - 1), y1 = std::min(y0 + 1, from.bottom - 1);
  const auto at = [&](int px, int py) { return src.pixels[static_cast<std::size_t>(py) * src.width + px]; };
  const std::uint32_t top = Lerp(at(x0, y0), at(x1, y0), cx - x0);
  const std::uint32_t bottom = Lerp(at(x0, y1), at(x1, y1), cx - x0);
  return Lerp(top, bottom, cy - y0);
}

}  // namespace

TCanvas MakeCanvas(int width, int height, std::uint32_t color) {
  TCanvas c;
  c.width = width;
  c.height = height;
  c.pixels.assign(static_cast<std::size_t>(width) * height, color);
  return c;
}

void FillRect(TCanvas& canvas, const TRect& r, std::uint32_t color) {
  const TRect c = Clip(r, canvas);
  for (int y = c.top; y < c.bottom; ++y) {
    std::fill_n(canvas.pixels.begin() + static_cast<std::ptrdiff_t>(y) * canvas.width + c.left,
                std::max(0, c.right - c.left), color);
  }
}

void CopyRect(TCanvas& dst, int x, int y, const TCanvas& src, const TRect& from) {
  for (int sy = from.top; sy < from.bottom; ++sy) {
    for (int sx = from.left; sx < from.right; ++sx) {
      const int dx = x + sx - from.left, dy = y + sy - from.top;
      if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;
      if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) continue;
      dst.pixels[static_cast<std::size_t>(dy) * dst.width + dx] =
          src.pixels[static_cast<std::size_t>(sy) * src.width + sx];
    }
  }
}

void StretchRect(TCanvas& dst, const TRect& to, const TCanvas& src, const TRect& from) {
  if (to.Width() <= 0 || to.Height() <= 0 || from.Width() <= 0 || from.Height() <= 0) return;
  const double sx = static_cast<double>(from.Width()) / to.Width();
  const double sy = static_cast<double>(from.Height()) / to.Height();
  const TRect c = Clip(to, dst);
  for (int y = c.top; y < c.bottom; ++y) {
    for (int x = c.left; x < c.right; ++x) {
      // The halves map pixel centres to pixel centres, so equal sizes give an exact copy. For 190
      // stretched to 216, the first pixel reads position -0.06, which Sample clamps to the left
      // edge. Positions count from the unclipped target, so clipping does not shift the picture.
      dst.pixels[static_cast<std::size_t>(y) * dst.width + x] = Sample(
          src, from, from.left + (x - to.left + 0.5) * sx - 0.5, from.top + (y - to.top + 0.5) * sy - 0.5);
    }
  }
}

int MapDesignX(int x, bool wide) {
  if (!wide || x <= 10) return x;
  // Only the middle band stretches: 100 becomes 10 + 102 = 112. At 200 this formula and the next
  // both give 226, so the bands meet without a gap.
  if (x < 200) return 10 + RoundDiv(static_cast<long long>(x - 10) * 216, 190);
  return x + 26;
}

int MapDesignY(int y, bool wide) {
  if (!wide || y <= 66) return y;
  // Here the middle band shrinks: 87 becomes 66 + 15 = 81. At 153 both formulas give 127.
  if (y < 153) return 66 + RoundDiv(static_cast<long long>(y - 66) * 61, 87);
  return y - 26;
}

TRect MapDesignRect(const TRect& r, bool wide) {
  return {MapDesignX(r.left, wide), MapDesignY(r.top, wide), MapDesignX(r.right, wide),
          MapDesignY(r.bottom, wide)};
}

TCanvas BackgroundPicture() {
  TCanvas c = MakeCanvas(DesignWidth, DesignHeight, clBlack);
  // Deep blue at the top fading to near black, a thin frame, and a darker text panel.
  for (int y = 0; y < DesignHeight; ++y) {
    FillRect(c, {0, y, DesignWidth, y + 1},
             Lerp(RGB(24, 40, 88), RGB(6, 8, 20), y / double(DesignHeight - 1)));
  }
  FillRect(c, {0, 0, DesignWidth, 1}, RGB(96, 120, 176));
  FillRect(c, {0, DesignHeight - 1, DesignWidth, DesignHeight}, RGB(96, 120, 176));
  FillRect(c, {0, 0, 1, DesignHeight}, RGB(96, 120, 176));
  FillRect(c, {DesignWidth - 1, 0, DesignWidth, DesignHeight}, RGB(96, 120, 176));
  FillRect(c, {8, 68, 286, 152}, RGB(10, 14, 34));
  FillRect(c, {205, 156, 284, 172}, RGB(60, 72, 110));  // where the close button sits
  // Inset by one pixel, this leaves the fill above as a rim. The outer rectangle repeats
  // kCloseRect, the clickable area in the form, so the two must move together.
  FillRect(c, {206, 157, 283, 171}, RGB(36, 44, 74));
  return c;
}

TCanvas BannerPicture(plat::FontRenderer& fonts) {
  TCanvas c = MakeCanvas(274, 55, clBlack);
  for (int y = 0; y < 55; ++y) {
    FillRect(c, {0, y, 274, y + 1}, Lerp(RGB(120, 84, 24), RGB(40, 24, 8), y / 54.0));
  }
  FillRect(c, {0, 0, 274, 1}, RGB(232, 196, 112));
  // The lower line is on row 53, not the last row, because the form copies only the top 54 rows.
  FillRect(c, {0, 53, 274, 54}, RGB(232, 196, 112));
  DrawText(c, fonts, {0, 10, 274, 50}, u"EONMARK", {28, true, true, RGB(255, 236, 170)});
  return c;
}

void DrawText(TCanvas& canvas, plat::FontRenderer& fonts, const TRect& clip, std::u16string_view text,
              const TTextStyle& style, const TRect* clipMore) {
  if (text.empty() || clip.Width() <= 0 || clip.Height() <= 0) return;
  plat::FontSpec font;
  font.Face = "Arial";
  font.Style = style.bold ? static_cast<unsigned>(plat::kFontBold) : 0u;
  // A 12 pixel height becomes 9 points, and 10 pixels become 7.5, rounded to 8.
  font.PointSize = std::max(1, RoundDiv(style.pixelHeight * 3, 4));  // 96 dpi: 4 pixels are 3 points
  const plat::TextExtent extent = fonts.MeasureText(font, text);
  const int x0 = style.centred ? (clip.Width() - extent.cx) / 2 : 0;
  const int y0 = style.centred ? (clip.Height() - extent.cy) / 2 : 0;
  // The text is laid out in a mask as large as the full clip rectangle, before any further limit
  // applies. That is why clipMore can cut the glyphs without moving them.
  plat::MonoCanvas mono(clip.Width(), clip.Height());
  mono.Clear();
  fonts.DrawText(mono, x0, y0, font, text);
  TRect limit = Clip(clip, canvas);
  if (clipMore) {
    limit = {std::max(limit.left, clipMore->left), std::max(limit.top, clipMore->top),
             std::min(limit.right, clipMore->right), std::min(limit.bottom, clipMore->bottom)};
  }
  for (int y = limit.top; y < limit.bottom; ++y) {
    for (int x = limit.left; x < limit.right; ++x) {
      if (mono.At(x - clip.left, y - clip.top))
        canvas.pixels[static_cast<std::size_t>(y) * canvas.width + x] = style.color;
    }
  }
}

}  // namespace emlaunch
