/*
 * Turns uncompressed 8-bit Windows bitmaps into 16-bit RGB555 pictures and fetches the raw bytes
 * behind a bitmap name. The fetch goes to the bitmap pack for pack names and to the disk for
 * others, and its result can be handed to the parser. The parser checks the headers first, then
 * reads the colour table, then maps pixel bytes through it. Bad bitmap data raises EImageError,
 * while the plain file helpers turn FsError into an empty result or false.
 */
#include "client/image/BmpUtil.h"

#include <algorithm>
#include <new>

#include "client/image/A2Img.h"
#include "client/image/LoginBitmapPack.h"
#include "platform/ByteIo.h"
#include "platform/Fs.h"

namespace client {

namespace {

constexpr const char* kNotBitmap = "Not a valid bitmap file";

// The result has 256 entries whatever the file declares, so a pixel byte can index it without a
// range check; undeclared colours stay 0. A used of 16 consumes 64 bytes, a used of 0 the full
// 1024.
std::vector<std::uint16_t> ReadPalette(plat::ByteReader& r, std::uint32_t used) {
  const std::uint32_t count = (used == 0 || used > 256) ? 256 : used;
  std::vector<std::uint16_t> palette(256, 0);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t b = 0, g = 0, rd = 0, x = 0;
    if (!(r.U8(b) && r.U8(g) && r.U8(rd) && r.U8(x))) throw EImageError(kNotBitmap);
    palette[i] = PaletteToRGB555(rd, g, b);
  }
  return palette;
}

}  // namespace

TBmp8Picture LoadBmp8FromBytes(std::span<const std::uint8_t> aFile) {
  plat::ByteReader r(aFile);
  std::uint8_t b0 = 0, b1 = 0;
  std::uint32_t fileSize, reserved, pixelOffset;
  if (!(r.U8(b0) && r.U8(b1) && b0 == 'B' && b1 == 'M')) throw EImageError(kNotBitmap);
  if (!(r.U32(fileSize) && r.U32(reserved) && r.U32(pixelOffset))) throw EImageError(kNotBitmap);

  std::uint32_t infoSize, compression, imageSize, used, important;
  std::int32_t width, height, xppm, yppm;
  std::uint16_t planes, bitCount;
  if (!(r.U32(infoSize) && r.I32(width) && r.I32(height) && r.U16(planes) && r.U16(bitCount) &&
        r.U32(compression) && r.U32(imageSize) && r.I32(xppm) && r.I32(yppm) && r.U32(used) &&
        r.U32(important)))
    throw EImageError(kNotBitmap);
  if (bitCount != 8) throw EImageError("The image must be an 8bpp (256 color) image");
  if (compression != 0) throw EImageError("The image must be uncompressed (RGB encoded)");
  // The colour table follows the information header, whatever size that header claims.
  if (infoSize < 40 || !r.Seek(14 + static_cast<std::size_t>(infoSize))) throw EImageError(kNotBitmap);
  const std::vector<std::uint16_t> palette = ReadPalette(r, used);

  // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
  // bits.
  const std::int64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
  if (width <= 0 || rows == 0) throw EImageError(kNotBitmap);
  // File rows are padded to 4 bytes: width 5 gives (5 + 3) / 4 * 4 = 8.
  const std::int64_t stride = (static_cast<std::int64_t>(width) + 3) / 4 * 4;
  if (stride * rows > MaxImagePixels) throw EImageError("Could not allocate memory for bitmap bits");
  std::span<const std::uint8_t> pixels;
  if (!r.Seek(pixelOffset) || !r.View(pixels, static_cast<std::size_t>(stride * rows)))
    throw EImageError(kNotBitmap);

  TBmp8Picture pic;
  try {
    pic.Bits.assign(static_cast<std::size_t>(stride * rows), 0);
  } catch (const std::bad_alloc&) {
    throw EImageError("Could not allocate memory for bitmap bits");
  }
  // Padding columns are kept as pixels, so Width must be the stride for Width * Height to match
  // Bits.
  pic.Width = static_cast<int>(stride);
  pic.Height = static_cast<int>(rows);
  for (std::int64_t y = 0; y < rows; ++y) {
    // With 3 rows and a positive height, y = 0 reads file row 2 and y = 2 reads row 0.
    const std::int64_t from = height > 0 ? rows - 1 - y : y;  // positive height: bottom row first
    const std::uint8_t* src = pixels.data() + from * stride;
    std::uint16_t* dst = pic.Bits.data() + y * stride;
    for (std::int64_t x = 0; x < stride; ++x) dst[x] = palette[src[x]];
  }
  return pic;
}

namespace {

std::optional<std::string> ResolveDataName(const std::string& aName) {
  return !aName.empty() && aName[0] == '/' ? aName : plat::Fs::ResolveGamePath(".", aName);
}

}  // namespace

bool DataFileExists(const std::string& aName) {
  try {
    const std::optional<std::string> path = ResolveDataName(aName);
    return path && plat::Fs::Status(*path).kind == plat::FileKind::File;
  } catch (const plat::FsError&) {
    return false;
  }
}

std::optional<std::vector<std::uint8_t>> ReadDataFile(const std::string& aName) {
  try {
    // A name the system refuses (too long, no access) is a file that is not there.
    const std::optional<std::string> path = ResolveDataName(aName);
    if (!path) return std::nullopt;
    plat::FileHandle f = plat::FileHandle::OpenRead(*path);
    std::vector<std::uint8_t> data;
    std::uint8_t buffer[65536];
    // An empty file yields an empty vector, which callers can tell from nullopt.
    for (std::size_t n; (n = f.Read(buffer, sizeof buffer)) > 0;) data.insert(data.end(), buffer, buffer + n);
    return data;
  } catch (const plat::FsError&) {
    return std::nullopt;
  }
}

std::vector<std::uint8_t> ReadBitmapSource(const std::string& aName) {
  if (IsPackName(aName)) return OpenPackEntry(aName);
  auto data = ReadDataFile(aName);
  if (!data) throw EImageError(aName + " File not Found");
  return std::move(*data);
}

}  // namespace client
