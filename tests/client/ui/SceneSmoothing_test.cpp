#include "client/ui/SceneSmoothing.h"

#include <gtest/gtest.h>

#include "client/ui/FullscreenView.h"
#include "client/ui/SupersampledText.h"
#include "client/ui/ViewCaption.h"

namespace client {
namespace {

constexpr std::uint16_t kWhite = 0x7FFF;

// A 3x3 picture around one centre pixel.
TA2Image Cross(std::uint16_t left, std::uint16_t centre, std::uint16_t right, std::uint16_t up,
               std::uint16_t down) {
  TA2Image img(3, 3);
  img.Clear(0);
  img.SetPixel(0, 1, left);
  img.SetPixel(1, 1, centre);
  img.SetPixel(2, 1, right);
  img.SetPixel(1, 0, up);
  img.SetPixel(1, 2, down);
  return img;
}

TEST(SceneSmoothing, AveragesAndLuminance) {
  EXPECT_EQ(SceneLuminance(MakeRGB555(1, 2, 3)), 8);
  EXPECT_EQ(SceneLuminance(kWhite), 124);
  EXPECT_EQ(Average555(0, kWhite), MakeRGB555(15, 15, 15));
  EXPECT_EQ(Average555(kWhite, kWhite), kWhite);
  EXPECT_EQ(Average555(MakeRGB555(1, 1, 1), MakeRGB555(1, 1, 1)), MakeRGB555(1, 1, 1));
  EXPECT_EQ(Average555(MakeRGB555(31, 0, 0), MakeRGB555(0, 0, 31)), MakeRGB555(15, 0, 15));
}

TEST(SceneSmoothing, OnlyPixelsOnStepsBothWaysTakeAQuarterOfTheFartherNeighbour) {
  const std::uint16_t grey = MakeRGB555(16, 16, 16);  // luminance 64
  const std::uint16_t dim = MakeRGB555(4, 4, 4);      // 16
  const struct Case {
    const char* name;
    TA2Image img;
    std::uint16_t want;
  } cases[] = {
      // Left 0 (|0 - 64| = 64), right white (60): the left one differs more.
      {"left farther", Cross(0, grey, kWhite, 0, kWhite), Average555(grey, Average555(grey, 0))},
      // Left dim is closer to the centre than white on the right: the right one is taken.
      {"right farther", Cross(dim, grey, kWhite, 0, kWhite), Average555(grey, Average555(grey, kWhite))},
      // Equal distances take the left one.
      {"tie", Cross(MakeRGB555(0, 16, 0), MakeRGB555(0, 16, 15), MakeRGB555(0, 16, 30), 0, kWhite),
       Average555(MakeRGB555(0, 16, 15), Average555(MakeRGB555(0, 16, 15), MakeRGB555(0, 16, 0)))},
      // Steps of exactly 27 are not edges.
      {"across 27", Cross(0, grey, MakeRGB555(27, 0, 0), 0, kWhite), grey},
      {"down 27", Cross(0, grey, kWhite, 0, MakeRGB555(27, 0, 0)), grey},
      {"no vertical step", Cross(0, grey, kWhite, dim, dim), grey},
      {"no horizontal step", Cross(dim, grey, dim, 0, kWhite), grey},
  };
  for (const Case& c : cases) {
    TA2Image out;
    SmoothSceneEdges(c.img, out);
    EXPECT_EQ(out.Pixel(1, 1), c.want) << c.name;
    // The border is never touched.
    for (const auto& [x, y] : {std::pair{0, 1}, std::pair{2, 1}, std::pair{1, 0}, std::pair{1, 2}})
      EXPECT_EQ(out.Pixel(x, y), c.img.Pixel(x, y)) << c.name;
  }
}

TEST(SceneSmoothing, EveryTestReadsTheUnfilteredPicture) {
  // Pixel 1 is pulled towards the white on its left; read back, it would no longer make
  // pixel 2 an edge (luminances 124, 28, 28, 56, 56 over a black and a white row).
  const std::uint16_t row[] = {kWhite, MakeRGB555(0, 14, 0), MakeRGB555(0, 14, 0), MakeRGB555(0, 28, 0),
                               MakeRGB555(0, 28, 0)};
  TA2Image img(5, 3);
  for (int x = 0; x < 5; ++x) {
    img.SetPixel(x, 0, 0);
    img.SetPixel(x, 1, row[x]);
    img.SetPixel(x, 2, kWhite);
  }
  TA2Image out;
  SmoothSceneEdges(img, out);
  EXPECT_EQ(out.Pixel(1, 1), Average555(row[1], Average555(row[1], kWhite)));
  EXPECT_EQ(out.Pixel(2, 1), Average555(row[2], Average555(row[2], row[3])));
}

// The view smooths every picture it presents, not only the first after a toggle.
TEST(SceneSmoothing, TheViewPresentsTheSmoothedPictureEveryTime) {
  plat::NullWindow window;
  window.SetSize(1280, 960);
  TFullscreenView view(window);
  TA2Image scene(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) scene.SetPixel(x, y, x > y ? kWhite : 0);  // a diagonal edge
  TA2Image want;
  SmoothSceneEdges(scene, want);
  ASSERT_NE(want.Pixel(5, 5), scene.Pixel(5, 5));
  view.SetSceneImage(&scene, false);
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_TRUE(view.Paint());
    EXPECT_EQ(window.LastPicture()[5 * 640 + 5], want.Pixel(5, 5)) << frame;
  }
  view.SetSmoothing(false);
  ASSERT_TRUE(view.Paint());
  EXPECT_EQ(window.LastPicture()[5 * 640 + 5], scene.Pixel(5, 5));
}

TEST(ViewCaption, BandIsTheStripAtItsOwnScaleAndWhiteBeyondIt) {
  TA2Image strip;
  DrawCaptionStrip(strip, u"Eonmark::Hero:2026/12/22 01:00:00");
  const std::vector<std::uint32_t> band = RenderCaptionBand(strip, u"x", 700, 27, 480);
  ASSERT_EQ(band.size(), 700u * 27);
  int differ = 0;
  for (int y = 0; y < 27; ++y)
    for (int x = 0; x < 640; ++x)
      differ += band[static_cast<std::size_t>(y) * 700 + x] != (0xFF000000u | Rgb555ToRgb(strip.Pixel(x, y)));
  EXPECT_EQ(differ, 0);
  for (int y = 0; y < 27; ++y) EXPECT_EQ(band[static_cast<std::size_t>(y) * 700 + 660], 0xFFFFFFFFu);
  EXPECT_TRUE(RenderCaptionBand(strip, u"x", 0, 27, 480).empty());
}

// Above 480 rows the text is drawn again crisp over the stretched strip; the rest of the band
// is the stretched strip as it was.
TEST(ViewCaption, TextIsRedrawnCrispAboveScale480) {
  const std::u16string text = u"Eonmark::Hero:2026/12/22 01:00:00";
  TA2Image strip;
  DrawCaptionStrip(strip, text);
  const int s = 960, w = 1280, h = 54;
  const std::vector<std::uint32_t> band = RenderCaptionBand(strip, text, w, h, s);
  const TRgbBitmap plain = StretchHalftone(strip, 640, 27, w, h);
  int insideDiffer = 0, outsideDiffer = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t got = band[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF;
      const bool inside = x >= 12 && x < 1268;
      (inside ? insideDiffer : outsideDiffer) += got != (plain.At(x, y) & 0xFFFFFF);
    }
  EXPECT_GT(insideDiffer, 50);
  EXPECT_EQ(outsideDiffer, 0);
}

}  // namespace
}  // namespace client
