/*
 * Converts between pixel buffers and PNG data with libpng's simplified API, and moves that data to
 * and from files. RGB555 input is widened to packed RGB and then takes the RGB encoder's path; RGB
 * and RGBA both end in WriteToMemory. Encoding completes before the output file is opened, so a
 * picture that cannot be encoded leaves an existing file untouched. Bad sizes, libpng errors and
 * failed writes surface as PngError.
 */
#include "platform/Png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace plat::Png {
namespace {

constexpr png_uint_32 kMaxSide = 16384;
// Applied when decoding: 2^25 pixels at 4 bytes each cap the RGBA buffer at 128 MiB. A 16384 x
// 2048 picture just fits.
constexpr std::size_t kMaxPixels = std::size_t{1} << 25;

// Frees libpng's state on every exit path, thrown ones included.
struct ImageGuard {
  png_image image;
  ImageGuard() {
    // libpng requires the structure to be zeroed and its version set before the first call;
    // png_image_free also relies on the zeroed state when nothing was started.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
  }
  ~ImageGuard() { png_image_free(&image); }
};

// Works in two passes: the first has no buffer and only yields the size, the second encodes into a
// vector of that size. `rowStride` counts components, which equal bytes in the 8-bit formats used
// here.
std::vector<std::uint8_t> WriteToMemory(png_image& image, const void* pixels, png_int_32 rowStride) {
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, pixels, rowStride, nullptr))
    throw PngError(std::string("cannot encode PNG: ") + image.message);
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, rowStride, nullptr))
    throw PngError(std::string("cannot encode PNG: ") + image.message);
  // The second call stores the number of bytes written in `size`, so the vector is cut to the real
  // length.
  out.resize(size);
  return out;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw PngError("cannot create " + path);
  f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // Flushing here pushes out buffered bytes while an error, such as a full disk, can still be
  // thrown; the destructor would swallow it.
  if (!f.flush()) throw PngError("cannot write " + path);
}

// Run this before computing buffer sizes: with both sides within 1 to 16384, the largest product
// is 16384 * 16384 * 4 = 2^30 bytes, and the int row strides cannot overflow.
void CheckSize(int width, int height) {
  if (width <= 0 || height <= 0 || static_cast<png_uint_32>(width) > kMaxSide ||
      static_cast<png_uint_32>(height) > kMaxSide)
    throw PngError("PNG size out of range: " + std::to_string(width) + " x " + std::to_string(height));
}

// Copying the top bits into the low ones spreads 0..31 over the full 0..255: 16 becomes 128 | 4 =
// 132, and 0 stays 0.
std::uint8_t Widen5(unsigned v) { return static_cast<std::uint8_t>(v << 3 | v >> 2); }

}  // namespace

std::vector<std::uint8_t> EncodeRgb555(const std::uint16_t* pixels, int width, int height, int pitchWords) {
  CheckSize(width, height);
  if (!pixels || pitchWords < width) throw PngError("RGB555 picture with a pitch below its width");
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  std::uint8_t* out = rgb.data();
  for (int y = 0; y < height; ++y) {
    // Rows start at multiples of the pitch, so padding words are skipped: with width 10 and pitch
    // 12, row 2 starts at word 24.
    const std::uint16_t* row = pixels + static_cast<std::size_t>(y) * pitchWords;
    for (int x = 0; x < width; ++x) {
      // The masks below drop bit 15, so its value does not affect the picture.
      unsigned p = row[x];
      *out++ = Widen5(p >> 10 & 31);
      *out++ = Widen5(p >> 5 & 31);
      *out++ = Widen5(p & 31);
    }
  }
  return EncodeRgb(rgb, width, height);
}

void WriteRgb555(const std::string& path, const std::uint16_t* pixels, int width, int height,
                 int pitchWords) {
  WriteFile(path, EncodeRgb555(pixels, width, height, pitchWords));
}

std::vector<std::uint8_t> EncodeRgb(std::span<const std::uint8_t> rgb, int width, int height) {
  CheckSize(width, height);
  if (rgb.size() != static_cast<std::size_t>(width) * height * 3)
    throw PngError("RGB image with a pixel buffer of the wrong size");
  ImageGuard g;
  g.image.width = static_cast<png_uint_32>(width);
  g.image.height = static_cast<png_uint_32>(height);
  g.image.format = PNG_FORMAT_RGB;
  return WriteToMemory(g.image, rgb.data(), width * 3);
}

void WriteRgb(const std::string& path, std::span<const std::uint8_t> rgb, int width, int height) {
  WriteFile(path, EncodeRgb(rgb, width, height));
}

std::vector<std::uint8_t> EncodeRgba(const RgbaImage& image) {
  CheckSize(image.width, image.height);
  if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4)
    throw PngError("RGBA image with a pixel buffer of the wrong size");
  ImageGuard g;
  g.image.width = static_cast<png_uint_32>(image.width);
  g.image.height = static_cast<png_uint_32>(image.height);
  g.image.format = PNG_FORMAT_RGBA;
  return WriteToMemory(g.image, image.pixels.data(), image.width * 4);
}

void WriteRgba(const std::string& path, const RgbaImage& image) { WriteFile(path, EncodeRgba(image)); }

RgbaImage DecodeRgba(std::span<const std::uint8_t> png) {
  // png_sig_cmp reads 8 bytes here, so the length has to be tested first.
  if (png.size() < 8 || png_sig_cmp(png.data(), 0, 8) != 0) throw PngError("not a PNG file (bad signature)");
  ImageGuard g;
  if (!png_image_begin_read_from_memory(&g.image, png.data(), png.size()))
    throw PngError(std::string("bad PNG header: ") + g.image.message);
  // Only the header has been read at this point, so the limits take effect before the pixel buffer
  // is allocated.
  if (g.image.width > kMaxSide || g.image.height > kMaxSide ||
      static_cast<std::size_t>(g.image.width) * g.image.height > kMaxPixels)
    throw PngError("PNG too large: " + std::to_string(g.image.width) + " x " +
                   std::to_string(g.image.height));
  // Choosing the format between begin and finish makes libpng convert to RGBA8. PNG_IMAGE_SIZE
  // depends on it, so this must come before the resize.
  g.image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = static_cast<int>(g.image.width);
  out.height = static_cast<int>(g.image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(g.image));
  // A row stride of 0 means tightly packed rows; no background colour is needed because the output
  // keeps its alpha.
  if (!png_image_finish_read(&g.image, nullptr, out.pixels.data(), 0, nullptr))
    throw PngError(std::string("corrupt PNG data: ") + g.image.message);
  return out;
}

RgbaImage ReadRgba(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw PngError("cannot open " + path);
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) throw PngError("cannot read " + path);
  return DecodeRgba(data);
}

}  // namespace plat::Png
