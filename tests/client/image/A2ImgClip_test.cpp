// Every draw placed across every edge of the destination must change exactly what the same
// draw changes inside that window when nothing needs clipping: the destination is compared
// with a window cut from a large canvas drawn at the same place plus a margin, so a pixel
// written outside the overlap, wrapped into another row or read from the wrong source column
// shows up. Out-of-buffer accesses are caught by the sanitizers this suite runs under.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/image/A2Img.h"

using namespace client;

namespace {

// The margin must exceed the farthest placement plus the source size. The left-most x of -8
// becomes 16 on the large canvas, and the right-most x of 21 becomes 45, where a 7-wide source
// ends before column 52 of 68.
constexpr int kMargin = 24;

using Draw = std::function<void(TA2Image& dest, int x, int y)>;

// The pattern mixes black, the shadow key (31), a pure green that dyeing changes, and 7, which the
// keyed copy uses as its key, so the skip and replace rules come into play.
TA2Image Source(int w, int h) {
  TA2Image s(8, 6, 0, 0);
  const std::uint16_t pattern[] = {
      0, 31, MakeRGB555(0, 12, 0), MakeRGB555(20, 3, 9), 7, MakeRGB555(31, 31, 31)};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) s.SetPixel(x, y, pattern[(x * 5 + y * 3) % 6]);
  s.Resize(w, h);  // any width, not just multiples of 4
  return s;
}

TXDib DibOf(const TA2Image& s) {
  TXDib d;
  d.SetPixels(s.Width(), s.Height(), std::vector<std::uint16_t>(s.Bits(), s.Bits() + s.Width() * s.Height()));
  return d;
}

// Inside the 20 x 12 destination the values run from 0 to 1814 without a repeat, so a pixel moved
// by even one column or row is noticed. The mask also turns the negative coordinates of the margin
// into valid 15-bit colours.
std::uint16_t Background(int x, int y) { return static_cast<std::uint16_t>((x * 37 + y * 101) & 0x7FFF); }

void Fill(TA2Image& i, int ox, int oy) {
  for (int y = 0; y < i.Height(); ++y)
    for (int x = 0; x < i.Width(); ++x) i.SetPixel(x, y, Background(x - ox, y - oy));
}

// The lambdas capture the sources by reference, so src, keyed and dib have to outlive the list of
// operations.
struct Op {
  std::string name;
  Draw draw;
};

}  // namespace

TEST(ClipTest, EveryDrawAtEveryEdgeMatchesTheUnclippedDraw) {
  const TA2Image src = Source(7, 5);
  TA2Image keyed;
  keyed.Assign(src);
  keyed.TransparentColor = 7;
  const TXDib dib = DibOf(src);
  const std::vector<Op> ops = {
      {"DrawImage opaque", [&](TA2Image& d, int x, int y) { d.DrawImage(&src, x, y, false); }},
      {"DrawImage keyed", [&](TA2Image& d, int x, int y) { d.DrawImage(&src, x, y, true); }},
      {"DrawSilhouette", [&](TA2Image& d, int x, int y) { d.DrawSilhouette(&src, x, y, 999); }},
      {"DrawImageDyed",
       [&](TA2Image& d, int x, int y) { d.DrawImageDyed(&keyed, x, y, MakeRGB555(30, 10, 5), 2); }},
      {"DrawImageShadow",
       [&](TA2Image& d, int x, int y) { d.DrawImageShadow(&keyed, x, y, ShadowKeyColor, ShadowTable()); }},
      {"DrawImageLighten", [&](TA2Image& d, int x, int y) { d.DrawImageLighten(&keyed, x, y, 40); }},
      {"DrawXDib", [&](TA2Image& d, int x, int y) { d.DrawXDib(&dib, x, y, false); }},
      {"DrawXDib dark", [&](TA2Image& d, int x, int y) { d.DrawXDib(&dib, x, y, true); }},
      {"DrawXDibBlend", [&](TA2Image& d, int x, int y) { d.DrawXDibBlend(&dib, x, y, BlendTables()[1]); }},
  };
  const int W = 20, H = 12;
  // Placements start and end one pixel beyond a complete miss: at x = -8 the source covers columns
  // -8 to -2, and at x = 21 it starts one past the first column outside.
  for (const auto& op : ops)
    for (int y = -src.Height() - 1; y <= H + 1; ++y)
      for (int x = -src.Width() - 1; x <= W + 1; ++x) {
        TA2Image dest(W, H);
        Fill(dest, 0, 0);
        op.draw(dest, x, y);
        TA2Image big(W + 2 * kMargin, H + 2 * kMargin);
        // Blending, lightening and shadowing read the destination, so the large canvas needs the
        // same background under the window. The shifted origin puts Background(0, 0) at (kMargin,
        // kMargin).
        Fill(big, kMargin, kMargin);
        op.draw(big, x + kMargin, y + kMargin);
        TA2Image window(W, H);
        big.GetImage(window, kMargin, kMargin);
        ASSERT_EQ(0, std::memcmp(dest.Bits(), window.Bits(), sizeof(std::uint16_t) * W * H))
            << op.name << " at " << x << "," << y;
      }
}

TEST(ClipTest, GetImageAtEveryEdge) {
  TA2Image src(20, 12);
  Fill(src, 0, 0);
  for (int y = -8; y <= 14; ++y)
    for (int x = -9; x <= 22; ++x) {
      TA2Image part(7, 6);
      // The constructor would round 7 up to 8 columns; Resize gives the odd width.
      part.Resize(7, 6);
      // 0x7FFF lies above all background values used here, so a pixel that GetImage left alone
      // cannot be mistaken for a copied one.
      part.Clear(0x7FFF);
      src.GetImage(part, x, y);
      for (int j = 0; j < part.Height(); ++j)
        for (int i = 0; i < part.Width(); ++i) {
          const bool inside = x + i >= 0 && x + i < 20 && y + j >= 0 && y + j < 12;
          ASSERT_EQ(part.Pixel(i, j), inside ? Background(x + i, y + j) : 0x7FFF) << x << "," << y;
        }
    }
}

// With positions at the ends of int, adding a width or subtracting an origin can overflow, so
// clipping has to reject them without such sums. The destination is checked once, after all the
// calls have run on it.
TEST(ClipTest, FarAwayAndDegeneratePlacementsDrawNothing) {
  const TA2Image src = Source(7, 5);
  const TXDib dib = DibOf(src);
  const TA2Image empty;
  const int places[][2] = {{INT_MIN, 0}, {INT_MAX, 0},       {0, INT_MIN},
                           {0, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
  TA2Image dest(20, 12);
  Fill(dest, 0, 0);
  for (const auto& p : places) {
    dest.DrawImage(&src, p[0], p[1], false);
    dest.DrawImageShadow(&src, p[0], p[1], ShadowKeyColor, ShadowTable());
    dest.DrawImageRipple(&src, p[0], p[1], INT_MAX, 1);
    dest.DrawImageDither(&src, p[0], p[1], 2, false);
    dest.DrawXDibBlend(&dib, p[0], p[1], BlendTables()[0]);
    dest.DrawImage(&empty, 0, 0, false);
    src.GetImage(dest, p[0], p[1]);
  }
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(dest.Pixel(x, y), Background(x, y));
  TA2Image none;
  none.DrawImage(&src, 0, 0, false);  // onto an image without bits
  none.FillRect({0, 0, 10, 10}, 1);
  EXPECT_TRUE(none.Empty());
}

// The window comparison does not suit these two draws: a ripple sample past the picture's edge
// repeats its last pixel, and the dither pixel count follows the clipped width. Only the pixels
// outside the overlap are therefore checked.
TEST(ClipTest, RippleAndDitherStayInsideAtEveryEdge) {
  const TA2Image src = Source(7, 5);
  const int W = 20, H = 12;
  for (int shift : {-30, -3, 0, 2, 30})
    for (int y = -6; y <= H + 1; ++y)
      for (int x = -8; x <= W + 1; ++x) {
        TA2Image dest(W, H);
        Fill(dest, 0, 0);
        dest.DrawImageRipple(&src, x, y, shift, 1);
        // The level varies from 1 to 3 with the parity of the position: x = 3, y = 2 gives 2, and
        // x = 3, y = 3 gives 3.
        dest.DrawImageDither(&src, x, y, 1 + (x & 1) + (y & 1), true);
        // Pixels outside the overlap keep the background.
        for (int j = 0; j < H; ++j) {
          for (int i = 0; i < W; ++i) {
            if (i < x || i >= x + src.Width() || j < y || j >= y + src.Height()) {
              ASSERT_EQ(dest.Pixel(i, j), Background(i, j)) << shift << " " << x << "," << y;
            }
          }
        }
      }
}
