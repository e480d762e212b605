/*
 * Expands a 15-bit picture into four-byte RGBA pixels and hands them to the PNG writer. A failed
 * write is caught here, so the calling script plays on without that picture.
 */
#include "client/harness/DemoPicture.h"

#include <cstdio>
#include <filesystem>

#include "client/image/A2Img.h"
#include "platform/Png.h"

namespace client {

void SaveDemoPicture(const TA2Image& aPicture, const std::string& aFolder, const std::string& aName) {
  plat::Png::RgbaImage png;
  png.width = aPicture.Width();
  png.height = aPicture.Height();
  png.pixels.resize(static_cast<std::size_t>(png.width) * png.height * 4);
  for (int y = 0; y < aPicture.Height(); ++y)
    for (int x = 0; x < aPicture.Width(); ++x) {
      const TRgb5 c = SplitRGB555(aPicture.Pixel(x, y));
      std::uint8_t* d = &png.pixels[(static_cast<std::size_t>(y) * png.width + x) * 4];
      // Repeating the top bits at the bottom fills the 8-bit range: 31 becomes 248 | 7 = 255 and
      // 16 becomes 128 | 4 = 132.
      d[0] = static_cast<std::uint8_t>(c.r << 3 | c.r >> 2);
      d[1] = static_cast<std::uint8_t>(c.g << 3 | c.g >> 2);
      d[2] = static_cast<std::uint8_t>(c.b << 3 | c.b >> 2);
      d[3] = 255;
    }
  const std::string path = (std::filesystem::path(aFolder) / (aName + ".png")).string();
  try {
    plat::Png::WriteRgba(path, png);
    std::printf("demo script: %s\n", path.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "demo script: cannot write %s: %s\n", path.c_str(), e.what());
  }
  std::fflush(stdout);
}

}  // namespace client
