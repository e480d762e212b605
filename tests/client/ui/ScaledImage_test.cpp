#include "client/ui/ScaledImage.h"

#include <gtest/gtest.h>

namespace client {
namespace {

TEST(ScaledImage, SpreadsFiveBitComponentsOpaque) {
  EXPECT_EQ(Rgb555ToArgb(0), 0xFF000000u);
  EXPECT_EQ(Rgb555ToArgb(0x7FFF), 0xFFFFFFFFu);
  EXPECT_EQ(Rgb555ToArgb(MakeRGB555(16, 1, 30)), 0xFF8408F7u);
}

TEST(ScaledImage, BilinearAtPixelCentresWithMirroredEdges) {
  TA2Image src(2, 1);
  src.SetPixel(0, 0, 0);       // black
  src.SetPixel(1, 0, 0x7FFF);  // white
  // Same size: the picture itself.
  EXPECT_EQ(SmoothScale(src, 2, 1, 2, 1), (std::vector<std::uint32_t>{0xFF000000u, 0xFFFFFFFFu}));
  // Four times as wide: the outer pixels keep the edge colours (mirrored, not blended with
  // a colour from outside), the inner ones step evenly across.
  const auto wide = SmoothScale(src, 2, 1, 8, 2);
  ASSERT_EQ(wide.size(), 16u);
  const auto grey = [](std::uint32_t c) { return static_cast<int>(c & 255); };
  const int expect[8] = {0, 0, 32, 96, 159, 223, 255, 255};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(grey(wide[x]), expect[x]) << x;
    EXPECT_EQ(wide[x], wide[8 + x]) << "rows of a one-row picture are equal";
    EXPECT_EQ(wide[x] >> 24, 255u);
  }
  // A uniform picture stays uniform at any size, also when reduced.
  TA2Image flat(5, 3);
  flat.Clear(MakeRGB555(3, 20, 9));
  for (const auto& [w, h] : {std::pair{17, 11}, std::pair{2, 1}, std::pair{5, 3}})
    for (const std::uint32_t c : SmoothScale(flat, 5, 3, w, h))
      ASSERT_EQ(c, Rgb555ToArgb(MakeRGB555(3, 20, 9)));
  // Sizes that cannot be drawn give nothing.
  EXPECT_TRUE(SmoothScale(src, 0, 1, 4, 4).empty());
  EXPECT_TRUE(SmoothScale(src, 2, 1, 0, 4).empty());
  EXPECT_TRUE(SmoothScale(src, 2, 5, 4, 4).empty());
}

}  // namespace
}  // namespace client
