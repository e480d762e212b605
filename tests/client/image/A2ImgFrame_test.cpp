// A whole composed frame: ground, shadowed and dyed sprites, lightened cells and a blended
// effect on a 640 x 480 surface, checked against a golden picture.
#include <gtest/gtest.h>

#include "client/image/A2Img.h"
#include "tests/support/Golden.h"

using namespace client;

namespace {

// A standing figure: blue shadow ellipse at the feet, a grey body with a dark outline and a
// skin-coloured head, transparent elsewhere.
TA2Image Figure() {
  TA2Image f(40, 64, -20, -56);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 40; ++x) {
      const int dx = x - 20, dy = y - 58;
      if (dx * dx * 9 + dy * dy * 64 <= 18 * 18 * 9) f.SetPixel(x, y, ShadowKeyColor);
      if (x >= 10 && x < 30 && y >= 16 && y < 56) {
        const bool edge = x == 10 || x == 29 || y == 16 || y == 55;
        f.SetPixel(x, y, edge ? MakeRGB555(2, 2, 2) : MakeRGB555(12, 12, 13));
      }
      const int hx = x - 20, hy = y - 9;
      if (hx * hx + hy * hy <= 49) f.SetPixel(x, y, MakeRGB555(28, 22, 16));
    }
  return f;
}

// The clothing layer over it: pure green shades for the dye, with a few fixed-colour buttons.
TA2Image Clothes() {
  TA2Image c(40, 64, -20, -56);
  for (int y = 18; y < 50; ++y)
    for (int x = 12; x < 28; ++x)
      c.SetPixel(x, y, x == 20 && y % 6 == 0 ? MakeRGB555(31, 28, 0) : MakeRGB555(0, 8 + (x + y) % 20, 0));
  return c;
}

TA2Image Ground() {
  TA2Image g(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const int cell = (x / 32 + y / 24) & 1;
      g.SetPixel(x, y, MakeRGB555(6 + cell * 3 + (x % 32) / 8, 12 + (y % 24) / 6, 4 + cell));
    }
  return g;
}

TXDib Glow() {
  std::vector<std::uint16_t> bits(48 * 48, 0);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const int d2 = (x - 24) * (x - 24) + (y - 24) * (y - 24);
      if (d2 < 24 * 24) {
        const int v = 31 - d2 * 31 / (24 * 24);
        bits[y * 48 + x] = MakeRGB555(v, v * 3 / 4, v / 3);
      }
    }
  TXDib d;
  d.SetPixels(48, 48, std::move(bits));
  return d;
}

}  // namespace

TEST(FrameTest, ComposedSceneMatchesGolden) {
  TA2Image frame = Ground();
  const TA2Image figure = Figure();
  const TA2Image clothes = Clothes();
  const TXDib glow = Glow();
  // Highlighted cells first, as the world view does, then sprites by row, then effects.
  for (int cx = 3; cx < 8; ++cx)
    frame.DrawImageLighten(&TileHighlightImage(), cx * 32 + 16 + TileHighlightImage().Px,
                           5 * 24 + 12 + TileHighlightImage().Py, 60);
  struct Placed {
    int x, y;
    std::uint16_t dye;
    int bright;
    bool dark4;
  } people[] = {
      {120, 200, MakeRGB555(31, 4, 4), 0, false},
      {200, 216, MakeRGB555(4, 10, 31), 2, false},
      {300, 260, MakeRGB555(0, 0, 0), 0, true},
      {630, 300, MakeRGB555(31, 31, 0), 1, false},  // cut at the right
      {10, 40, MakeRGB555(16, 31, 16), 0, true},
      {400, 478, MakeRGB555(31, 0, 31), 4, false},  // cut at the top/bottom
  };
  for (const auto& p : people) {
    const int x = p.x + figure.Px, y = p.y + figure.Py;
    frame.DrawImageShadow(&figure, x, y, ShadowKeyColor, p.dark4 ? DarkTable4() : ShadowTable());
    frame.DrawImageDyed(&clothes, x, y, p.dye, p.bright);
  }
  frame.DrawXDibBlend(&glow, 280, 180, BlendTables()[0]);
  frame.DrawXDibBlend(&glow, 600, 440, BlendTables()[1]);
  frame.DrawXDib(&glow, -20, 420, true);
  frame.DrawImageLighten(&figure, 500 + figure.Px, 120 + figure.Py, 30);

  // Rules spot-checked inside the scene, so the golden rests on known values.
  const TA2Image ground = Ground();
  EXPECT_EQ(frame.Pixel(120, 200 + 2),
            ShadowTable()[ground.Pixel(120, 202)]);  // under the first figure's feet
  EXPECT_EQ(frame.Pixel(300, 262), DarkTable4()[ground.Pixel(300, 262)]);
  EXPECT_EQ(frame.Pixel(300 - 5, 260 - 20), 1);  // dyed with black: written as 1
  EXPECT_EQ(frame.Pixel(639, 0), ground.Pixel(639, 0));

  EXPECT_TRUE(
      eontest::MatchesGolden(eontest::PictureOf(frame), "tests/golden/client/image/composed-frame.png"));
}
