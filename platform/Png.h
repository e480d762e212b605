// PNG files on libpng: RGB555 pictures (the game's 16-bit format) and RGBA8 images.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace plat::Png {

// A bad or unreadable PNG, or an image that cannot be written; the text says what.
class PngError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Tightly packed rows, 4 bytes per pixel in R, G, B, A order.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4
};

// 0RRRRRGGGGGBBBBB pixels, pitch in 16-bit words (at least width). Channels are widened to
// 8 bits as (v << 3) | (v >> 2), so 31 becomes 255. Written as an RGB PNG without alpha.
std::vector<std::uint8_t> EncodeRgb555(const std::uint16_t* pixels, int width, int height, int pitchWords);
void WriteRgb555(const std::string& path, const std::uint16_t* pixels, int width, int height, int pitchWords);

// Tightly packed rows of 3 bytes per pixel (R, G, B), written as an RGB PNG.
std::vector<std::uint8_t> EncodeRgb(std::span<const std::uint8_t> rgb, int width, int height);
void WriteRgb(const std::string& path, std::span<const std::uint8_t> rgb, int width, int height);

std::vector<std::uint8_t> EncodeRgba(const RgbaImage& image);
void WriteRgba(const std::string& path, const RgbaImage& image);

// Any PNG (palette, grey, 16-bit, interlaced, with or without alpha) converted to RGBA8.
// Throws PngError naming the fault for a bad signature, truncated or corrupt data, or a
// picture wider or taller than 16384 or of more than 2^25 pixels (a small hostile file must
// not make us allocate gigabytes).
RgbaImage DecodeRgba(std::span<const std::uint8_t> png);
RgbaImage ReadRgba(const std::string& path);

}  // namespace plat::Png
