#include "platform/WindowPixels.h"

#include <cstddef>

namespace plat {
namespace {

// Whole blocks of a fixed count let the compiler turn the arithmetic into vector code at the
// usual optimisation level; the tail goes one pixel at a time.
constexpr int kBlock = 16;

template <RedAt kRed>
void ConvertRow(const std::uint16_t* __restrict src, std::uint32_t* __restrict dst, int width) {
  int x = 0;
  for (; x + kBlock <= width; x += kBlock)
    for (int k = 0; k < kBlock; ++k) dst[x + k] = Rgb555To32(src[x + k], kRed);
  for (; x < width; ++x) dst[x] = Rgb555To32(src[x], kRed);
}

}  // namespace

void ConvertRgb555(const std::uint16_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int width,
                   int height, RedAt red) {
  for (int y = 0; y < height; ++y) {
    const std::uint16_t* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
    std::uint32_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
    if (red == RedAt::High)
      ConvertRow<RedAt::High>(s, d, width);
    else
      ConvertRow<RedAt::Low>(s, d, width);
  }
}

}  // namespace plat
