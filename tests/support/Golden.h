// Composed pictures checked against small committed PNGs. On a mismatch the actual picture and
// a difference picture land in the case's output folder and the failure says where. Running the
// tests with EON_UPDATE_GOLDEN=1 rewrites the golden files from what was drawn instead.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace eontest {

// 8-bit RGB, rows packed, top row first.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3
};

// RGB555 words (bit 15 ignored), channels widened as the PNG writer does: (v << 3) | (v >> 2).
RgbPicture FromRgb555(const std::uint16_t* pixels, int width, int height, int pitchWords);

// Anything with Bits(), Width() and Height() over packed RGB555 rows (TA2Image).
template <class Image>
RgbPicture PictureOf(const Image& image) {
  return FromRgb555(image.Bits(), image.Width(), image.Height(), image.Width());
}

struct GoldenOptions {
  std::filesystem::path sourceRoot;  // golden names are relative to it
  std::filesystem::path outputDir;   // where actual and difference pictures go
  bool update = false;               // write the golden instead of comparing
};
// $EON_SOURCE_DIR (or the tree this was built from), OutputDir(), and EON_UPDATE_GOLDEN=1.
GoldenOptions GoldenOptionsFromEnvironment();

// Same size: matching pixels dimmed to a third, differing ones magenta. Empty when sizes differ.
RgbPicture Difference(const RgbPicture& actual, const RgbPicture& expected);

// `golden` is a path such as "tests/golden/client/ui/composed-window.png".
::testing::AssertionResult MatchesGolden(const RgbPicture& actual, const std::string& golden,
                                         const GoldenOptions& options);
::testing::AssertionResult MatchesGolden(const RgbPicture& actual, const std::string& golden);

}  // namespace eontest
