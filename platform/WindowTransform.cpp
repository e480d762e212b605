// The window-to-picture mapping, kept free of SDL so that it is tested on its own.
#include <cstdint>

#include "platform/Window.h"

namespace plat {
namespace {

// a * b / c rounded half away from zero, as the game's scaling rules expect.
int MulDiv(int a, int b, int c) {
  // The product needs 64 bits. Division truncates, so half of c is first added away from zero: 5 *
  // 1 / 2 gives 3 and -5 * 1 / 2 gives -3. c must not be 0.
  const std::int64_t n = static_cast<std::int64_t>(a) * b;
  const std::int64_t half = (c < 0 ? -c : c) / 2;
  const std::int64_t r = ((n < 0) != (c < 0)) ? (n - half) / c : (n + half) / c;
  return static_cast<int>(r);
}

int FloorDiv(std::int64_t n, std::int64_t d) {
  std::int64_t q = n / d;
  // Division truncates toward zero, so an inexact negative quotient goes down one: -1 / 2 becomes
  // -1, not 0, which keeps a point just left of the picture outside it.
  if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
  return static_cast<int>(q);
}

}  // namespace

std::uint32_t BlendLayerPixel(std::uint32_t dst, std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t s = (argb >> shift) & 255, d = (dst >> shift) & 255;
    // Adding 127 rounds to the nearest value; alpha 0 gives exactly d and 255 exactly s.
    out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

PictureTransform FitPicture(int windowW, int windowH, int pictureW, int pictureH, bool keepAspect) {
  PictureTransform t;
  t.pictureW = pictureW;
  t.pictureH = pictureH;
  t.dest = {0, 0, windowW > 0 ? windowW : 0, windowH > 0 ? windowH : 0};
  if (!keepAspect || pictureW <= 0 || pictureH <= 0 || windowW <= 0 || windowH <= 0) return t;
  // Cross-multiplying compares the shapes without fractions. For a 1920x1080 window and a 640x480
  // picture, 921600 > 691200, so the height is filled, the width becomes 1440 and x 240.
  if (static_cast<std::int64_t>(windowW) * pictureH > static_cast<std::int64_t>(windowH) * pictureW) {
    t.dest.w = MulDiv(pictureW, windowH, pictureH);
    t.dest.x = (windowW - t.dest.w) / 2;
  } else {
    t.dest.h = MulDiv(pictureH, windowW, pictureW);
    t.dest.y = (windowH - t.dest.h) / 2;
  }
  return t;
}

PictureTransform FitPictureInto(const Rect& area, int windowW, int windowH, int pictureW, int pictureH,
                                bool keepAspect) {
  if (area.w <= 0 || area.h <= 0) return FitPicture(windowW, windowH, pictureW, pictureH, keepAspect);
  PictureTransform t = FitPicture(area.w, area.h, pictureW, pictureH, keepAspect);
  // The fit was made as if the area began at 0,0.
  t.dest.x += area.x;
  t.dest.y += area.y;
  return t;
}

Point PictureTransform::WindowToPicture(Point p) const {
  if (dest.w <= 0 || dest.h <= 0) return {};
  return {FloorDiv(static_cast<std::int64_t>(p.x - dest.x) * pictureW, dest.w),
          FloorDiv(static_cast<std::int64_t>(p.y - dest.y) * pictureH, dest.h)};
}

Point PictureTransform::PictureToWindow(Point p) const {
  // Keeps a zero picture size from reaching MulDiv as the divisor.
  if (pictureW <= 0 || pictureH <= 0) return {dest.x, dest.y};
  return {dest.x + MulDiv(p.x, dest.w, pictureW), dest.y + MulDiv(p.y, dest.h, pictureH)};
}

}  // namespace plat
