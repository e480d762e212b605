/*
 * Scales in two stages: Axis works out, once per column and once per row, which two source pixels
 * to blend and how strongly, and SmoothScale then combines those tables for each output pixel.
 * Edge handling lives entirely in Mirror, so the blending loop needs no bounds checks.
 */
#include "client/ui/ScaledImage.h"

#include <cstdint>

namespace client {
namespace {

// Mirrors an index that ran one step (or more) past an edge back inside.
int Mirror(int i, int n) {
  if (i < 0) i = -i - 1;
  if (i >= n) i = 2 * n - i - 1;
  // One reflection is not enough for an index far outside a very small picture, so the result is
  // clamped as well.
  return i < 0 ? 0 : (i >= n ? n - 1 : i);
}

struct TAxis {
  int i0, i1, w;  // the two source indexes and the weight of the second, 0..256
};

// Source positions of every destination pixel centre in 1/256 steps.
std::vector<TAxis> Axis(int aSrc, int aDst) {
  std::vector<TAxis> out(static_cast<std::size_t>(aDst));
  for (int d = 0; d < aDst; ++d) {
    // The centre (d + 0.5) * aSrc / aDst - 0.5 in 1/256 steps: scaling 2 to 4 gives -64 for d = 0
    // and 64 for d = 1.
    const std::int64_t f = (static_cast<std::int64_t>(2 * d + 1) * aSrc * 256) / (2 * aDst) - 128;
    // Rounds down for negative values too, where plain division would round towards zero: -64
    // gives i = -1 and w = 192, and both indexes then mirror to 0.
    const int i = static_cast<int>(f >= 0 ? f / 256 : -((-f + 255) / 256));
    const int w = static_cast<int>(f - static_cast<std::int64_t>(i) * 256);
    out[static_cast<std::size_t>(d)] = {Mirror(i, aSrc), Mirror(i + 1, aSrc), w};
  }
  return out;
}

}  // namespace

std::uint32_t Rgb555ToArgb(std::uint16_t aColor) {
  const std::uint32_t r = (aColor >> 10) & 31, g = (aColor >> 5) & 31, b = aColor & 31;
  return 0xFF000000u | (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
}

std::vector<std::uint32_t> SmoothScale(const TA2Image& aSource, int aSrcW, int aSrcH, int aDstW, int aDstH) {
  if (aSrcW <= 0 || aSrcH <= 0 || aDstW <= 0 || aDstH <= 0 || aSrcW > aSource.Width() ||
      aSrcH > aSource.Height())
    return {};
  const std::vector<TAxis> xs = Axis(aSrcW, aDstW), ys = Axis(aSrcH, aDstH);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(aDstW) * aDstH);
  for (int y = 0; y < aDstH; ++y) {
    const TAxis& ay = ys[static_cast<std::size_t>(y)];
    const std::uint16_t* r0 = aSource.Row(ay.i0);
    const std::uint16_t* r1 = aSource.Row(ay.i1);
    for (int x = 0; x < aDstW; ++x) {
      const TAxis& ax = xs[static_cast<std::size_t>(x)];
      const std::uint32_t c[4] = {Rgb555ToArgb(r0[ax.i0]), Rgb555ToArgb(r0[ax.i1]), Rgb555ToArgb(r1[ax.i0]),
                                  Rgb555ToArgb(r1[ax.i1])};
      const std::uint32_t k[4] = {static_cast<std::uint32_t>((256 - ax.w) * (256 - ay.w)),
                                  static_cast<std::uint32_t>(ax.w * (256 - ay.w)),
                                  static_cast<std::uint32_t>((256 - ax.w) * ay.w),
                                  static_cast<std::uint32_t>(ax.w * ay.w)};
      std::uint32_t px = 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        // Starts at half of 65536, the sum of the four weights, so the shift rounds to nearest and
        // cannot exceed 255.
        std::uint32_t sum = 32768;
        for (int n = 0; n < 4; ++n) sum += ((c[n] >> shift) & 255) * k[n];
        px |= (sum >> 16) << shift;
      }
      out[static_cast<std::size_t>(y) * aDstW + x] = px;
    }
  }
  return out;
}

}  // namespace client
