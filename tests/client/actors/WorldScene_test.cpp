// The world as the client draws it: ground, overlays, animated water and a flag, trees, a
// house whose roof shows from outside, rain, and an effect of each file version standing on
// the map, through the world, its scene order and the effects the scene carries.
#include <gtest/gtest.h>

#include <cmath>

#include "client/actors/CharList.h"
#include "client/image/A2Img.h"
#include "client/world/World.h"
#include "tests/client/actors/EffectFixtures.h"
#include "tests/support/Golden.h"
#include "tests/client/world/WorldFixtures.h"

namespace {

using client::MakeRGB555;
using effect_test::Bytes;
using effect_test::Efd;

Bytes Glow(int r, int cr, int cg, int cb) {
  const int n = 2 * r;
  std::vector<std::uint16_t> px(static_cast<std::size_t>(n * n));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double d = std::hypot(x - r + 0.5, y - r + 0.5) / r;
      const double k = d >= 1 ? 0 : (1 - d) * (1 - d);
      px[static_cast<std::size_t>(y * n + x)] =
          MakeRGB555(static_cast<int>(cr * k), static_cast<int>(cg * k), static_cast<int>(cb * k));
    }
  return effect_test::Bitmap(n, n, px);
}

Bytes Blot(int w, int h, std::uint16_t c) {
  std::vector<std::uint16_t> px(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = (x + 0.5) / w * 2 - 1, v = (y + 0.5) / h * 2 - 1;
      px[static_cast<std::size_t>(y * w + x)] = u * u + v * v < 1 ? c : 0;
    }
  return effect_test::Bitmap(w, h, px);
}

// An RGB555 image library of the given pictures.
Bytes ImageLibrary(const std::vector<client::TA2Image>& aImages) {
  Bytes out{'N', 'V', 'Z', '1'};
  out.resize(1036, 0);
  plat::ByteWriter w(out);
  out[4] = static_cast<std::uint8_t>(aImages.size());
  for (const client::TA2Image& i : aImages) {
    w.I32(i.Width()), w.I32(i.Height()), w.I32(0), w.I32(0), w.I32(0);
    const int stride = (i.Width() + 3) / 4 * 4;
    for (int y = 0; y < i.Height(); ++y)
      for (int x = 0; x < stride; ++x) w.U16(x < i.Width() ? i.Pixel(x, y) : 0);
  }
  return out;
}

void WriteEffects(const effect_test::EffectFolder& aFolder) {
  Efd spark;  // EFD0: a glow over a bright core, two frames
  spark.version = 0;
  Bytes rec(47, 0);
  rec[35] = 20, rec[33] = 3, rec[34] = 1;
  const auto put = [&rec](int at, int v) {
    rec[at] = static_cast<std::uint8_t>(v & 0xFF);
    rec[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  };
  put(1, -8), put(5, -40), put(9, -2), put(13, -34);
  spark.records0 = {rec, rec};
  spark.pictures[0] = {Glow(8, 31, 24, 6)};
  spark.pictures[1] = {Blot(4, 4, MakeRGB555(31, 31, 20))};
  aFolder.WriteEffect(1, spark);

  Efd flare;  // EFD1: a dodge glow with a bright centre, looping
  flare.version = 1;
  flare.records = {effect_test::Record(20, {0, -10, -44, 2}, {}, {0, -6, -40, 4})};
  flare.pictures[0] = {Glow(10, 10, 31, 14)};
  flare.pictures[2] = {Glow(6, 20, 20, 31)};
  aFolder.WriteEffect(2, flare);

  Efd aura;  // EFD2: every layer, a shadow under a violet ring
  aura.version = 2;
  aura.records = {effect_test::Record(20, {0, -8, -36, 4}, {0, -9, -10, 1}, {0, -5, -32, 0}, {0, -10, -6})};
  aura.pictures[0] = {Glow(8, 31, 8, 28)};
  aura.pictures[1] = {Blot(18, 8, MakeRGB555(6, 2, 12))};
  aura.pictures[2] = {Glow(5, 31, 31, 31)};
  aura.pictures[3] = {Blot(20, 10, 1)};
  aFolder.WriteEffect(3, aura);
}

void WriteWorld(const effect_test::EffectFolder& aFolder) {
  using namespace world_test;
  Tile grass;
  grass.id = 1;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) grass.pixels.push_back(MakeRGB555(4, 14 + ((x / 4 + y / 3) % 3), 4));
  Tile water;
  water.id = 2;
  water.a = 3;
  for (int f = 0; f < 3; ++f)
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x)
        water.pixels.push_back((y + f * 3 + x / 8) % 8 == 0 ? MakeRGB555(20, 24, 31) : MakeRGB555(3, 8, 22));
  Tile path;
  path.id = 3;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) path.pixels.push_back((x + y) % 5 == 0 ? 0 : MakeRGB555(20, 15, 8));
  aFolder.Write("Grass.til", TileLibrary({grass, water, path}), ".");

  Object tree{1, 0, 1, 20, 30, -2, -20, 0, {}};
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 20; ++x) {
      const int dx = x - 10, dy = y - 10;
      std::uint16_t c = 0;
      if (dx * dx + dy * dy < 81)
        c = MakeRGB555(2, 12 + (x + y) % 4, 3);
      else if (y >= 18 && x >= 8 && x < 12)
        c = MakeRGB555(12, 7, 2);
      else if (y >= 26 && x >= 2 && x < 18)
        c = client::ShadowKeyColor;
      tree.pixels.push_back(c);
    }
  Object flag{2, 1, 3, 8, 12, 12, -12, 10, {}};
  for (int f = 0; f < 3; ++f)
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 8; ++x)
        flag.pixels.push_back(x == 0                      ? MakeRGB555(25, 25, 25)
                              : (y < 6 && x <= 2 + f * 2) ? MakeRGB555(31, 4, 4)
                                                          : std::uint16_t{0});
  Object wall{3, 0, 1, 32, 24, 0, 0, 0, {}};
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) wall.pixels.push_back(MakeRGB555(18, 16, 12) - (y % 6 == 0 ? 3 : 0));
  aFolder.Write("Grass.obj", ObjectLibrary({tree, flag, wall}), ".");
  Object roof{1, 0, 1, 96, 60, 0, -24, 0, {}};
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 96; ++x)
      roof.pixels.push_back(std::abs(x - 48) < y + 8
                                ? ((y % 8 == 0) ? client::ShadowKeyColor : MakeRGB555(24, 6, 4))
                                : std::uint16_t{0});
  aFolder.Write("Grassrof.obj", ObjectLibrary({roof}), ".");

  aFolder.Write("Grass.map",
                MapFile(80, 80,
                        [](int x, int y) {
                          client::TMapCell c{1};
                          if (x >= 12 && x <= 15 && y >= 16 && y <= 22)
                            c.Tile = 2, c.TileFrame = static_cast<std::uint8_t>((x + y) % 3), c.Flags = 1;
                          if (y == 20 && x >= 16) c.Overlay = 3;
                          if ((x == 18 && y == 15) || (x == 19 && y == 24) || (x == 23 && y == 22))
                            c.Object = 1;
                          if (x == 21 && y == 19) c.Object = 2;
                          if (y == 18 && x >= 24 && x <= 26) c.Object = 3, c.Flags = 1;
                          if (x >= 24 && x <= 26 && y >= 16 && y <= 17) c.Flags = 4;
                          if (x == 24 && y == 17) c.Roof = 1;
                          return c;
                        }),
                ".");

  std::vector<client::TA2Image> drops;
  for (int i = 0; i < 3; ++i) {
    client::TA2Image drop(4, 6);
    for (int y = 0; y < 6; ++y) drop.SetPixel(i == 0 ? 1 : (y % 2) * 2, y, MakeRGB555(26, 28, 31));
    drops.push_back(std::move(drop));
  }
  aFolder.Write("rain.nvz", ImageLibrary(drops), "ect");
}

TEST(WorldScene, GroundObjectsRoofsRainAndEffectsMatchTheirPicture) {
  effect_test::EffectFolder folder;
  WriteWorld(folder);
  WriteEffects(folder);
  std::int32_t now = 0;
  client::TWorld world({folder.Root(), [&now] { return now; }, client::MakeRandomInt(5), {}});
  client::TEffectDataList data(folder.Root());
  const client::TAnimater animations(folder.Root() + "/none");
  const client::TActorServices services{world.Sprites(), animations, data, [&now] { return now; },
                                        client::MakeRandomInt(3)};
  client::TCharList effects(services);
  world.SetActors(effects);
  world.NewMap({"Grass.map", "Grass.obj", "Grass.til", "Grassrof.obj", 20, 20});
  ASSERT_EQ(world.RainImages().Count(), 3);
  // Effects stand at the corners of three cells beside the path; the spark starts late.
  effects.AddStandingEffect(1, 0, 17 * 32 + 16, 21 * 24, now, 6);
  effects.AddStandingEffect(2, client::EffectKindLooping, 20 * 32 + 16, 21 * 24, now);
  effects.AddStandingEffect(3, client::EffectKindLooping, 22 * 32 + 16, 19 * 24, now);
  world.ScreenEffect(15, 200, 30, 10000, 0);
  for (now = 0; now < 12; ++now) world.DrawWorld(now * 3);
  EXPECT_EQ(effects.StandingEffects().Effects().size(), 3u);
  EXPECT_TRUE(eontest::MatchesGolden(eontest::PictureOf(world.BackScreen().Surface), "tests/golden/client/actors/world_scene.png"));
}

// A standing effect lands where the view puts its world point, follows the view, and goes
// when it has played.
TEST(SceneEffects, StandingEffectsFollowTheViewAndEnd) {
  effect_test::EffectFolder folder;
  Efd dot;
  dot.version = 2;
  dot.records = {effect_test::Record(10, {0, 0, 0, 1})};
  dot.pictures[0] = {effect_test::Row({MakeRGB555(31, 0, 0), MakeRGB555(0, 31, 0)})};
  folder.WriteEffect(7, dot);
  folder.WriteEffect(8, dot);
  client::TEffectDataList data(folder.Root());
  client::TNvzClass sprites(
      ".\\sprite\\", [] { return 0; }, folder.Root());
  const client::TAnimater animations(folder.Root() + "/none");
  const client::TActorServices services{sprites, animations, data, [] { return 0; },
                                        client::MakeRandomInt(1)};
  client::TCharList effects(services);
  client::TBackScreen screen([] { return 0; }, client::MakeRandomInt(1));
  // The scene's effects step, as the scene pass runs it: drawn where they stand, then advanced.
  const auto pass = [&](std::int32_t tick) {
    effects.DrawFlatItems(screen, tick);
    effects.UpdateEffects(tick);
  };
  effects.AddStandingEffect(7, 0, 1000, 800, 0);
  struct Case {
    std::int32_t viewX, viewY;
    int x, y;  // where the world point lands
  } cases[] = {{1000, 800, 224, 181 + 24}, {990, 790, 234, 191 + 24}};
  // A looping one a row lower stands at its own point as well.
  effects.AddStandingEffect(8, client::EffectKindLooping, 1000, 824, 0);
  // The first frame starts over ten units later and shows from the next pass on.
  std::int32_t tick = 11;
  pass(tick++);
  for (const Case& c : cases) {
    screen.Surface.Clear(0);
    screen.ViewX = c.viewX, screen.ViewY = c.viewY;
    pass(tick);
    EXPECT_EQ(screen.Surface.Pixel(c.x, c.y), MakeRGB555(31, 0, 0)) << c.viewX;
    EXPECT_EQ(screen.Surface.Pixel(c.x + 1, c.y), MakeRGB555(0, 31, 0)) << c.viewX;
    EXPECT_EQ(screen.Surface.Pixel(c.x - 1, c.y), 0) << c.viewX;
    EXPECT_EQ(screen.Surface.Pixel(c.x, c.y + 24), MakeRGB555(31, 0, 0)) << c.viewX;
  }
  // One frame of 10 units: the next step ends the plain one, and it is drawn no more; the
  // looping one goes on until kind 4 removes it.
  pass(tick + 30);
  screen.Surface.Clear(0);
  pass(tick + 31);
  ASSERT_EQ(effects.StandingEffects().Effects().size(), 1u);
  EXPECT_EQ(screen.Surface.Pixel(234, 215), 0);
  EXPECT_EQ(screen.Surface.Pixel(234, 215 + 24), MakeRGB555(31, 0, 0));
  effects.AddStandingEffect(8, client::EffectKindRemove, 0, 0, 50);
  EXPECT_TRUE(effects.StandingEffects().Effects().empty());
}

}  // namespace
