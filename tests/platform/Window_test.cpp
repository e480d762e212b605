/*
 * Checks how a picture of 15-bit pixels reaches a window and how input comes back. The transform
 * tests pin down the fitting arithmetic on its own; NullWindow then uses it in memory, and the SDL
 * window is held to the same placement by reading pixels back. In both windows Present hands over
 * a picture, the area and layers may change before or after it, and Capture shows the combined
 * result. The SDL input tests push raw events into SDL's queue and compare what PollEvents makes
 * of them, in order.
 */
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using plat::Event;
using plat::EventType;
using plat::Point;
using plat::Rect;

TEST(WindowTransform, FitsThePictureAndMapsPointsBothWays) {
  struct Case {
    int ww, wh, pw, ph;
    bool keep;
    Rect dest;
  } cases[] = {
      {1280, 960, 640, 480, true, {0, 0, 1280, 960}},
      {1920, 1080, 640, 480, true, {240, 0, 1440, 1080}},
      {1000, 1000, 640, 480, true, {0, 125, 1000, 750}},
      {641, 480, 640, 480, true, {0, 0, 640, 480}},  // the odd pixel goes to the right bar
      {643, 480, 640, 480, true, {1, 0, 640, 480}},
      {1920, 1080, 640, 480, false, {0, 0, 1920, 1080}},
      {0, 0, 640, 480, true, {0, 0, 0, 0}},
      {800, 600, 0, 0, true, {0, 0, 800, 600}},
  };
  // The smaller of the two scales wins and the rest is split into bars. For 1920x1080 the scales
  // are 3 and 2.25, so the width is 640 * 2.25 = 1440 and the left bar (1920 - 1440) / 2 = 240. An
  // empty picture takes the whole window.
  for (const auto& c : cases)
    EXPECT_EQ(plat::FitPicture(c.ww, c.wh, c.pw, c.ph, c.keep).dest, c.dest) << c.ww << "x" << c.wh;

  const auto doubled = plat::FitPicture(1280, 960, 640, 480, true);
  // Window to picture rounds down: 101 / 2 gives 50 and 51 / 2 gives 25.
  EXPECT_EQ(doubled.WindowToPicture({101, 51}), (Point{50, 25}));
  EXPECT_EQ(doubled.PictureToWindow({50, 25}), (Point{100, 50}));
  const auto wide = plat::FitPicture(1920, 1080, 640, 480, true);
  EXPECT_EQ(wide.WindowToPicture({240, 0}), (Point{0, 0}));
  // The last window pixel inside stays inside the picture: (1679 - 240) / 2.25 is 639.6, rounded
  // down to 639.
  EXPECT_EQ(wide.WindowToPicture({1679, 1079}), (Point{639, 479}));
  // One pixel into the bar is -0.44 picture pixels. It must round down to -1, since cutting
  // towards zero would give 0 and put the point inside the picture.
  EXPECT_EQ(wide.WindowToPicture({239, 10}).x, -1);  // the left bar lies outside the picture
  EXPECT_EQ(wide.WindowToPicture({1680, 10}).x, 640);
  const auto stretched = plat::FitPicture(1920, 1080, 640, 480, false);
  EXPECT_EQ(stretched.WindowToPicture({1919, 1079}), (Point{639, 479}));
  // An empty window has no scale to divide by, so every point maps to the origin.
  EXPECT_EQ(plat::FitPicture(0, 0, 640, 480, true).WindowToPicture({5, 5}), (Point{0, 0}));
  // Picture to window rounds to the nearest window pixel.
  EXPECT_EQ(wide.PictureToWindow({1, 0}), (Point{242, 0}));
  // 240 + 639 * 2.25 is 1677.75, which becomes 1678.
  EXPECT_EQ(wide.PictureToWindow({639, 479}), (Point{1678, 1078}));
  // At a whole scale of 2 the way there and back loses nothing; at other scales this need not
  // hold.
  for (int x = 0; x < 640; ++x)
    EXPECT_EQ(doubled.WindowToPicture(doubled.PictureToWindow({x, x % 480})), (Point{x, x % 480}));
}

// A frame and caption drawn around the picture keep their own pixels.
TEST(WindowTransform, FitsThePictureIntoAPartOfTheWindow) {
  struct Case {
    Rect area;
    int ww, wh;
    Rect dest;
  } cases[] = {
      {{1, 54, 1280, 960}, 1282, 1015, {1, 54, 1280, 960}},
      {{1, 40, 1280, 720}, 1282, 761, {161, 40, 960, 720}},
      {{0, 0, 0, 0}, 1282, 1015, {0, 26, 1282, 962}},  // empty: the whole window
      {{5, 5, 0, 10}, 640, 480, {0, 0, 640, 480}},
  };
  // Bars are measured inside the area. In the second case the scale is 1.5, so the picture is 960
  // wide and starts at 1 + (1280 - 960) / 2 = 161. An area with no width or no height counts as
  // empty, as the last case shows.
  for (const auto& c : cases)
    EXPECT_EQ(plat::FitPictureInto(c.area, c.ww, c.wh, 640, 480, true).dest, c.dest) << c.area.x;
  const auto inside = plat::FitPictureInto({1, 54, 1280, 960}, 1282, 1015, 640, 480, true);
  EXPECT_EQ(inside.WindowToPicture({1, 54}), (Point{0, 0}));
  // The area's offset comes off first: (1280 - 1) / 2 gives 639 and (1013 - 54) / 2 gives 479.
  EXPECT_EQ(inside.WindowToPicture({1280, 1013}), (Point{639, 479}));
  EXPECT_EQ(inside.WindowToPicture({0, 100}).x, -1);
  EXPECT_EQ(inside.PictureToWindow({320, 240}), (Point{641, 534}));
}

// Four flat colours make a flipped picture, swapped channels or a shifted edge show up in a single
// sample. Red sits in bits 10 to 14 of a word, green in 5 to 9 and blue in 0 to 4.
std::vector<std::uint16_t> Quadrants(int w, int h) {
  // Red, green / blue, white quadrants.
  std::vector<std::uint16_t> px(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<std::size_t>(y) * w + x] =
          y < h / 2 ? (x < w / 2 ? 0x7C00 : 0x03E0) : (x < w / 2 ? 0x001F : 0x7FFF);
  return px;
}

// Reads four bytes per pixel from rows without padding. The caller must keep x and y inside the
// image, as nothing checks them here.
std::array<int, 4> PixelAt(const plat::Png::RgbaImage& img, int x, int y) {
  const auto* p = &img.pixels[(static_cast<std::size_t>(y) * img.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

TEST(NullWindow, KeepsPicturesSettingsAndEvents) {
  plat::NullWindow w({"caption", 960, 480, false, true, true});
  // A 4x2 picture in rows of 6 words: the padding must not show.
  std::vector<std::uint16_t> rows = {1, 2, 3, 4, 99, 99, 5, 6, 7, 8, 99, 99};
  ASSERT_TRUE(w.Present(rows.data(), 4, 2, 6));
  // A row of 4 pixels cannot fit in a pitch of 3, so the call is refused, and the count and the
  // kept picture stay as they were.
  EXPECT_FALSE(w.Present(rows.data(), 4, 2, 3));
  EXPECT_EQ(w.PresentCount(), 1);
  EXPECT_EQ(w.LastPicture(), (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(w.Transform().dest, (Rect{0, 0, 960, 480}));

  const auto quads = Quadrants(64, 48);
  ASSERT_TRUE(w.Present(quads.data(), 64, 48, 64));
  // The scales are 15 and 10, so the picture is 640 wide with bars of (960 - 640) / 2 = 160.
  EXPECT_EQ(w.Transform().dest, (Rect{160, 0, 640, 480}));
  const auto img = w.Capture();
  EXPECT_EQ(PixelAt(img, 10, 10), (std::array<int, 4>{0, 0, 0, 255}));
  // Window (200, 100) is picture pixel ((200 - 160) / 10, 100 / 10) = (4, 10), in the red
  // quadrant.
  EXPECT_EQ(PixelAt(img, 200, 100), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(PixelAt(img, 700, 400), (std::array<int, 4>{255, 255, 255, 255}));

  w.SetFullScreen(true);
  EXPECT_EQ(w.Size(), (Point{1920, 1080}));
  w.SetFullScreen(false);
  // Leaving full screen must bring back the size from before.
  EXPECT_EQ(w.Size(), (Point{960, 480}));
  Event e;
  e.type = EventType::KeyDown;
  e.vk = plat::vk::Return;
  w.PushEvent(e);
  auto events = w.PollEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].vk, plat::vk::Return);
  // Polling hands each event over once and empties the queue.
  EXPECT_TRUE(w.PollEvents().empty());
}

TEST(NullWindow, PlacesThePictureInItsArea) {
  plat::NullWindow w({"t", 1026, 812});
  const std::vector<std::uint16_t> white(640 * 480, 0x7FFF);
  ASSERT_TRUE(w.Present(white.data(), 640, 480, 640));
  // Set after Present on purpose: the new area must take effect without a new picture.
  w.SetPictureArea({1, 43, 1024, 768});
  EXPECT_EQ(w.Transform().dest, (Rect{1, 43, 1024, 768}));
  const auto img = w.Capture();
  EXPECT_EQ(PixelAt(img, 0, 400), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(PixelAt(img, 500, 42), (std::array<int, 4>{0, 0, 0, 255}));
  EXPECT_EQ(PixelAt(img, 1, 43), (std::array<int, 4>{255, 255, 255, 255}));
  // The last pixel inside the area is 1 + 1024 - 1 = 1024 across and 43 + 768 - 1 = 810 down; the
  // next sample, one further each way, is black.
  EXPECT_EQ(PixelAt(img, 1024, 810), (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(PixelAt(img, 1025, 811), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST(NullWindow, LayersGoOverThePictureInIdOrderAndAreCutAtTheEdges) {
  plat::WindowOptions o;
  o.width = 200;
  o.height = 100;
  plat::NullWindow w(o);
  const std::vector<std::uint16_t> grey(8 * 4, static_cast<std::uint16_t>(16 << 10 | 16 << 5 | 16));
  ASSERT_TRUE(w.Present(grey.data(), 8, 4, 8));  // fills the window (2:1 in 200x100)

  // Refused: empty rectangles and pixel counts that do not match; nothing is kept for them.
  EXPECT_FALSE(w.SetLayer(1, {{0, 0, 0, 5}, {}}));
  // A 2x2 layer needs four pixels and gets three.
  EXPECT_FALSE(w.SetLayer(1, {{0, 0, 2, 2}, {1, 2, 3}}));
  EXPECT_EQ(w.FindLayer(1), nullptr);

  // Id 7: a 4x1 strip of opaque red, transparent, half-covering blue, opaque white.
  ASSERT_TRUE(w.SetLayer(7, {{10, 10, 4, 1}, {0xFFFF0000, 0x00FF0000, 0x800000FF, 0xFFFFFFFF}}));
  // Id 3 lies under 7 where they overlap; id 9 hangs over the bottom-right corner.
  ASSERT_TRUE(w.SetLayer(3, {{12, 10, 2, 2}, std::vector<std::uint32_t>(4, 0xFF00FF00)}));
  // Only the 2x2 corner at (198, 98) lies inside the 200x100 window; the rest is cut off without
  // the layer being refused.
  ASSERT_TRUE(w.SetLayer(9, {{198, 98, 5, 5}, std::vector<std::uint32_t>(25, 0xFF000000)}));
  // The ids come back sorted, though they were set as 7, 3, 9.
  EXPECT_EQ(w.LayerIds(), (std::vector<int>{3, 7, 9}));
  ASSERT_NE(w.FindLayer(7), nullptr);
  EXPECT_EQ(w.FindLayer(7)->dest, (Rect{10, 10, 4, 1}));

  const auto img = w.Capture();
  const int g = 16 << 3 | 16 >> 2;  // the picture's grey, spread to 8 bits
  struct Case {
    Point at;
    std::array<int, 4> rgba;
  } cases[] = {
      {{10, 10}, {255, 0, 0, 255}},     {{11, 10}, {g, g, g, 255}},   {{12, 10}, {0, 127, 128, 255}},
      {{13, 10}, {255, 255, 255, 255}}, {{12, 11}, {0, 255, 0, 255}}, {{9, 10}, {g, g, g, 255}},
      {{198, 98}, {0, 0, 0, 255}},      {{199, 99}, {0, 0, 0, 255}},  {{197, 98}, {g, g, g, 255}},
  };
  // At (12, 10) the blue of layer 7 has alpha 128 and lies over the green of layer 3: blue is 255
  // * 128 / 255 = 128 and green 255 * 127 / 255 = 127. At (11, 10) alpha is 0, so the red stored
  // there has no effect.
  for (const Case& c : cases) EXPECT_EQ(PixelAt(img, c.at.x, c.at.y), c.rgba) << c.at.x << "," << c.at.y;
  // Each channel is rounded to the nearest value. Red is (255 * 128 + 16 * 127) / 255 = 135.97, so
  // 136 or 0x88.
  EXPECT_EQ(plat::BlendLayerPixel(0x102030, 0x80FFFFFF), 0x889098u);

  w.RemoveLayer(7);
  w.RemoveLayer(42);  // unknown ids are ignored
  EXPECT_EQ(w.LayerIds(), (std::vector<int>{3, 9}));
  EXPECT_EQ(PixelAt(w.Capture(), 10, 10), (std::array<int, 4>{g, g, g, 255}));
}

// Gives each test a new SDL window. If it cannot be created, the fatal failure in SetUp keeps the
// test body from running with a null pointer.
class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      window_ = plat::Window::Create({"Eonmark test", 960, 480, false, true, true});
    } catch (const plat::WindowError& e) {
      FAIL() << e.what();
    }
    // Drained here so that tests can count exactly the events they push.
    window_->PollEvents();  // start-up events
  }
  // SDL copies the event into its queue, so callers may change and reuse theirs afterwards.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  std::unique_ptr<plat::Window> window_;
};

TEST_F(SdlWindowTest, PresentsScaledWithBlackBars) {
  const auto quads = Quadrants(64, 48);
  ASSERT_TRUE(window_->Present(quads.data(), 64, 48, 64));
  EXPECT_FALSE(window_->Present(quads.data(), 64, 48, 10));
  ASSERT_EQ(window_->PixelSize(), (Point{960, 480}));
  EXPECT_EQ(window_->Transform().dest, (Rect{160, 0, 640, 480}));
  const auto img = window_->Capture();
  ASSERT_EQ(img.width, 960);
  const std::array<int, 4> black{0, 0, 0, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255},
      blue{0, 0, 255, 255}, white{255, 255, 255, 255};
  EXPECT_EQ(PixelAt(img, 5, 240), black);
  EXPECT_EQ(PixelAt(img, 955, 240), black);
  // Samples are taken at quadrant centres, here picture pixel (16, 12), far from edges where
  // filtering would mix colours.
  EXPECT_EQ(PixelAt(img, 320, 120), red);
  EXPECT_EQ(PixelAt(img, 640, 120), green);
  EXPECT_EQ(PixelAt(img, 320, 360), blue);
  EXPECT_EQ(PixelAt(img, 640, 360), white);
  // Linear filtering blends across the red/green edge instead of a hard step.
  const auto edge = PixelAt(img, 480, 120);
  // Window x 480 is 160 + 32 * 10, right on the red/green boundary, where a hard step would leave
  // one of the two channels at 0.
  EXPECT_GT(edge[0], 0);
  EXPECT_GT(edge[1], 0);

  window_->SetKeepAspect(false);
  // No new Present is needed. Stretched over the full width, x = 5 now falls in the left column
  // instead of the bar, and row 300 / 10 = 30 is in the blue half.
  EXPECT_EQ(PixelAt(window_->Capture(), 5, 300), blue);
}

// The same picture handed over again, or a new one, or a new place: the window always shows the
// latest (an unchanged frame is not drawn again, but nothing stale stays on screen).
TEST_F(SdlWindowTest, ShowsTheLatestPictureWherePlaced) {
  auto quads = Quadrants(64, 48);
  ASSERT_TRUE(window_->Present(quads.data(), 64, 48, 64));
  ASSERT_TRUE(window_->Present(quads.data(), 64, 48, 64));
  EXPECT_EQ(PixelAt(window_->Capture(), 320, 120), (std::array<int, 4>{255, 0, 0, 255}));
  std::fill(quads.begin(), quads.begin() + 64, std::uint16_t{0x4210});  // the first row only
  quads[0] = 0x001F;
  ASSERT_TRUE(window_->Present(quads.data(), 64, 48, 64));
  const auto img = window_->Capture();
  // Window (162, 2) lies in picture pixel (0, 0), so a change to a single pixel must come through.
  EXPECT_EQ(PixelAt(img, 162, 2), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(PixelAt(img, 400, 2), (std::array<int, 4>{132, 132, 132, 255}));  // (16 << 3) | (16 >> 2)
  window_->SetPictureArea({10, 20, 320, 240});
  EXPECT_EQ(window_->PictureArea(), (Rect{10, 20, 320, 240}));
  // The picture is the same as before but its place is not, so this frame must not be skipped as
  // unchanged.
  ASSERT_TRUE(window_->Present(quads.data(), 64, 48, 64));
  EXPECT_EQ(window_->Transform().dest, (Rect{10, 20, 320, 240}));
  const auto placed = window_->Capture();
  EXPECT_EQ(PixelAt(placed, 5, 100), (std::array<int, 4>{0, 0, 0, 255}));
  // The scale is now 5: (250 - 10) / 5 = 48 and (220 - 20) / 5 = 40, in the white quadrant.
  EXPECT_EQ(PixelAt(placed, 250, 220), (std::array<int, 4>{255, 255, 255, 255}));
  // A picture whose rows are wider in memory than on screen.
  std::vector<std::uint16_t> padded(80 * 48, 0x7C00);
  ASSERT_TRUE(window_->Present(padded.data(), 64, 48, 80));
  // The area set above still applies, so this is picture pixel (32, 36). It was white in the
  // previous picture, which makes red proof that the new one is shown.
  EXPECT_EQ(PixelAt(window_->Capture(), 170, 200), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(SdlWindowTest, LayersAreDrawnOneToOneAfterThePicture) {
  const auto quads = Quadrants(64, 48);
  std::vector<std::uint32_t> px(20 * 10, 0xFFFFFF00);  // opaque yellow
  px[0] = 0x00000000;                                  // one transparent pixel
  ASSERT_TRUE(window_->SetLayer(5, {{300, 100, 20, 10}, px}));
  EXPECT_FALSE(window_->SetLayer(6, {{0, 0, 2, 2}, {1}}));
  EXPECT_EQ(window_->LayerIds(), (std::vector<int>{5}));
  // The layer was set before the picture came, and must still end up on top of it.
  ASSERT_TRUE(window_->Present(quads.data(), 64, 48, 64));
  auto img = window_->Capture();
  EXPECT_EQ(PixelAt(img, 301, 101), (std::array<int, 4>{255, 255, 0, 255}));
  // The last pixel of the layer, 300 + 20 - 1 and 100 + 10 - 1. The sample at x = 320 is the first
  // beyond it, so any scaling of the layer would show.
  EXPECT_EQ(PixelAt(img, 319, 109), (std::array<int, 4>{255, 255, 0, 255}));
  EXPECT_EQ(PixelAt(img, 300, 100), (std::array<int, 4>{255, 0, 0, 255}));  // the picture shows through
  EXPECT_EQ(PixelAt(img, 320, 100), (std::array<int, 4>{255, 0, 0, 255}));
  window_->RemoveLayer(5);
  EXPECT_TRUE(window_->LayerIds().empty());
  img = window_->Capture();
  EXPECT_EQ(PixelAt(img, 310, 105), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(SdlWindowTest, TranslatesKeysWithModifiersAndRepeat) {
  struct Case {
    SDL_Keycode sym;
    std::uint16_t vk;
  } cases[] = {{SDLK_a, 'A'},
               {SDLK_z, 'Z'},
               {SDLK_0, '0'},
               {SDLK_F1, plat::vk::F1},
               {SDLK_F12, plat::vk::F12},
               {SDLK_RETURN, plat::vk::Return},
               {SDLK_KP_ENTER, plat::vk::Return},
               {SDLK_PAGEUP, plat::vk::Prior},
               {SDLK_PAGEDOWN, plat::vk::Next},
               {SDLK_KP_0, plat::vk::Numpad0},
               {SDLK_KP_9, plat::vk::Numpad0 + 9},
               {SDLK_RCTRL, plat::vk::Control},
               {SDLK_ESCAPE, plat::vk::Escape},
               {SDLK_QUOTE, plat::vk::OemQuote}};
  // Both Enter keys give Return, and the right Ctrl gives plain Control. Keypad 0 needs its own
  // case because SDL numbers it after keypad 9, while the virtual keys put it first.
  for (const auto& c : cases) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = c.sym;
    Push(e);
  }
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_RETURN;
  // One left and one right modifier: the translated flags do not keep the side.
  e.key.keysym.mod = KMOD_LALT | KMOD_RSHIFT;
  e.key.repeat = 1;
  Push(e);
  e.type = SDL_KEYUP;
  e.key.keysym.sym = SDLK_PAGEUP;
  e.key.keysym.mod = KMOD_LCTRL;
  e.key.repeat = 0;
  Push(e);
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_APPLICATION;  // no game meaning: dropped
  Push(e);

  const auto events = window_->PollEvents();
  // The two extras are the Alt+Shift+Return press and the Page Up release; the dropped key must
  // not leave even an empty event.
  ASSERT_EQ(events.size(), std::size(cases) + 2);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(events[i].type, EventType::KeyDown);
    EXPECT_EQ(events[i].vk, cases[i].vk) << i;
    EXPECT_FALSE(events[i].repeat);
  }
  const auto& altEnter = events[std::size(cases)];
  EXPECT_EQ(altEnter.vk, plat::vk::Return);
  EXPECT_EQ(altEnter.mods, plat::kModAlt | plat::kModShift);
  EXPECT_TRUE(altEnter.repeat);
  const auto& up = events.back();
  EXPECT_EQ(up.type, EventType::KeyUp);
  EXPECT_EQ(up.vk, plat::vk::Prior);
  EXPECT_EQ(up.mods, plat::kModCtrl);
}

TEST_F(SdlWindowTest, TranslatesMouseTextAndWindowEvents) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 101;
  e.button.y = 51;
  e.button.clicks = 2;
  Push(e);
  e = {};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.preciseY = -2.0f;
  e.wheel.y = -2;
  e.wheel.mouseX = 7;
  e.wheel.mouseY = 8;
  Push(e);
  // Only the direction changes. SDL marks the values as reversed, so the translation turns the
  // sign back and the same -2 notches give +240 instead of -240, at 120 a notch.
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Push(e);
  e = {};
  e.type = SDL_TEXTINPUT;
  std::strcpy(e.text.text, "\xe4\xb8\xad");
  Push(e);
  e = {};
  e.type = SDL_TEXTEDITING;
  std::strcpy(e.edit.text, "zh");
  e.edit.start = 1;
  e.edit.length = 1;
  Push(e);
  e = {};
  e.type = SDL_QUIT;
  Push(e);

  const auto ev = window_->PollEvents();
  ASSERT_EQ(ev.size(), 6u);
  EXPECT_EQ(ev[0].type, EventType::MouseDown);
  EXPECT_EQ(ev[0].button, plat::MouseButton::Right);
  EXPECT_EQ((Point{ev[0].x, ev[0].y}), (Point{101, 51}));
  EXPECT_EQ(ev[0].clicks, 2);
  EXPECT_EQ(ev[1].type, EventType::MouseWheel);
  EXPECT_EQ(ev[1].wheel, -240);
  EXPECT_EQ((Point{ev[1].x, ev[1].y}), (Point{7, 8}));
  EXPECT_EQ(ev[2].wheel, 240);
  EXPECT_EQ(ev[3].type, EventType::TextInput);
  EXPECT_EQ(ev[3].text, "\xe4\xb8\xad");
  EXPECT_EQ(ev[4].type, EventType::TextEditing);
  EXPECT_EQ(ev[4].text, "zh");
  EXPECT_EQ(ev[4].editStart, 1);
  EXPECT_EQ(ev[5].type, EventType::Quit);
}

// Compositions longer than the plain event holds arrive in the extended event, whole.
TEST_F(SdlWindowTest, TranslatesExtendedCompositionEvents) {
  const std::string longText(90, 'a');
  SDL_Event e{};
  e.type = SDL_TEXTEDITING_EXT;
  // The receiver of this event must release its text with SDL_free, so the text has to come from
  // SDL's own allocator.
  e.editExt.text = SDL_strdup((longText + "\xe4\xb8\xad").c_str());
  // Counted in characters: 90 letters and one Chinese character make 91, although the text is 93
  // bytes long.
  e.editExt.start = 91;
  e.editExt.length = 0;
  Push(e);
  e = {};
  e.type = SDL_TEXTEDITING_EXT;
  // An empty composition must still arrive, since it tells the receiver to clear the text shown so
  // far.
  e.editExt.text = SDL_strdup("");
  Push(e);
  const auto ev = window_->PollEvents();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].type, EventType::TextEditing);
  EXPECT_EQ(ev[0].text, longText + "\xe4\xb8\xad");
  EXPECT_EQ(ev[0].editStart, 91);
  EXPECT_EQ(ev[0].editLength, 0);
  EXPECT_EQ(ev[1].type, EventType::TextEditing);
  EXPECT_EQ(ev[1].text, "");
}

TEST_F(SdlWindowTest, SettingsAreApplied) {
  window_->SetCaption("Eonmark \xe4\xb8\xad");
  EXPECT_EQ(window_->Caption(), "Eonmark \xe4\xb8\xad");
  window_->SetSize(800, 600);
  EXPECT_EQ(window_->Size(), (Point{800, 600}));
  window_->StartTextInput();
  EXPECT_TRUE(window_->TextInputActive());
  window_->SetTextInputRect({10, 20, 2, 16});
  window_->StopTextInput();
  EXPECT_FALSE(window_->TextInputActive());
  // The cursor and drag band calls have no result to compare; the test only makes them, including
  // the change back to a band of 0.
  window_->SetCursor(plat::Cursor::IBeam);
  window_->SetCursor(plat::Cursor::Hand);
  window_->SetDragBand(27);
  window_->SetDragBand(0);
  window_->SetFullScreen(true);
  EXPECT_TRUE(window_->IsFullScreen());
  window_->SetFullScreen(false);
  EXPECT_FALSE(window_->IsFullScreen());
  window_->SetClipboardText("copy \xe4\xb8\xad");
  EXPECT_EQ(window_->ClipboardText(), "copy \xe4\xb8\xad");
  const Rect display = window_->DisplayBounds(), usable = window_->DisplayUsableBounds();
  EXPECT_GT(display.w, 0);
  // The usable part leaves out areas such as task bars, so it can equal the display's width but
  // not exceed it.
  EXPECT_LE(usable.w, display.w);
}

}  // namespace
