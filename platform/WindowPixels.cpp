#include "platform/WindowPixels.h"

#include <array>
#include <cstddef>

namespace plat {
namespace {

// Each source byte's share of the 32-bit pixel. The spread of a 5-bit component,
// (c << 3) | (c >> 2), falls into separate bits for the part of green in either byte, so the
// two shares only need to be ORed: two small table reads per pixel, no arithmetic.
struct Shares {
  std::array<std::uint32_t, 256> high{}, low{};
};

constexpr Shares MakeShares(RedAt red) {
  Shares s;
  for (std::uint32_t b = 0; b < 256; ++b) {
    s.high[b] = Rgb555To32(static_cast<std::uint16_t>(b << 8), red);
    s.low[b] = Rgb555To32(static_cast<std::uint16_t>(b), red) & 0x00FFFFFFu;
  }
  return s;
}

constexpr Shares kRedHigh = MakeShares(RedAt::High);
constexpr Shares kRedLow = MakeShares(RedAt::Low);

}  // namespace

void ConvertRgb555(const std::uint16_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int width,
                   int height, RedAt red) {
  const Shares& t = red == RedAt::High ? kRedHigh : kRedLow;
  for (int y = 0; y < height; ++y) {
    const std::uint16_t* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
    std::uint32_t* d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
    for (int x = 0; x < width; ++x) d[x] = t.high[(s[x] >> 8) & 0x7F] | t.low[s[x] & 0xFF];
  }
}

}  // namespace plat
