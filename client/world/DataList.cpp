/*
 * Turns raw library bytes into header checks, integers and 16-bit pictures; ReadFrames sizes its
 * one block read with PixelBytes and gives back the complete set of frames or none.
 */
#include "client/world/DataList.h"

#include "platform/ByteIo.h"

namespace client {

std::int32_t I32At(std::span<const std::uint8_t> aBytes, std::size_t aOffset) {
  plat::ByteReader r(aBytes);
  std::int32_t v = 0;
  r.Seek(aOffset);
  r.I32(v);
  return v;
}

std::optional<std::int64_t> PixelBytes(std::int64_t aWidth, std::int64_t aHeight, std::int64_t aFrames) {
  if (aWidth < 0 || aHeight < 0 || aFrames < 0) return std::nullopt;
  std::int64_t n = 0;
  // Each multiplication is checked on its own; the last factor is the two bytes of a pixel, so one
  // 32 x 24 frame gives 1536. A zero size gives 0, not nullopt.
  if (__builtin_mul_overflow(aWidth, aHeight, &n) || __builtin_mul_overflow(n, aFrames, &n) ||
      __builtin_mul_overflow(n, std::int64_t{2}, &n))
    return std::nullopt;
  return n;
}

bool SameMagic(std::span<const std::uint8_t> aBytes, std::string_view aMagic) {
  if (aBytes.size() < 8 || aMagic.size() > 8) return false;
  for (std::size_t i = 0; i < 8; ++i) {
    const char want = i < aMagic.size() ? aMagic[i] : '\0';
    char got = static_cast<char>(aBytes[i]);
    // Only the file's letters are raised, so aMagic has to be upper case to match.
    if (got >= 'a' && got <= 'z') got = static_cast<char>(got - 'a' + 'A');
    if (got != want) return false;
  }
  return true;
}

std::optional<std::vector<TA2Image>> ReadFrames(TDataSource& aSource, std::int64_t aOffset,
                                                std::int32_t aWidth, std::int32_t aHeight,
                                                std::int64_t aFrames, std::int32_t aPx, std::int32_t aPy) {
  const auto bytes = PixelBytes(aWidth, aHeight, aFrames);
  if (!bytes || *bytes == 0 || aOffset < 0) return std::nullopt;
  const auto data =
      ReadBlock(aSource, static_cast<std::uint64_t>(aOffset), static_cast<std::uint64_t>(*bytes));
  if (!data) return std::nullopt;
  if (static_cast<std::int64_t>(aWidth) * aHeight > MaxImagePixels) return std::nullopt;
  plat::ByteReader r(*data);
  std::vector<TA2Image> frames;
  // The byte count is not zero, so each frame has at least one pixel and aFrames is at most half
  // the bytes read.
  frames.reserve(static_cast<std::size_t>(aFrames));
  for (std::int64_t f = 0; f < aFrames; ++f) {
    TA2Image& image = frames.emplace_back(aWidth, aHeight, aPx, aPy);
    for (int y = 0; y < aHeight; ++y) {
      std::uint16_t* row = image.Row(y);
      // The picture can be wider than the stored row, so only aWidth words are read into it.
      for (int x = 0; x < aWidth; ++x) r.U16(row[x]);
    }
  }
  return frames;
}

}  // namespace client
