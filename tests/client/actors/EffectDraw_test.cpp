/*
 * Checks which pixels an effect's four picture layers leave on a small surface, and with which
 * blend. A test builds an Efd in memory, Show writes it to a temporary folder and starts an effect
 * from it, Draw paints one frame, and the result is compared with blend rules recomputed per
 * channel here. The fixture shares one surface and one data list, so the surface is cleared
 * between separate pictures and the list is replaced before an effect number is written with new
 * content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "client/actors/uEffectCls.h"
#include "client/image/A2Img.h"
#include "tests/client/actors/EffectFixtures.h"

namespace {

using namespace effect_test;
using client::MakeRGB555;
using client::SplitRGB555;
using client::TA2Image;
using client::TEffectClass;
using client::TEffectScreen;

// The blend rules worked out per channel (d the destination, s the source).
int Screen(int d, int s) {
  // Channels run 0..31 and the division truncates: d 10, s 25 gives (32 - 25) * 10 / 32 + 25 = 27.
  // The result is never below the larger input and stays within 31.
  const int hi = std::max(d, s), lo = std::min(d, s);
  return (32 - hi) * lo / 32 + hi;
}
int Dodge(int d, int s) {
  // With s at most 31 the divisor is at least 1. For d 20, s 9, t is 640 / 23 = 27 and the result
  // is 9 * 4 / 31 + 27 = 28; for d 10, s 25 the quotient 45 is capped at 31.
  const int t = std::min(d * 32 / (32 - s), 31);
  return std::min(t, s) * (31 - std::max(t, s)) / 31 + std::max(t, s);
}
int Bright(int d, int s) { return std::max(Screen(d, s), s); }
int Soft(int d, int s) { return Screen(d, s * 2 / 3); }
// The source value is ignored: 20 becomes 17 - 3 = 14, and anything up to 4 ends at 0.
int Darken(int d, int) { return std::max(d * 85 / 100 - 3, 0); }
int Plain(int, int s) { return s; }

using Rule = std::function<int(int, int)>;

std::uint16_t Apply(const Rule& f, std::uint16_t d, std::uint16_t s) {
  const auto a = SplitRGB555(d), b = SplitRGB555(s);
  return MakeRGB555(f(a.r, b.r), f(a.g, b.g), f(a.b, b.b));
}

void SetPictures(Efd& e, std::initializer_list<std::vector<Bytes>> layers) {
  int i = 0;
  for (const auto& l : layers) e.pictures[i++] = l;
}

// Red and blue are brighter in the source and green in the background, so the rules meet both
// orders of their inputs.
constexpr std::uint16_t kBack = MakeRGB555(10, 20, 6);
constexpr std::uint16_t kSource = MakeRGB555(25, 9, 17);

class EffectDraw : public ::testing::Test {
 protected:
  EffectDraw() : surface_(16, 8) { surface_.Clear(kBack); }

  // Effect n from e, started so that it shows its first record.
  TEffectClass& Show(int n, const Efd& e, std::uint8_t kind = 0, int x = 3, int y = -22) {
    folder_.WriteEffect(n, e);
    effects_.push_back(std::make_unique<TEffectClass>(*list_));
    // The start time 0 lies before the current time 1, so Start steps to record 0 itself and no
    // Tick is needed before drawing.
    effects_.back()->Start(0, x, 0, 1, kind, n, y);
    EXPECT_EQ(effects_.back()->FrameIndex, 0);
    return *effects_.back();
  }
  // Forgets every effect and the data read so far, so a number can be written again.
  void Fresh() {
    // The effects were built on *list_, so they must go before the list is replaced.
    effects_.clear();
    list_ = std::make_unique<client::TEffectDataList>(folder_.Root());
  }
  // In the fixture's tests this name hides the free blend function, which they therefore reach as
  // ::Screen.
  TEffectScreen Screen(std::int32_t now = 1) { return {&surface_, 0, 0, now}; }
  // Every pixel other than the listed ones still shows the background.
  void ExpectBackgroundBut(std::initializer_list<std::pair<int, int>> except) {
    for (int y = 0; y < surface_.Height(); ++y)
      for (int x = 0; x < surface_.Width(); ++x) {
        if (std::find(except.begin(), except.end(), std::pair{x, y}) != except.end()) continue;
        // ASSERT leaves only this helper, at the first wrong pixel; the calling test goes on.
        ASSERT_EQ(surface_.Pixel(x, y), kBack) << x << "," << y;
      }
  }

  // Declaration order matters: the list is built from the folder's path, and on destruction the
  // effects go before the list they were built on.
  EffectFolder folder_;
  std::unique_ptr<client::TEffectDataList> list_ = std::make_unique<client::TEffectDataList>(folder_.Root());
  std::vector<std::unique_ptr<TEffectClass>> effects_;
  TA2Image surface_;
};

// One layer with one two-pixel picture (the second pixel transparent), at offset (2, 1) from
// the base point (3, 2): the picture lands at (5, 3).
Efd OneLayer(int layer, std::uint8_t mode) {
  Efd e;
  // Drawing with direction 8 must not pick these up: an offset of 40 would push the picture off
  // the 16 by 8 surface.
  for (int d = 0; d < 8; ++d) e.dirs[d] = {40, 40};
  L l[4];
  l[layer] = {0, 2, 1, mode};
  // The mode is also the fill byte. Record stores no mode for layer D, so this is how the mode
  // under test reaches the bytes behind that layer.
  e.records = {Record(10, l[0], l[1], l[2], l[3], mode)};
  e.pictures[layer] = {Row({kSource, 0})};
  return e;
}

TEST_F(EffectDraw, EachLayerAndModeUsesItsBlend) {
  // An empty rule marks a case where nothing is drawn; the check below then expects the
  // background.
  const Rule none;
  struct Case {
    int layer;
    std::uint8_t mode;
    int number;
    Rule rule;
  } cases[] = {
      {0, 0, 1, none},        {0, 1, 1, Plain},       {0, 2, 1, Dodge},       {0, 3, 1, ::Screen},
      {0, 4, 1, Bright},      {0, 5, 1, none},        {0, 255, 1, none},      {0, 3, 3000, Soft},
      {0, 3, 3011, Soft},     {0, 3, 2999, ::Screen}, {0, 3, 3012, ::Screen}, {0, 2, 3005, Dodge},
      {0, 4, 3005, Bright},   {1, 1, 1, Plain},       {1, 0, 1, ::Screen},    {1, 2, 1, ::Screen},
      {1, 4, 3005, ::Screen}, {2, 4, 1, Bright},      {2, 0, 1, ::Screen},    {2, 3, 1, ::Screen},
      {2, 1, 3005, ::Screen}, {3, 0, 1, Darken},      {3, 1, 1, Darken},      {3, 4, 3005, Darken},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "layer "
                                    << "ABCD"[c.layer] << " mode " << int(c.mode) << " effect " << c.number);
    surface_.Clear(kBack);
    Fresh();
    TEffectClass& e = Show(c.number, OneLayer(c.layer, c.mode));
    // The cases 2999, 3000, 3011 and 3012 pin both ends of this range.
    EXPECT_EQ(e.AltBlend, c.number >= 3000 && c.number <= 3011);
    e.Draw(Screen(), 8, 100, 100, 15);
    // For layer A in mode 3, effect 1 gives (27, 23, 19), while effect 3000 first cuts the source
    // to two thirds and gives (21, 22, 14).
    EXPECT_EQ(surface_.Pixel(5, 3), c.rule ? Apply(c.rule, kBack, kSource) : kBack);
    ExpectBackgroundBut({{5, 3}});
  }
}

TEST_F(EffectDraw, LayersGoBThenAThenCThenD) {
  const std::uint16_t sa = MakeRGB555(3, 30, 12), sb = MakeRGB555(20, 4, 9), sc = MakeRGB555(7, 7, 28),
                      sd = MakeRGB555(1, 1, 1);
  Efd e;
  e.records = {Record(10, {0, 0, 0, 3}, {0, 0, 0, 1}, {0, 0, 0, 4}, {0, 0, 0})};
  SetPictures(e, {{Row({sa})}, {Row({sb})}, {Row({sc})}, {Row({sd})}});
  TEffectClass& fx = Show(1, e, 0, 4, -22);
  // B is drawn plain and so covers whatever lay below; drawn after A it would wipe A out.
  const std::uint16_t under = sb;
  // Starting from B's (20, 4, 9), A gives (21, 30, 17), C gives (23, 30, 30) and D darkens that to
  // (16, 22, 22).
  const std::uint16_t over = Apply(Darken, Apply(Bright, Apply(::Screen, under, sa), sc), sd);
  struct Case {
    unsigned layers;
    std::uint16_t expected;
  } cases[] = {
      {15, over},
      {client::LayerBitsUnder, under},
      {client::LayerBitsOver, Apply(Darken, Apply(Bright, Apply(::Screen, kBack, sa), sc), sd)},
      {client::LayerBitA, Apply(::Screen, kBack, sa)},
      {client::LayerBitC, Apply(Bright, kBack, sc)},
      {client::LayerBitD, Apply(Darken, kBack, sd)},
      {0, kBack},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layers);
    surface_.Clear(kBack);
    fx.Draw(Screen(), 8, 0, 0, c.layers);
    EXPECT_EQ(surface_.Pixel(4, 2), c.expected);
    ExpectBackgroundBut({{4, 2}});
  }
  // The character's two passes give the same picture as one pass of all four.
  surface_.Clear(kBack);
  // The surface is not cleared between the passes, since A must blend with the B pixel left by the
  // first.
  fx.Draw(Screen(), 8, 0, 0, client::LayerBitsUnder);
  fx.Draw(Screen(), 8, 0, 0, client::LayerBitsOver);
  EXPECT_EQ(surface_.Pixel(4, 2), over);
}

TEST_F(EffectDraw, ModeZeroHidesOnlyLayerA) {
  Efd e;
  // The x offsets 0 to 3 put the layers side by side, so each can be checked alone; A would show
  // at (4, 2).
  e.records = {Record(10, {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 2, 0, 4}, {0, 3, 0})};
  SetPictures(e, {{Row({kSource})}, {Row({kSource})}, {Row({kSource})}, {Row({kSource})}});
  Show(1, e, 0, 4, -22).Draw(Screen(), 8, 0, 0, 15);
  EXPECT_EQ(surface_.Pixel(5, 2), kSource);
  EXPECT_EQ(surface_.Pixel(6, 2), Apply(Bright, kBack, kSource));
  EXPECT_EQ(surface_.Pixel(7, 2), Apply(Darken, kBack, 0));
  ExpectBackgroundBut({{5, 2}, {6, 2}, {7, 2}});
}

TEST_F(EffectDraw, MissingPicturesDrawNothing) {
  Efd e;
  // A points just past its one picture, B and C are negative, and D points far past. A, B and C
  // carry modes that would otherwise draw, so the mode is not what keeps them off.
  e.records = {Record(10, {1, 0, 0, 1}, {-1, 0, 0, 1}, {-2, 0, 0, 4}, {5, 0, 0})};
  SetPictures(e, {{Row({kSource})}, {Row({kSource})}, {}, {Row({kSource})}});
  Show(1, e).Draw(Screen(), 8, 0, 0, 15);
  ExpectBackgroundBut({});
}

TEST_F(EffectDraw, DirectionOffsetsMoveTheOwnersPoint) {
  Efd e;
  for (int d = 0; d < 8; ++d) e.dirs[d] = {d - 3, (d % 3) - 1};
  e.records = {Record(10, {0, 1, 2, 1})};
  e.pictures[0] = {Row({kSource})};
  // Kind 1 follows its owner's point; the own X, Y are not used.
  TEffectClass& fx = Show(1, e, 1, 0, 0);
  // -1 and 8 are no direction and give no shift, so the pixel stays at (7, 2). Direction 0 shifts
  // it by (-3, -1) to (4, 1).
  for (int d = -1; d <= 8; ++d) {
    SCOPED_TRACE(d);
    surface_.Clear(kBack);
    fx.Draw(Screen(), d, 6, -24, client::LayerBitA);
    const bool real = d >= 0 && d < 8;
    const int x = 6 + 1 + (real ? d - 3 : 0), y = 2 + (real ? (d % 3) - 1 : 0);
    EXPECT_EQ(surface_.Pixel(x, y), kSource);
    ExpectBackgroundBut({{x, y}});
  }
  // Kind 0 stands at its own point, still shifted by the direction.
  surface_.Clear(kBack);
  Show(2, e, 0, 2, -20).Draw(Screen(), 5, 100, 100, client::LayerBitA);
  EXPECT_EQ(surface_.Pixel(2 + 1 + 2, -20 + 24 + 2 + 1), kSource);
}

TEST_F(EffectDraw, ScreenOffsetsPlaceWorldPoints) {
  // World point (1003, 977), shifted by -1000, with 24 added to y and the layer offset (2, 1),
  // lands at (5, 2).
  TEffectClass& fx = Show(1, OneLayer(0, 1), 0, 1003, 977);
  fx.Draw({&surface_, -1000, -1000, 1}, 8, 0, 0, 15);
  EXPECT_EQ(surface_.Pixel(5, 2), kSource);
  ExpectBackgroundBut({{5, 2}});
  // Far outside: clipped away without harm.
  surface_.Clear(kBack);
  fx.Draw({&surface_, 1 << 20, -(1 << 20), 1}, 8, 0, 0, 15);
  ExpectBackgroundBut({});
}

TEST_F(EffectDraw, NothingBeforeTheStartTime) {
  TEffectClass& fx = Show(1, OneLayer(0, 1));
  // Set after Start, when record 0 is already current, so the time passed to Draw alone decides
  // whether the effect shows.
  fx.StartAt = 100;
  fx.Draw(Screen(99), 8, 0, 0, 15);
  ExpectBackgroundBut({});
  fx.Draw(Screen(100), 8, 0, 0, 15);
  EXPECT_EQ(surface_.Pixel(5, 3), kSource);
}

}  // namespace
