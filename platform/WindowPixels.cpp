#include "platform/WindowPixels.h"

#include <cstddef>

namespace plat {
namespace {

// Kept branch-free per pixel so the compiler can vectorise the row.
template <RedAt kRed>
void ConvertRow(const std::uint16_t* __restrict src, std::uint32_t* __restrict dst, int width) {
  for (int x = 0; x < width; ++x) dst[x] = Rgb555To32(src[x], kRed);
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
