// TA2ImageLib: NVZ0 (palette) and NVZ1 (RGB555) image libraries, read in sequence.
#include <iostream>

#include "client/image/A2Img.h"
#include "client/image/BmpUtil.h"
#include "platform/ByteIo.h"

namespace client {

namespace {

// 4 bytes of magic, 4 of image count, 4 reserved and 256 palette entries of 4 bytes: 12 + 1024 =
// 1036.
constexpr std::size_t kHeaderSize = 1036;

// Letters match in either case but the digit must be exact, so "nvz0" passes for kind '0'.
bool SameMagic(const std::uint8_t* m, char kind) {
  auto up = [](std::uint8_t c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
  return up(m[0]) == 'N' && up(m[1]) == 'V' && up(m[2]) == 'Z' && m[3] == kind;
}

}  // namespace

TA2Image* TA2ImageLib::Images(int aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) return nullptr;
  return images_[static_cast<std::size_t>(aIndex)].get();
}

// Takes ownership. A null image is dropped, so a null from Images() means a bad index.
void TA2ImageLib::AddImage(std::unique_ptr<TA2Image> aImage) {
  if (aImage) images_.push_back(std::move(aImage));
}

void TA2ImageLib::LoadFromFile(const std::string& aFileName) {
  std::optional<std::vector<std::uint8_t>> data = ReadDataFile(aFileName);
  if (!data) {
    const std::string text = "File Not Found : " + aFileName;
    if (services_.ShowMessage)
      services_.ShowMessage(text, "Error");
    else
      std::cerr << "Error: " << text << '\n';
    return;
  }
  if (services_.DataFilePolicy) {
    try {
      services_.DataFilePolicy(aFileName, *data);
    } catch (const ECharacterResourceError&) {
      // This handler has to come before the one for std::exception, a base of this error, which
      // would otherwise swallow it.
      throw;
    } catch (const std::exception&) {
      return;  // any other failure ends the load silently, before anything was freed
    }
  }
  LoadFromBytes(*data);
}

bool TA2ImageLib::LoadFromBytes(std::span<const std::uint8_t> aData) {
  // The old images go before the header is checked, so data with a bad magic leaves the library
  // empty.
  images_.clear();
  plat::ByteReader r(aData);
  std::span<const std::uint8_t> header;
  if (!r.View(header, kHeaderSize)) return false;
  const bool paletted = SameMagic(header.data(), '0');
  if (!paletted && !SameMagic(header.data(), '1')) return false;  // "Not a valid Image Library File"
  plat::ByteReader h(header);
  std::int32_t count = 0;
  h.Skip(4);
  h.I32(count);
  std::array<std::uint16_t, 256> palette{};
  h.Skip(4);  // reserved
  for (auto& entry : palette) {
    std::uint8_t red = 0, green = 0, blue = 0, unused = 0;
    h.U8(red), h.U8(green), h.U8(blue), h.U8(unused);
    entry = PaletteToRGB555(red, green, blue);
  }
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t w, hgt, px, py, reserved;
    if (!(r.I32(w) && r.I32(hgt) && r.I32(px) && r.I32(py) && r.I32(reserved))) return false;
    if (w < 0 || hgt < 0) return false;
    auto image = std::make_unique<TA2Image>();
    // Rows are stored padded to a multiple of 4 pixels, as SetSize pads them, so file and picture
    // line up pixel for pixel. A width of 5 and a height of 2 give a stride of 8 and 16 bytes with
    // a palette, 32 without. The 64-bit arithmetic keeps large sizes from wrapping before the
    // check below.
    const std::int64_t stride = (static_cast<std::int64_t>(w) + 3) / 4 * 4;
    const std::int64_t bytes = stride * hgt * (paletted ? 1 : 2);
    // Checked before allocating, so a damaged size cannot ask for more than the file holds.
    if (bytes > static_cast<std::int64_t>(r.Remaining())) return false;
    try {
      image->SetSize(w, hgt);
    } catch (const EImageError&) {
      return false;  // "TA2Image: GemMem Failed "
    }
    image->Px = px;
    image->Py = py;
    std::span<const std::uint8_t> pixels;
    r.View(pixels, static_cast<std::size_t>(bytes));
    std::uint16_t* dst = image->Bits();
    const std::size_t n = static_cast<std::size_t>(stride * hgt);
    if (paletted) {
      for (std::size_t k = 0; k < n; ++k) dst[k] = palette[pixels[k]];
    } else {
      // Two bytes per pixel, low byte first: 0x1F, 0x7C becomes 0x7C1F.
      for (std::size_t k = 0; k < n; ++k)
        dst[k] = static_cast<std::uint16_t>(pixels[2 * k] | (pixels[2 * k + 1] << 8));
    }
    image->TransparentColor = TransparentColor;
    images_.push_back(std::move(image));
  }
  return true;
}

}  // namespace client
