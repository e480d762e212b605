// Compares a picture with a committed PNG under tests/client/world/golden/. On a mismatch the
// actual picture and a difference picture (changed pixels red) go to $EON_TEST_OUTPUT; with
// EON_UPDATE_GOLDEN=1 the golden is rewritten instead.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "client/image/A2Img.h"
#include "platform/Png.h"

namespace world_test {

// Encodes the picture to PNG bytes and decodes them again, so both sides are compared as RGBA read
// from PNG data. Hands back an AssertionResult with the reason in it, and leaves failing the test
// to the caller.
inline ::testing::AssertionResult MatchesGolden(const client::TA2Image& aPicture, const std::string& aName) {
  namespace fs = std::filesystem;
  const char* source = std::getenv("EON_SOURCE_DIR");
  const fs::path golden = fs::path(source ? source : ".") / "tests/client/world/golden" / (aName + ".png");
  const auto actual =
      plat::Png::EncodeRgb555(aPicture.Bits(), aPicture.Width(), aPicture.Height(), aPicture.Width());
  // Returns before any comparison, so a run in this mode passes whatever the picture shows.
  if (const char* update = std::getenv("EON_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    plat::Png::WriteRgb555(golden.string(), aPicture.Bits(), aPicture.Width(), aPicture.Height(),
                           aPicture.Width());
    return ::testing::AssertionSuccess() << "rewrote " << golden;
  }
  // A missing golden becomes an empty image, whose size differs from the picture's, and takes the
  // same failure path as a golden of another size.
  const plat::Png::RgbaImage want =
      fs::exists(golden) ? plat::Png::ReadRgba(golden.string()) : plat::Png::RgbaImage{};
  const plat::Png::RgbaImage got = plat::Png::DecodeRgba(actual);
  int differing = 0;
  plat::Png::RgbaImage diff = got;
  const bool sameSize = want.width == got.width && want.height == got.height;
  // Four bytes make one pixel. The sizes must match first, because i indexes both buffers.
  for (std::size_t i = 0; sameSize && i < got.pixels.size(); i += 4) {
    // Compares red, green and blue; the alpha byte is left out.
    const bool same = std::equal(got.pixels.begin() + static_cast<std::ptrdiff_t>(i),
                                 got.pixels.begin() + static_cast<std::ptrdiff_t>(i + 3),
                                 want.pixels.begin() + static_cast<std::ptrdiff_t>(i));
    // Equal pixels stay visible at a quarter of their brightness, 200 becoming 50, so that the red
    // ones stand out.
    diff.pixels[i] = same ? got.pixels[i] / 4 : 255;
    diff.pixels[i + 1] = same ? got.pixels[i + 1] / 4 : 0;
    diff.pixels[i + 2] = same ? got.pixels[i + 2] / 4 : 0;
    differing += same ? 0 : 1;
  }
  if (sameSize && differing == 0) return ::testing::AssertionSuccess();
  const char* out = std::getenv("EON_TEST_OUTPUT");
  const fs::path dir = out ? out : ".";
  fs::create_directories(dir);
  plat::Png::WriteRgb555((dir / (aName + "-actual.png")).string(), aPicture.Bits(), aPicture.Width(),
                         aPicture.Height(), aPicture.Width());
  // The loop marks differences in diff only when the sizes match.
  if (sameSize) plat::Png::WriteRgba((dir / (aName + "-diff.png")).string(), diff);
  return ::testing::AssertionFailure() << aName << ": "
                                       << (sameSize ? std::to_string(differing) + " pixels differ"
                                                    : std::string("golden missing or of another size"))
                                       << " from " << golden << "; actual written to " << dir;
}

}  // namespace world_test
