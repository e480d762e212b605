/*
 * Decodes a Windows bitmap from a byte stream into rows of 16-bit pixels, top row first.
 * LoadFromStream checks the headers, takes the pixel data from the reader, then converts each row
 * according to its depth. The picture is emptied at the start and filled at the very end, so a
 * failure on the way leaves it empty.
 */
#include "client/image/uxDibA.h"

#include <new>
#include <span>

#include "client/image/A2Img.h"
#include "platform/ByteIo.h"

namespace client {

std::uint16_t TXDib::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return Row(y)[x];
}

void TXDib::Clear() {
  bits_.clear();
  width_ = height_ = 0;
}

void TXDib::SetPixels(int aWidth, int aHeight, std::vector<std::uint16_t> aBits) {
  Clear();
  if (aWidth <= 0 || aHeight <= 0 || aBits.size() != static_cast<std::size_t>(aWidth) * aHeight) return;
  bits_ = std::move(aBits);
  width_ = aWidth;
  height_ = aHeight;
}

bool TXDib::LoadFromStream(plat::ByteReader& aStream) {
  Clear();
  std::uint8_t b0 = 0, b1 = 0;
  std::uint32_t fileSize, reserved, pixelOffset;
  if (!(aStream.U8(b0) && aStream.U8(b1) && aStream.U32(fileSize) && aStream.U32(reserved) &&
        aStream.U32(pixelOffset)))
    return false;
  if (b0 != 'B' || b1 != 'M') return false;
  // The headers run up to the pixel offset; the information header must be in them.
  std::span<const std::uint8_t> headers;
  // The offset counts from the start of the file, of which 14 bytes are already read; 40 more is
  // the smallest information header, so 54 is the least accepted.
  if (pixelOffset < 14 + 40 || !aStream.View(headers, pixelOffset - 14)) return false;
  plat::ByteReader h(headers);
  std::uint32_t infoSize, compression, imageSize, used;
  std::int32_t width, height, ppm;
  std::uint16_t planes, bitCount;
  if (!(h.U32(infoSize) && h.I32(width) && h.I32(height) && h.U16(planes) && h.U16(bitCount) &&
        h.U32(compression) && h.U32(imageSize) && h.I32(ppm) && h.I32(ppm) && h.U32(used)))
    return false;
  // A negative height marks rows stored from the top down. It is widened before the sign changes,
  // because the lowest 32-bit value has no positive counterpart.
  const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
  const bool sized = width > 0 && width <= 65536 && rows > 0 && rows <= 65536;
  std::int64_t size = imageSize;
  if (size == 0) {
    if (!sized) return false;
    // A size field of zero means it must be worked out: 24 bits and 4 pixels give 12 bytes a row.
    size = rows * ((static_cast<std::int64_t>(bitCount) * width + 7) / 8);
  }
  std::span<const std::uint8_t> data;
  if (size > static_cast<std::int64_t>(aStream.Remaining()) ||
      !aStream.View(data, static_cast<std::size_t>(size)))
    return false;
  // Depth is judged after the data is taken, so the reader already stands behind a picture that is
  // turned down here.
  if (!sized || (bitCount != 8 && bitCount != 16 && bitCount != 24)) return false;
  if (static_cast<std::int64_t>(width) * rows > MaxImagePixels) return false;
  // Rows are tightly packed; data shorter than the picture leaves it empty.
  const std::int64_t rowBytes = static_cast<std::int64_t>(width) * bitCount / 8;
  if (static_cast<std::int64_t>(data.size()) < rowBytes * rows) return false;

  std::vector<std::uint16_t> palette(256, 0);
  if (bitCount == 8) {
    plat::ByteReader p(headers);
    const std::uint32_t count = (used == 0 || used > 256) ? 256 : used;
    if (!p.Seek(infoSize)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint8_t b = 0, g = 0, r = 0, x = 0;
      if (!(p.U8(b) && p.U8(g) && p.U8(r) && p.U8(x))) break;  // a short table leaves the rest black
      palette[i] = PaletteToRGB555(r, g, b);
    }
  }
  std::vector<std::uint16_t> bits;
  try {
    bits.assign(static_cast<std::size_t>(width) * rows, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::int64_t y = 0; y < rows; ++y) {
    // For a positive height the source is bottom up: with 3 rows, target row 0 reads source row 2.
    const std::uint8_t* src = data.data() + (height > 0 ? rows - 1 - y : y) * rowBytes;
    std::uint16_t* dst = bits.data() + y * width;
    for (std::int32_t x = 0; x < width; ++x) {
      if (bitCount == 8)
        dst[x] = palette[src[x]];
      else if (bitCount == 16)
        dst[x] = static_cast<std::uint16_t>(src[2 * x] | (src[2 * x + 1] << 8));
      else
        dst[x] = MakeRGB555(src[3 * x + 2] >> 3, src[3 * x + 1] >> 3, src[3 * x] >> 3);
    }
  }
  bits_ = std::move(bits);
  width_ = width;
  height_ = static_cast<int>(rows);
  return true;
}

}  // namespace client
