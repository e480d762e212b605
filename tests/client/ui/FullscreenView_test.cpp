#include "client/ui/FullscreenView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "client/ui/GameWindowSizes.h"
#include "platform/Png.h"

namespace {

using client::TViewTransform;
using plat::Point;

// Every entry of the size table, windowed with the drawn caption and frame around the surface.
TEST(TViewTransformTest, EverySizeTableEntryMapsTheWholeSurface) {
  for (int i = 0; i < client::WindowSizeCount; ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    const client::TClientSize c = client::WindowSizeAt(i);
    const int caption = client::CaptionHeight(c);
    const Point window{c.Width + 2, c.Height + caption + 1};
    const TViewTransform t(window, 640, 480, true);
    const plat::Rect r = t.SurfaceRect();

    // The surface keeps its shape at the scale height of the client area, centred across.
    const int scaleH = client::ScaleHeight(c);
    EXPECT_NEAR(r.h, scaleH, scaleH / 100 + 1);
    EXPECT_NEAR(r.w * 3, r.h * 4, 4);
    EXPECT_LE(std::abs(r.x - (window.x - r.x - r.w)), 1);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.y + r.h, window.y);
    EXPECT_NEAR(t.CaptionBand(), caption, 2 + caption / 25);

    // Inner corners, the caption band and a round trip of sample points.
    // Below the surface's size several surface pixels share a window pixel.
    const int slack = r.h < 480 ? 1 : 0;
    const Point first = t.ViewToSurface({r.x, r.y}), last = t.ViewToSurface({r.x + r.w - 1, r.y + r.h - 1});
    EXPECT_TRUE(first.x >= 0 && first.y >= 0 && first.x <= slack && first.y <= slack);
    EXPECT_TRUE(last.x <= 639 && last.y <= 479 && last.x >= 639 - slack && last.y >= 479 - slack);
    EXPECT_LT(t.ViewToSurface({window.x / 2, t.CaptionBand() / 2}).y, 0);
    EXPECT_FALSE(t.InsideSurface({window.x / 2, t.CaptionBand() / 2}));
    if (slack) continue;
    for (const Point p : {Point{0, 0}, Point{320, 240}, Point{639, 479}, Point{17, 401}}) {
      EXPECT_EQ(t.ViewToSurface(t.SurfaceToView(p)), p);
    }
  }
}

TEST(TViewTransformTest, FullScreenLetterboxesAndMapsBarsOutside) {
  struct Case {
    Point display;
    plat::Rect surface;  // where the picture lands
  };
  const Case cases[] = {
      {{1280, 960}, {0, 0, 1280, 960}},     {{1920, 1080}, {240, 0, 1440, 1080}},
      {{1280, 1024}, {0, 32, 1280, 960}},   {{1366, 768}, {171, 0, 1024, 768}},
      {{2560, 1080}, {560, 0, 1440, 1080}}, {{640, 480}, {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.display.x) + "x" + std::to_string(c.display.y));
    const TViewTransform t(c.display, 640, 480, false);
    EXPECT_EQ(t.SurfaceRect(), c.surface);
    EXPECT_EQ(t.CaptionBand(), 0);
    EXPECT_EQ(t.ViewToSurface({c.surface.x, c.surface.y}), (Point{0, 0}));
    EXPECT_EQ(t.ViewToSurface({c.surface.x + c.surface.w - 1, c.surface.y + c.surface.h - 1}),
              (Point{639, 479}));
    if (c.surface.x > 0) {
      EXPECT_FALSE(t.InsideSurface({c.surface.x - 1, c.display.y / 2}));
      EXPECT_FALSE(t.InsideSurface({c.surface.x + c.surface.w, c.display.y / 2}));
    }
    if (c.surface.y > 0) {
      EXPECT_FALSE(t.InsideSurface({c.display.x / 2, c.surface.y - 1}));
    }
    EXPECT_TRUE(t.InsideSurface({c.surface.x + c.surface.w / 2, c.surface.y + c.surface.h / 2}));
  }
  // A click at view (101, 51) of a 1280x960 view lands on surface (50, 25).
  EXPECT_EQ(TViewTransform({1280, 960}, 640, 480, false).ViewToSurface({101, 51}), (Point{50, 25}));
}

TEST(TViewTransformTest, ScaledValuesAndSizes) {
  const TViewTransform twice({1280, 960}, 640, 480, false);
  EXPECT_EQ(twice.ScaledValue(6), 12);
  EXPECT_EQ(twice.ViewToSurfaceSize(101, 51), (Point{51, 26}));  // rounded, as sizes are
  const TViewTransform wide({1920, 1080}, 640, 480, false);      // the bars do not count
  EXPECT_EQ(wide.ScaledValue(480), 1080);
  const TViewTransform empty({0, 0}, 640, 480, false);
  EXPECT_EQ(empty.ScaledValue(7), 7);
}

class FullscreenViewTest : public ::testing::Test {
 protected:
  FullscreenViewTest() : window_(Options()), view_(window_), scene_(640, 480) {
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        scene_.SetPixel(x, y, static_cast<std::uint16_t>((x * 7 + y * 3) & 0x7FFF));
  }
  static plat::WindowOptions Options() {
    plat::WindowOptions o;
    o.width = 1026;
    o.height = 812;
    return o;
  }
  // On failure a person can look at what was presented.
  void SavePresented(const std::string& name) {
    const char* dir = std::getenv("EON_TEST_OUTPUT");
    if (!dir) return;
    std::filesystem::create_directories(dir);
    const Point s = window_.LastPictureSize();
    plat::Png::WriteRgb555(std::string(dir) + "/" + name + ".png", window_.LastPicture().data(), s.x, s.y,
                           s.x);
  }
  plat::NullWindow window_;
  client::TFullscreenView view_;
  client::TA2Image scene_;
};

TEST_F(FullscreenViewTest, NothingIsShownOrForwardedWithoutAPicture) {
  EXPECT_FALSE(view_.Paint());
  plat::Event click;
  click.type = plat::EventType::MouseDown;
  EXPECT_FALSE(view_.ToSurface(click).has_value());
  EXPECT_EQ(window_.PresentCount(), 0);
}

TEST_F(FullscreenViewTest, WindowedPaintDrawsCaptionFrameAndSurface) {
  int firstPaints = 0;
  view_.OnFirstPaint = [&] { ++firstPaints; };
  view_.SetCaptioned(true);
  view_.SetCaptionText(u"Eonmark::2026/12/22 01:00:00");
  view_.SetSceneImage(&scene_, true);
  ASSERT_TRUE(view_.Paint());
  ASSERT_TRUE(view_.Paint());
  EXPECT_EQ(firstPaints, 1);

  // The picture itself goes to the window, placed exactly in the 1024x768 client area.
  ASSERT_EQ(window_.LastPictureSize(), (Point{640, 480}));
  EXPECT_EQ(window_.PictureArea(), (plat::Rect{1, 43, 1024, 768}));
  EXPECT_EQ(window_.Transform().dest, (plat::Rect{1, 43, 1024, 768}));
  const plat::Layer* band = window_.FindLayer(client::ViewCaptionLayer);
  ASSERT_NE(band, nullptr);
  EXPECT_EQ(band->dest, (plat::Rect{1, 0, 1024, 43}));

  const plat::Png::RgbaImage shot = window_.Capture();
  auto rgb = [&](int x, int y) {
    const std::uint8_t* p = &shot.pixels[(static_cast<std::size_t>(y) * shot.width + x) * 4];
    return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  };
  // A 1-pixel black frame left, right and below; the caption band white with dark text on
  // its left part.
  for (const Point p : {Point{0, 400}, Point{1025, 400}, Point{500, 811}, Point{0, 20}, Point{1025, 20}})
    EXPECT_EQ(rgb(p.x, p.y), 0u) << p.x << "," << p.y;
  EXPECT_NE(rgb(1, 400), 0u);
  EXPECT_NE(rgb(500, 810), 0u);
  EXPECT_EQ(rgb(1020, 2), 0xFFFFFFu);
  EXPECT_EQ(rgb(2, 0), 0xFFFFFFu);
  int dark = 0;
  for (int x = 9; x < 300; ++x)
    for (int y = 5; y < 38; ++y) dark += (rgb(x, y) & 0xFF) < 96;
  EXPECT_GT(dark, 20);
  if (::testing::Test::HasFailure()) SavePresented("windowed_paint");
}

// Client sizes of the table windowed: the client area is exactly the size, and the picture
// fills it (keeping its shape where the client is wider than 4:3).
TEST(TViewTransformTest, WindowedClientAreaIsExactlyTheChosenSize) {
  struct Case {
    client::TClientSize client;
    int caption;
    plat::Rect surface;
  } cases[] = {
      {{640, 480}, 27, {1, 27, 640, 480}},    {{1024, 768}, 43, {1, 43, 1024, 768}},
      {{1280, 960}, 54, {1, 54, 1280, 960}},  {{1600, 1200}, 67, {1, 67, 1600, 1200}},
      {{1280, 720}, 40, {161, 40, 960, 720}}, {{1920, 1080}, 60, {241, 60, 1440, 1080}},
      {{640, 360}, 20, {81, 20, 480, 360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.client.Width) + "x" + std::to_string(c.client.Height));
    ASSERT_EQ(client::CaptionHeight(c.client), c.caption);
    const Point window{c.client.Width + 2, c.client.Height + c.caption + 1};
    const TViewTransform t(window, 640, 480, true);
    EXPECT_EQ(t.ClientArea(), (plat::Rect{1, c.caption, c.client.Width, c.client.Height}));
    EXPECT_EQ(t.CaptionBand(), c.caption);
    EXPECT_EQ(t.SurfaceRect(), c.surface);
    EXPECT_EQ(t.ViewToSurface({c.surface.x, c.surface.y}), (Point{0, 0}));
    if (c.surface.h >= 480) {  // smaller, several surface pixels share the last window pixel
      EXPECT_EQ(t.ViewToSurface({c.surface.x + c.surface.w - 1, c.surface.y + c.surface.h - 1}),
                (Point{639, 479}));
    }
    EXPECT_LT(t.ViewToSurface({c.surface.x, c.surface.y - 1}).y, 0);
    EXPECT_EQ(t.ScaledValue(480), c.surface.h);
  }
  // A window the system made taller than the caption and client need keeps the client's
  // width and the caption that belongs to it.
  EXPECT_EQ(TViewTransform({1026, 820}, 640, 480, true).ClientArea(), (plat::Rect{1, 43, 1024, 776}));
  EXPECT_EQ(client::CaptionedClientArea({2, 2}), (plat::Rect{}));
}

TEST_F(FullscreenViewTest, MouseAndCaretGoThroughTheTransform) {
  window_.SetFullScreen(true);
  window_.SetDisplay({0, 0, 1280, 960}, {0, 0, 1280, 920});
  view_.SetSceneImage(&scene_, false);
  plat::Event move;
  move.type = plat::EventType::MouseMove;
  move.x = 101;
  move.y = 51;
  const auto s = view_.ToSurface(move);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ((Point{s->x, s->y}), (Point{50, 25}));

  view_.SetTextFocus(true, {10, 20, 12, 36});
  EXPECT_TRUE(window_.TextInputActive());
  EXPECT_EQ(window_.TextInputRect(), (plat::Rect{20, 40, 4, 32}));
  view_.SetTextFocus(false, {});
  EXPECT_FALSE(window_.TextInputActive());
}

TEST_F(FullscreenViewTest, CursorsScaleAndTheIBeamStaysSmall) {
  window_.SetFullScreen(true);
  window_.SetDisplay({0, 0, 2560, 1920}, {0, 0, 2560, 1920});  // four times the surface
  EXPECT_EQ(view_.ScaledCursorSize(plat::Cursor::Arrow, 32), 128);
  EXPECT_EQ(view_.ScaledCursorSize(plat::Cursor::IBeam, 32), 42);
  window_.SetDisplay({0, 0, 640, 480}, {0, 0, 640, 480});
  EXPECT_EQ(view_.ScaledCursorSize(plat::Cursor::IBeam, 32), 32);
  view_.SetCursorShape(plat::Cursor::IBeam);
  EXPECT_EQ(window_.CurrentCursor(), plat::Cursor::IBeam);
}

}  // namespace

namespace {

TEST(FullscreenViewLayers, PostedLayersShowFromTheNextPresentAndGoWhenNotPostedAgain) {
  plat::NullWindow window;
  window.SetSize(1280, 960);
  client::TA2Image scene(640, 480);
  {
    client::TFullscreenView view(window);
    view.SetSceneImage(&scene, false);
    int renders = 0;
    const auto pixels = [&](std::uint32_t c, int n) {
      return [&renders, c, n] {
        ++renders;
        return std::vector<std::uint32_t>(static_cast<std::size_t>(n), c);
      };
    };
    const int owner = 0;
    view.PostLayer(client::ViewHintLayer, &owner, 1, {10, 10, 4, 2}, pixels(0xFF112233, 8));
    view.PostLayer(client::ViewPopupLayer, &owner, 1, {0, 0, 2, 2}, pixels(0xFF445566, 4));
    EXPECT_TRUE(window.LayerIds().empty());  // nothing until the frame's present
    view.CommitLayers();
    EXPECT_EQ(view.ShownLayers(), (std::vector<int>{client::ViewPopupLayer, client::ViewHintLayer}));
    ASSERT_TRUE(view.Paint());
    EXPECT_EQ(window.LayerIds(), (std::vector<int>{client::ViewPopupLayer, client::ViewHintLayer}));
    EXPECT_EQ(window.FindLayer(client::ViewHintLayer)->argb.front(), 0xFF112233u);
    EXPECT_EQ(renders, 2);

    // The same owner and revision again: no new pixels are asked for.
    view.PostLayer(client::ViewHintLayer, &owner, 1, {10, 10, 4, 2}, pixels(0xFF000000, 8));
    view.CommitLayers();
    view.Paint();
    EXPECT_EQ(renders, 2);
    EXPECT_EQ(window.LayerIds(), (std::vector<int>{client::ViewHintLayer}));  // the popup was not posted
    // A new revision is drawn again; a wrong pixel count is dropped.
    view.PostLayer(client::ViewHintLayer, &owner, 2, {10, 10, 4, 2}, pixels(0xFF0000FF, 8));
    view.PostLayer(client::ViewPopupLayer, &owner, 2, {0, 0, 2, 2}, pixels(0xFF0000FF, 3));
    view.CommitLayers();
    view.Paint();
    EXPECT_EQ(renders, 4);
    EXPECT_EQ(window.FindLayer(client::ViewHintLayer)->argb.front(), 0xFF0000FFu);
    EXPECT_EQ(window.FindLayer(client::ViewPopupLayer), nullptr);

    // A modal box is never covered: the other layers go down while it is up and come back
    // after it. Moving it hands the same pixels over; a new revision or size asks again.
    const int box = 0;
    view.SetModalLayer(&box, 1, {5, 5, 3, 1}, pixels(0xFF0A0B0C, 3));
    view.Paint();
    EXPECT_EQ(window.LayerIds(), (std::vector<int>{client::ViewModalLayer}));
    EXPECT_TRUE(view.ModalUp());
    view.SetModalLayer(&box, 1, {7, 6, 3, 1}, pixels(0xFF000000, 3));
    view.Paint();
    EXPECT_EQ(renders, 5);
    EXPECT_EQ(window.FindLayer(client::ViewModalLayer)->dest, (plat::Rect{7, 6, 3, 1}));
    EXPECT_EQ(window.FindLayer(client::ViewModalLayer)->argb.front(), 0xFF0A0B0Cu);
    view.SetModalLayer(&box, 2, {7, 6, 3, 1}, pixels(0xFF0D0E0F, 3));
    view.SetModalLayer(&box, 2, {7, 6, 2, 2}, pixels(0xFF0D0E0F, 4));
    view.Paint();
    EXPECT_EQ(renders, 7);
    EXPECT_EQ(window.FindLayer(client::ViewModalLayer)->dest, (plat::Rect{7, 6, 2, 2}));
    view.ClearModalLayer();
    EXPECT_FALSE(view.ModalUp());
    EXPECT_TRUE(window.FindLayer(client::ViewModalLayer) == nullptr);
    view.Paint();
    EXPECT_EQ(window.LayerIds(), (std::vector<int>{client::ViewHintLayer}));

    // Exposed between frames: what was shown stays, and what was posted for the coming
    // frame is kept for it.
    view.PostLayer(client::ViewPopupLayer, &owner, 3, {0, 0, 2, 2}, pixels(0xFF00FF00, 4));
    view.Paint();
    EXPECT_EQ(window.LayerIds(), (std::vector<int>{client::ViewHintLayer}));
    view.PostLayer(client::ViewHintLayer, &owner, 2, {10, 10, 4, 2}, pixels(0xFF000000, 8));
    view.CommitLayers();
    view.Paint();
    EXPECT_EQ(window.LayerIds(), (std::vector<int>{client::ViewPopupLayer, client::ViewHintLayer}));
    EXPECT_EQ(renders, 8);
    client::SetActiveView(&view);
    EXPECT_EQ(client::ActiveView(), &view);
  }
  // A view that goes takes its layers along and is no longer the active one.
  EXPECT_TRUE(window.LayerIds().empty());
  EXPECT_EQ(client::ActiveView(), nullptr);
}

TEST(FullscreenViewLayers, ScaleHeightIsTheSurfaceRectanglesAtEverySize) {
  struct Case {
    Point window;
    bool captioned;
    int s;
  } cases[] = {
      {{640, 480}, false, 480}, {{1280, 960}, false, 960},   {{1920, 1080}, false, 1080},
      {{642, 508}, true, 480},  {{2560, 1080}, false, 1080},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TViewTransform(c.window, 640, 480, c.captioned).ScaleHeight(), c.s)
        << c.window.x << "x" << c.window.y;
}

}  // namespace
