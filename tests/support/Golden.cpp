/*
 * Compares drawn pictures with PNG files kept in the source tree and reports mismatches as gtest
 * results. MatchesGolden validates the picture, reads the golden through FromRgba, then either
 * rewrites it in update mode or compares. On a mismatch it names the first differing pixel, and
 * SaveForLook writes the actual picture and, for equal sizes, the one from Difference. All
 * comparing is done on packed 8-bit RGB, which is why FromRgb555 widens its words before anything
 * else sees them.
 */
#include "tests/support/Golden.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/Png.h"
#include "tests/support/TempDir.h"

namespace eontest {
namespace {

// Copies the top three bits into the low ones so the range ends stay exact: 0 gives 0, 31 gives
// 255, and 16 gives 128 | 4 = 132. v must be at most 31.
std::uint8_t Widen5(unsigned v) { return static_cast<std::uint8_t>(v << 3 | v >> 2); }

// Reads three bytes from p. The text takes seven characters plus the terminator, exactly the
// buffer's size.
std::string Hex(const std::uint8_t* p) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", p[0], p[1], p[2]);
  return buf;
}

// Drops the alpha byte, so transparency never takes part in a comparison.
RgbPicture FromRgba(const plat::Png::RgbaImage& image) {
  RgbPicture out{image.width, image.height, {}};
  out.rgb.reserve(image.pixels.size() / 4 * 3);
  // The i + 3 bound skips an incomplete pixel at the end instead of reading past it.
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4)
    out.rgb.insert(out.rgb.end(), {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]});
  return out;
}

bool SamePicture(const RgbPicture& a, const RgbPicture& b) {
  return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

// Writes the actual picture (and the difference when there is one) beside each other.
std::string SaveForLook(const RgbPicture& actual, const RgbPicture* expected, const std::string& stem,
                        const GoldenOptions& options) {
  std::ostringstream where;
  // Callers are already building a failure message, so an exception while saving becomes part of
  // that text rather than replacing the mismatch report.
  try {
    std::filesystem::create_directories(options.outputDir);
    const auto actualPath = options.outputDir / (stem + ".actual.png");
    plat::Png::WriteRgb(actualPath.string(), actual.rgb, actual.width, actual.height);
    where << "actual picture: " << actualPath.string();
    if (expected) {
      const RgbPicture diff = Difference(actual, *expected);
      // Difference returns an empty picture when the sizes differ; then only the actual picture is
      // saved.
      if (!diff.rgb.empty()) {
        const auto diffPath = options.outputDir / (stem + ".diff.png");
        plat::Png::WriteRgb(diffPath.string(), diff.rgb, diff.width, diff.height);
        where << "; difference: " << diffPath.string();
      }
    }
  } catch (const std::exception& e) {
    where << "(could not save the actual picture: " << e.what() << ")";
  }
  return where.str();
}

}  // namespace

RgbPicture FromRgb555(const std::uint16_t* pixels, int width, int height, int pitchWords) {
  RgbPicture out{width, height, {}};
  // Unusable input gives a 0 x 0 picture, which MatchesGolden later reports as "no picture to
  // compare".
  if (!pixels || width <= 0 || height <= 0 || pitchWords < width) return RgbPicture{};
  out.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    // The pitch counts 16-bit words, not bytes, and may exceed the width; the words after each
    // row's pixels are skipped.
    const std::uint16_t* row = pixels + static_cast<std::size_t>(y) * pitchWords;
    for (int x = 0; x < width; ++x)
      out.rgb.insert(out.rgb.end(),
                     {Widen5(row[x] >> 10 & 31), Widen5(row[x] >> 5 & 31), Widen5(row[x] & 31)});
  }
  return out;
}

GoldenOptions GoldenOptionsFromEnvironment() {
  GoldenOptions o;
  const char* root = std::getenv("EON_SOURCE_DIR");
  // A variable that is set but empty counts as unset.
  o.sourceRoot = root && *root ? root : EON_TEST_SOURCE_DIR;
  o.outputDir = OutputDir();
  const char* update = std::getenv("EON_UPDATE_GOLDEN");
  // Only the exact text "1" switches updating on; "true" or "yes" still compares.
  o.update = update && std::string(update) == "1";
  return o;
}

RgbPicture Difference(const RgbPicture& actual, const RgbPicture& expected) {
  if (actual.width != expected.width || actual.height != expected.height ||
      actual.rgb.size() != expected.rgb.size())
    return RgbPicture{};
  RgbPicture diff{actual.width, actual.height, std::vector<std::uint8_t>(actual.rgb.size())};
  for (std::size_t i = 0; i + 2 < actual.rgb.size(); i += 3) {
    const bool same = actual.rgb[i] == expected.rgb[i] && actual.rgb[i + 1] == expected.rgb[i + 1] &&
                      actual.rgb[i + 2] == expected.rgb[i + 2];
    // Channel 1 is green, so a differing pixel becomes 255, 0, 255. A matching channel is divided
    // by three, for example 200 to 66.
    for (int c = 0; c < 3; ++c)
      diff.rgb[i + c] = same ? static_cast<std::uint8_t>(actual.rgb[i + c] / 3) : (c == 1 ? 0 : 255);
  }
  return diff;
}

::testing::AssertionResult MatchesGolden(const RgbPicture& actual, const std::string& golden,
                                         const GoldenOptions& options) {
  // The buffer length is checked along with the size because the pixel loops and Hex index
  // straight into it.
  if (actual.width <= 0 || actual.height <= 0 ||
      actual.rgb.size() != static_cast<std::size_t>(actual.width) * actual.height * 3)
    return ::testing::AssertionFailure() << "no picture to compare with " << golden;
  const auto path = options.sourceRoot / golden;
  const std::string stem = std::filesystem::path(golden).stem().string();
  RgbPicture expected;
  bool haveGolden = false;
  // Stays empty when the file is missing and holds the reason when it exists but cannot be
  // decoded; the failure text below tells the two cases apart by it.
  std::string readError;
  if (std::filesystem::exists(path)) {
    try {
      expected = FromRgba(plat::Png::ReadRgba(path.string()));
      haveGolden = true;
    } catch (const plat::Png::PngError& e) {
      readError = e.what();
    }
  }
  // Must come before the haveGolden check, so that a missing or unreadable golden can be written.
  // One that already matches is left untouched on disk.
  if (options.update) {
    if (haveGolden && SamePicture(actual, expected)) return ::testing::AssertionSuccess();
    try {
      std::filesystem::create_directories(path.parent_path());
      plat::Png::WriteRgb(path.string(), actual.rgb, actual.width, actual.height);
    } catch (const std::exception& e) {
      return ::testing::AssertionFailure() << "cannot update golden " << path.string() << ": " << e.what();
    }
    std::printf("golden %s written\n", path.string().c_str());
    return ::testing::AssertionSuccess();
  }
  if (!haveGolden)
    return ::testing::AssertionFailure()
           << (readError.empty() ? "no golden picture at " : "unreadable golden picture at ") << path.string()
           << (readError.empty() ? "" : " (" + readError + ")") << "; "
           << SaveForLook(actual, nullptr, stem, options) << "; run with EON_UPDATE_GOLDEN=1 to write it";
  if (SamePicture(actual, expected)) return ::testing::AssertionSuccess();

  auto failure = ::testing::AssertionFailure();
  failure << "picture differs from golden " << golden << ": ";
  if (actual.width != expected.width || actual.height != expected.height) {
    failure << "size " << actual.width << "x" << actual.height << ", golden " << expected.width << "x"
            << expected.height;
  } else {
    // first is a byte offset into rgb, not a pixel number. With a width of 6, offset 45 is pixel
    // 15, reported as (3,2).
    std::size_t count = 0, first = 0;
    for (std::size_t i = 0; i + 2 < actual.rgb.size(); i += 3)
      if (actual.rgb[i] != expected.rgb[i] || actual.rgb[i + 1] != expected.rgb[i + 1] ||
          actual.rgb[i + 2] != expected.rgb[i + 2])
        if (count++ == 0) first = i;
    const std::size_t px = first / 3;
    failure << count << " of " << actual.rgb.size() / 3 << " pixels differ, first at (" << px % actual.width
            << "," << px / actual.width << "): " << Hex(&actual.rgb[first]) << " instead of "
            << Hex(&expected.rgb[first]);
  }
  return failure << "; " << SaveForLook(actual, &expected, stem, options)
                 << "; if the new picture is right, run with EON_UPDATE_GOLDEN=1";
}

::testing::AssertionResult MatchesGolden(const RgbPicture& actual, const std::string& golden) {
  return MatchesGolden(actual, golden, GoldenOptionsFromEnvironment());
}

}  // namespace eontest
