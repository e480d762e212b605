// The 8-bit BMP loader and the TXDib stream reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "client/image/A2Img.h"
#include "client/image/BmpUtil.h"
#include "platform/ByteIo.h"

// Feeds the same bytes to both readers, each from the start. A rejected bitmap does not end the
// run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const client::TBmp8Picture pic = client::LoadBmp8FromBytes({data, size});
    // One byte per pixel; the cast makes the product a size_t.
    if (pic.Bits.size() != static_cast<std::size_t>(pic.Width) * pic.Height) __builtin_trap();
  } catch (const client::EImageError&) {
  }
  plat::ByteReader reader(data, size);
  client::TXDib dib;
  client::TA2Image surface(32, 32);
  // Eight pictures at most, drawn from -3, -3 so that the top and left edges get clipped.
  for (int frames = 0; frames < 8 && dib.LoadFromStream(reader); ++frames)
    surface.DrawXDibBlend(&dib, -3, -3, client::BlendTables()[1]);
  return 0;
}
