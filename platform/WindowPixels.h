// The game picture turned into the 32-bit pixels of the window's texture, done here in one
// tight loop instead of by the renderer on every frame.
#pragma once
#include <cstdint>

namespace plat {

// Where red sits in a 32-bit pixel: bits 16-23 (ARGB8888, XRGB8888) or bits 0-7 (ABGR8888).
enum class RedAt : std::uint8_t { High, Low };

// One RGB555 pixel as 32 bits, each 5-bit component c spread to (c << 3) | (c >> 2), alpha 255.
constexpr std::uint32_t Rgb555To32(std::uint16_t p, RedAt red) {
  const std::uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
  const std::uint32_t r8 = r << 3 | r >> 2, g8 = g << 3 | g >> 2, b8 = b << 3 | b >> 2;
  return red == RedAt::High ? 0xFF000000u | r8 << 16 | g8 << 8 | b8 : 0xFF000000u | b8 << 16 | g8 << 8 | r8;
}

// Rows of width pixels; pitches count pixels of each side.
void ConvertRgb555(const std::uint16_t* src, int srcPitch, std::uint32_t* dst, int dstPitch, int width,
                   int height, RedAt red);

}  // namespace plat
