/*
 * Judges a client picture against its stored PNG pixel by pixel and returns the outcome as a
 * googletest result. The picture is first widened from five bits a channel to eight, so that the
 * comparison, a rewritten golden file and the pictures left by a failure share one RGBA layout.
 * The update switch is read before the golden file is looked for, so in that mode neither a
 * missing nor a differing file fails the test.
 */
#include "tests/client/actors/GoldenPicture.h"

#include <cstdlib>
#include <filesystem>

#include "platform/Png.h"

namespace effect_test {

namespace {

namespace fs = std::filesystem;

// Repeats the top bits below the five so that the full range is reached: 31 gives 248 | 7 = 255,
// 16 gives 128 | 4 = 132 and 0 stays 0.
std::uint8_t Widen(int c5) { return static_cast<std::uint8_t>((c5 << 3) | (c5 >> 2)); }

plat::Png::RgbaImage ToRgba(const client::TA2Image& p) {
  plat::Png::RgbaImage img;
  img.width = p.Width();
  img.height = p.Height();
  img.pixels.reserve(static_cast<std::size_t>(img.width) * img.height * 4);
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) {
      const auto c = client::SplitRGB555(p.Pixel(x, y));
      img.pixels.insert(img.pixels.end(), {Widen(c.r), Widen(c.g), Widen(c.b), 255});
    }
  return img;
}

fs::path OutputFolder() {
  const char* out = std::getenv("EON_TEST_OUTPUT");
  fs::path dir = out && *out ? fs::path(out) : fs::temp_directory_path() / "eon-test-output";
  fs::create_directories(dir);
  return dir;
}

}  // namespace

::testing::AssertionResult MatchesGolden(const client::TA2Image& aPicture, const std::string& aName) {
  const fs::path golden = fs::path(__FILE__).parent_path() / "golden" / (aName + ".png");
  const plat::Png::RgbaImage actual = ToRgba(aPicture);
  const char* update = std::getenv("EON_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    plat::Png::WriteRgba(golden.string(), actual);
    return ::testing::AssertionSuccess() << "rewrote " << golden;
  }
  if (!fs::exists(golden))
    return ::testing::AssertionFailure() << golden << " is missing; run with EON_UPDATE_GOLDEN=1 to write it";
  const plat::Png::RgbaImage expected = plat::Png::ReadRgba(golden.string());
  int differing = 0, firstX = -1, firstY = -1;
  plat::Png::RgbaImage diff = actual;
  // Offsets into actual also index expected, so the sizes must agree first; otherwise diff stays a
  // plain copy of actual.
  if (expected.width == actual.width && expected.height == actual.height) {
    for (std::size_t i = 0; i < actual.pixels.size(); i += 4) {
      const bool same = std::equal(&actual.pixels[i], &actual.pixels[i] + 4, &expected.pixels[i]);
      for (int k = 0; k < 3; ++k)
        diff.pixels[i + k] = same ? static_cast<std::uint8_t>(actual.pixels[i + k] / 4) : (k == 0 ? 255 : 0);
      // The postfix increment lets only the first difference set the position: with width 10,
      // offset 92 is pixel 23, at 3,2.
      if (!same && differing++ == 0) {
        firstX = static_cast<int>(i / 4) % actual.width;
        firstY = static_cast<int>(i / 4) / actual.width;
      }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
  }
  const fs::path dir = OutputFolder();
  plat::Png::WriteRgba((dir / (aName + ".actual.png")).string(), actual);
  plat::Png::WriteRgba((dir / (aName + ".diff.png")).string(), diff);
  auto failure = ::testing::AssertionFailure() << aName << " differs from " << golden << ": ";
  // Equal sizes without a difference have returned above, so 0 here means that the sizes differ.
  if (differing == 0)
    return failure << "size " << actual.width << "x" << actual.height << " instead of " << expected.width
                   << "x" << expected.height << "; actual written to " << dir;
  return failure << differing << " pixels, the first at " << firstX << "," << firstY
                 << "; actual and diff in " << dir;
}

}  // namespace effect_test
