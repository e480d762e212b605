// A small scene: a patterned ground with an effect of each file version standing on it, and
// one following an owner with its layers split around the owner's figure.
#include <gtest/gtest.h>

#include <cmath>

#include "client/actors/uEffectCls.h"
#include "client/image/A2Img.h"
#include "tests/client/actors/EffectFixtures.h"
#include "tests/support/Golden.h"

namespace {

using namespace effect_test;
using client::MakeRGB555;

// A round glow of radius r in the colour's direction, brightest at the centre.
Bytes Glow(int r, int cr, int cg, int cb, int bits = 16) {
  const int n = 2 * r;
  std::vector<std::uint16_t> px(static_cast<std::size_t>(n * n));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double d = std::hypot(x - r + 0.5, y - r + 0.5) / r;
      const double k = d >= 1 ? 0 : (1 - d) * (1 - d);
      px[static_cast<std::size_t>(y * n + x)] =
          MakeRGB555(static_cast<int>(cr * k), static_cast<int>(cg * k), static_cast<int>(cb * k));
    }
  return Bitmap(n, n, px, bits);
}

// A filled ellipse of one colour.
Bytes Blot(int w, int h, std::uint16_t c) {
  std::vector<std::uint16_t> px(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = (x + 0.5) / w * 2 - 1, v = (y + 0.5) / h * 2 - 1;
      px[static_cast<std::size_t>(y * w + x)] = u * u + v * v < 1 ? c : 0;
    }
  return Bitmap(w, h, px);
}

// An owner figure: a plain block drawn between the two passes.
void Figure(client::TA2Image& s, int x, int y) {
  s.FillRect({x - 3, y - 12, x + 3, y}, MakeRGB555(20, 14, 8));
}

class Holder : public client::TEffectOwner {
 public:
  int EffectDirection() const override { return 2; }
  int EffectAction() const override { return 0; }
};

TEST(EffectScene, EachVersionOnAGround) {
  EffectFolder folder;
  Efd spark;  // EFD0: a screen glow over a plain core
  spark.version = 0;
  Bytes rec(47, 0);
  rec[35] = 10, rec[33] = 3, rec[34] = 1, rec[39] = 0, rec[43] = 0;
  rec[1] = static_cast<std::uint8_t>(-8), rec[2] = 0xFF, rec[5] = static_cast<std::uint8_t>(-32),
  rec[6] = 0xFF;
  rec[9] = static_cast<std::uint8_t>(-2), rec[10] = 0xFF, rec[13] = static_cast<std::uint8_t>(-26),
  rec[14] = 0xFF;
  spark.records0 = {rec};
  spark.pictures[0] = {Glow(8, 31, 24, 6)};
  spark.pictures[1] = {Blot(4, 4, MakeRGB555(31, 31, 20))};
  folder.WriteEffect(1, spark);

  Efd flare;  // EFD1: a dodge glow with a bright cross
  flare.version = 1;
  flare.records = {Record(10, {0, -10, -34, 2}, {}, {0, -6, -30, 4})};
  flare.pictures[0] = {Glow(10, 10, 31, 14, 24)};
  flare.pictures[2] = {Glow(6, 20, 20, 31)};
  folder.WriteEffect(2, flare);

  Efd aura;  // EFD2: every layer, moved by the direction
  aura.version = 2;
  aura.dirs[2] = {6, -2};
  aura.records = {Record(10, {0, -8, -30, 4}, {0, -9, -8, 1}, {0, -5, -26, 0}, {0, -10, -6})};
  aura.pictures[0] = {Glow(8, 31, 8, 28)};
  aura.pictures[1] = {Blot(18, 8, MakeRGB555(6, 2, 12))};
  aura.pictures[2] = {Glow(5, 31, 31, 31)};
  aura.pictures[3] = {Blot(20, 10, 1)};
  folder.WriteEffect(3, aura);
  folder.WriteEffect(3001, aura);  // the same pictures through the softer screen table

  client::TA2Image scene(96, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x)
      scene.SetPixel(x, y,
                     ((x / 8 + y / 8) % 2) ? MakeRGB555(6 + y / 8, 12, 5) : MakeRGB555(9, 15 + x / 16, 7));

  client::TEffectDataList data(folder.Root());
  client::TEffectList standing(data, nullptr);
  standing.Add(0, 1014, 0, 0, 1, 1016, 0);
  standing.Add(0, 1038, 0, 0, 2, 1016, 0);
  standing.Add(0, 1062, 0, 0, 3001, 1016, 0);
  Holder holder;
  client::TEffectList carried(data, &holder);
  carried.Add(2, 0, 0, 1, 3, 0, 0);
  standing.Update(11);
  carried.Update(11);

  // The world is shifted by (-1000, -1000) on the screen.
  const client::TEffectScreen screen{&scene, -1000, -1000, 11};
  standing.Draw(screen, 0, 0, 0, 15);
  carried.Draw(screen, 2, 1072, 1030, client::LayerBitsUnder);
  Figure(scene, 78, 50);
  carried.Draw(screen, 2, 1072, 1030, client::LayerBitsOver);
  EXPECT_TRUE(eontest::MatchesGolden(eontest::PictureOf(scene), "tests/golden/client/actors/effects_scene.png"));
}

}  // namespace
