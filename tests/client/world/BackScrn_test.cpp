/*
 * Checks a back screen by drawing on it and reading single pixels of its Surface, or by watching
 * its Particles after DrawWeather. Clock and random source are passed in as callables, so a test
 * can move time by hand and decide what spawns. In the drawing tests SetView comes first: a world
 * point lands at world - view + (224, 181), plus the picture's own offset. The weather tests call
 * SetWeather once and then DrawWeather frame by frame, which spawns, moves, draws and removes the
 * particles.
 */
#include "client/world/BackScrn.h"

#include <gtest/gtest.h>

#include <set>

#include "client/world/clmap.h"
#include "tests/client/world/WorldFixtures.h"

namespace {

using client::TA2Image;
using client::TBackScreen;

// The library owns the pictures, but a screen gets just a raw pointer to it, so the tests declare
// the library first and it outlives the screen.
std::unique_ptr<client::TA2ImageLib> Pictures(int aCount, std::uint16_t aColor) {
  auto lib = std::make_unique<client::TA2ImageLib>();
  for (int i = 0; i < aCount; ++i) {
    auto image = std::make_unique<TA2Image>(4, 4);
    image->Clear(aColor);
    lib->AddImage(std::move(image));
  }
  return lib;
}

TEST(BackScreen, WorldPointsLandRelativeToTheView) {
  std::int64_t now = 0;
  TBackScreen screen([&] { return static_cast<std::int32_t>(now); }, client::MakeRandomInt(1));
  screen.SetView(1000, 800);
  // The offset (-16, -12) moves the corner from (224, 181) to (208, 169), so the 4 x 4 picture
  // reaches (211, 172).
  TA2Image picture(4, 4, -16, -12);
  picture.Clear(9);
  screen.DrawPlain(&picture, 1000, 800, false);
  EXPECT_EQ(screen.Surface.Pixel(208, 169), 9);
  EXPECT_EQ(screen.Surface.Pixel(211, 172), 9);
  EXPECT_EQ(screen.Surface.Pixel(207, 169), 0);
  EXPECT_EQ(screen.Surface.Pixel(208, 168), 0);
  // Partly outside: clipped, never written past the edge.
  screen.DrawPlain(&picture, 1000 - 208 - 2, 800 - 169 - 2, false);
  // The corner falls at (-2, -2): 790 - 1000 + 224 - 16 across and 629 - 800 + 181 - 12 down. Just
  // the last two rows and columns of the picture are seen.
  EXPECT_EQ(screen.Surface.Pixel(0, 0), 9);
  EXPECT_EQ(screen.Surface.Pixel(1, 1), 9);
  EXPECT_EQ(screen.Surface.Pixel(2, 2), 0);
}

TEST(BackScreen, ShakeMovesTheViewOnlyHorizontallyWhileItLasts) {
  std::int64_t now = 1000;
  TBackScreen screen([&] { return static_cast<std::int32_t>(now); }, client::MakeRandomInt(7));
  screen.Shake(50, 4);
  std::set<int> offsets;
  for (; now < 1050; ++now) {
    for (int i = 0; i < 20; ++i) {
      screen.SetView(500, 400);
      offsets.insert(screen.ViewX - 500);
      ASSERT_EQ(screen.ViewY, 400);
    }
  }
  // The range is half open, -4 up to 3 for a strength of 4. A thousand views make it practically
  // sure that all eight offsets turn up.
  EXPECT_EQ(offsets, (std::set<int>{-4, -3, -2, -1, 0, 1, 2, 3}));
  screen.SetView(500, 400);
  EXPECT_EQ(screen.ViewX, 500);
}

TEST(BackScreen, BarShowsThePercentInFivePercentSteps) {
  TBackScreen screen([] { return 0; }, client::MakeRandomInt(1));
  screen.SetView(224, 181);  // world = screen
  // The bar is 20 pixels wide and 2 high, centred on x and 36 above y, so it starts at (90, 64).
  // One pixel stands for five percent: 47 / 5 is 9, which fills 90 to 98.
  screen.DrawBar(100, 100, 47, 36);
  const auto& s = screen.Surface;
  const std::uint16_t red = client::MakeRGB555(22, 5, 5), grey = client::MakeRGB555(5, 5, 5);
  EXPECT_EQ(s.Pixel(90, 64), red);
  EXPECT_EQ(s.Pixel(98, 65), red);  // 47 % fills 9 pixels
  EXPECT_EQ(s.Pixel(99, 65), grey);
  EXPECT_EQ(s.Pixel(109, 64), grey);
  EXPECT_EQ(s.Pixel(110, 64), 0);
  EXPECT_EQ(s.Pixel(90, 66), 0);
  screen.DrawBar(100, 200, 250, 55);  // never past the bar's 20 pixels
  EXPECT_EQ(s.Pixel(109, 145), red);
  EXPECT_EQ(s.Pixel(110, 145), 0);
}

// A random source that spawns exactly one particle on request and otherwise answers 0.
// The drop starts at screen (100, 200).
struct OneDrop {
  bool spawn = true;
  int operator()(int n) {
    if (n == 2 && spawn) {
      spawn = false;
      return 1;
    }
    // 130 becomes x 100 and 400 becomes y 200, because spawning takes 30 and 200 off: starts range
    // from -30 to 669 and from -200 to 279.
    if (n == 700) return 130;
    if (n == 480) return 400;
    return 0;
  }
};

TEST(BackScreen, RainDropFallsThenSplashesThroughEveryPicture) {
  auto rain = Pictures(3, client::MakeRGB555(31, 31, 31));
  OneDrop random;
  TBackScreen screen([] { return 0; }, std::ref(random), rain.get());
  screen.SetWeather(true, 15, 0, 1000, 0, 40);  // 40 / 20: RandInt(2) drops a frame
  std::vector<std::size_t> alive;
  for (int frame = 0; frame < 15; ++frame) {
    screen.DrawWeather(nullptr);
    // The size is taken after the frame. The expected list has 13 ones, so the drop is removed
    // during the 14th frame.
    alive.push_back(screen.Particles.size());
  }
  // 11 falling frames (0 ... 150 pixels), three splash pictures, then gone.
  EXPECT_EQ(alive, (std::vector<std::size_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
}

TEST(BackScreen, RainDropOverARoofEndsAtOnce) {
  world_test::Folder dir;
  dir.Write("r.map", world_test::MapFile(40, 40, [](int, int) {
              client::TMapCell c;
              c.Flags = 4;
              return c;
            }));
  client::TMap map(dir.Root());
  map.LoadMap("r.map", 20, 20);
  auto rain = Pictures(3, 1);
  OneDrop random;
  TBackScreen screen([] { return 0; }, std::ref(random), rain.get());
  // From this view the landing point, screen (100, 350), is world (516, 649), cell (16, 27), well
  // within the 40 x 40 map whose cells all carry flag 4.
  screen.SetView(20 * 32, 20 * 24);
  screen.SetWeather(true, 15, 0, 1000, 0, 40);
  int frames = 0;
  do {
    screen.DrawWeather(&map);
    ++frames;
  } while (!screen.Particles.empty() && frames < 100);
  // The same 11 falling frames as without a map, then the drop goes in the 12th with no splash.
  EXPECT_EQ(frames, 12);
}

TEST(BackScreen, RainSpawnsAFewDropsAFrameUpToTheMaximum) {
  auto rain = Pictures(3, 1);
  TBackScreen screen([] { return 0; }, client::MakeRandomInt(3), rain.get());
  screen.SetWeather(true, 1, 0, 100000, 50, 200);  // slow drops: none ends for 150 frames
  std::size_t before = 0, most = 0;
  for (int frame = 0; frame < 140; ++frame) {
    screen.DrawWeather(nullptr);
    const std::size_t added = screen.Particles.size() - before;
    most = std::max(most, added);
    if (before >= 200) {
      EXPECT_EQ(added, 0u);
    }
    before = screen.Particles.size();
  }
  // 200 / 20 gives RandInt(10), at most 9 new drops a frame. Spawning stops once 200 are alive, so
  // the list can overshoot from 199 to 208 at most.
  EXPECT_EQ(most, 9u);
  EXPECT_GE(before, 200u);
  EXPECT_LE(before, 208u);
  for (const auto& p : screen.Particles) {
    EXPECT_GE(p.StartX, -30);
    EXPECT_LE(p.StartX, 669);
    EXPECT_GE(p.StartY, -200);
    EXPECT_LE(p.StartY, 279);
    EXPECT_EQ(p.FallSpeed, 1);
  }
}

TEST(BackScreen, SnowflakeSwaysThroughTheTableAndWraps) {
  auto rain = Pictures(2, 1);
  auto snow = Pictures(2, 1);
  OneDrop random;  // every RandInt(4) answers 0, which is d for the only flake
  TBackScreen screen([] { return 0; }, std::ref(random), rain.get(), snow.get());
  screen.SetWeather(true, 3, 1, 1000, 0, 40);
  std::vector<int> sway, x;
  for (int frame = 0; frame < 45; ++frame) {
    screen.DrawWeather(nullptr);
    ASSERT_EQ(screen.Particles.size(), 1u);
    sway.push_back(screen.Particles[0].Sway);
    x.push_back(screen.Particles[0].X - screen.Particles[0].StartX);
  }
  for (int i = 0; i < 45; ++i) {
    // Sway has already moved on when the frame is over, while X was made with the entry before it:
    // after the first frame Sway is 1 and X uses entry 0.
    EXPECT_EQ(sway[i], (i + 1) % 40) << i;
    EXPECT_EQ(x[i], client::SnowSway[i % 40]) << i;
  }
}

TEST(BackScreen, WeatherStopsAfterItsDurationButKeepsItsParticles) {
  std::int64_t now = 100;
  auto rain = Pictures(3, client::MakeRGB555(31, 31, 31));
  OneDrop random;
  TBackScreen screen([&] { return static_cast<std::int32_t>(now); }, std::ref(random), rain.get());
  screen.SetWeather(true, 15, 0, 5, 0, 40);
  screen.DrawWeather(nullptr);
  EXPECT_TRUE(screen.WeatherOn);
  now = 105;
  screen.Surface.Clear(0);
  screen.DrawWeather(nullptr);  // the last frame is still drawn
  EXPECT_FALSE(screen.WeatherOn);
  EXPECT_EQ(screen.Particles.size(), 1u);
  const int y = screen.Particles[0].Y;
  // Y already holds the place for the next frame, so the drop just drawn is 15 higher.
  EXPECT_EQ(screen.Surface.Pixel(100, y - 15), client::MakeRGB555(31, 31, 31));
  screen.Surface.Clear(0);
  screen.DrawWeather(nullptr);
  EXPECT_EQ(screen.Particles[0].Y, y);
  EXPECT_EQ(screen.Surface.Pixel(100, y), 0);
}

TEST(BackScreen, ServerSizedWeatherStaysBounded) {
  auto rain = Pictures(1, 1);
  TBackScreen screen([] { return 0; }, client::MakeRandomInt(5), rain.get());
  screen.SetWeather(true, INT32_MAX, 0, 100, 50, INT32_MAX);
  EXPECT_EQ(screen.MaxParticles, TBackScreen::ParticleLimit);
  for (int i = 0; i < 3; ++i) screen.DrawWeather(nullptr);
  // Spawning can run past the maximum within a frame, so the bound leaves room above
  // ParticleLimit.
  EXPECT_LE(screen.Particles.size(), static_cast<std::size_t>(TBackScreen::ParticleLimit * 2));
}

}  // namespace

namespace {

TEST(BackScreen, EveryPlacementLandsAtTheViewPoint) {
  // The view at (1000, 800): world (1000, 800) is screen (224, 181).
  TA2Image picture(4, 4, 2, 3);
  picture.Clear(client::MakeRGB555(20, 20, 20));
  client::TXDib dib;
  dib.SetPixels(2, 2,
                {client::MakeRGB555(20, 20, 20), client::MakeRGB555(20, 20, 20),
                 client::MakeRGB555(20, 20, 20), client::MakeRGB555(20, 20, 20)});
  struct Case {
    const char* what;
    std::function<void(TBackScreen&)> draw;
    int x, y;  // where the first pixel lands
  } cases[] = {
      {"plain", [&](TBackScreen& s) { s.DrawPlain(&picture, 1000, 800, true); }, 226, 184},
      {"shadowed", [&](TBackScreen& s) { s.DrawShadowed(&picture, 1000, 800); }, 226, 184},
      {"lighten", [&](TBackScreen& s) { s.DrawLighten(&picture, 1000, 800, 0); }, 226, 184},
      {"ripple", [&](TBackScreen& s) { s.DrawRipple(&picture, 1000, 800, 0, 1); }, 226, 184},
      {"dib", [&](TBackScreen& s) { s.DrawDib(&dib, 1000, 800, false); }, 224, 181},
      {"dib blend", [&](TBackScreen& s) { s.DrawDibBlend(&dib, 1000, 800, client::BlendTables()[0]); }, 224,
       181},
  };
  for (const Case& c : cases) {
    TBackScreen screen([] { return 0; }, client::MakeRandomInt(1));
    // Dark but not black, so that both a darkening and a brightening draw change it.
    screen.Surface.Clear(client::MakeRGB555(2, 2, 2));
    screen.SetView(1000, 800);
    c.draw(screen);
    EXPECT_NE(screen.Surface.Pixel(c.x, c.y), client::MakeRGB555(2, 2, 2)) << c.what;
    EXPECT_EQ(screen.Surface.Pixel(c.x - 1, c.y), client::MakeRGB555(2, 2, 2)) << c.what;
    EXPECT_EQ(screen.Surface.Pixel(c.x, c.y - 1), client::MakeRGB555(2, 2, 2)) << c.what;
  }
}

}  // namespace
