// Exact pixel values of the colour helpers, the tables and every draw rule.
#include <gtest/gtest.h>

#include <vector>

#include "client/image/A2Img.h"

using namespace client;

namespace {

constexpr std::uint16_t C(int r, int g, int b) { return MakeRGB555(r, g, b); }

// A picture of exactly w x h (w a multiple of 4) holding the given pixels, row by row.
TA2Image Img(int w, int h, std::vector<std::uint16_t> px) {
  TA2Image i(w, h);
  // A width that is not a multiple of 4 would be rounded up by the constructor, and the extra
  // columns would then turn up in Pixels.
  EXPECT_EQ(i.Width(), w);
  // Fewer pixels than w * h may be given; the rest keep the 0 the constructor wrote, which is the
  // default transparent colour.
  for (int k = 0; k < static_cast<int>(px.size()); ++k) i.SetPixel(k % w, k / w, px[k]);
  return i;
}

std::vector<std::uint16_t> Pixels(const TA2Image& i) { return {i.Bits(), i.Bits() + i.Width() * i.Height()}; }

}  // namespace

TEST(ColourTest, Helpers) {
  EXPECT_EQ(MakeRGB555(1, 2, 3), 1 * 1024 + 2 * 32 + 3);
  // Bit 15 is set on purpose: it belongs to no channel and must not leak into red.
  const TRgb5 p = SplitRGB555(C(17, 9, 30) | 0x8000);
  EXPECT_EQ(p.r, 17);
  EXPECT_EQ(p.g, 9);
  EXPECT_EQ(p.b, 30);
  EXPECT_EQ(ColorToRGB555(0x00C86405), C(0, 12, 25));  // COLORREF is 0x00BBGGRR
  EXPECT_EQ(SubtractRGB555(C(3, 10, 31), 4), C(0, 6, 27));
  // Scaling is a percentage truncated per channel: 31 * 85 / 100 is 26.35 and gives 26, and 10
  // gives 8. At 200 percent, 31 and 20 both stop at 31, so nothing carries into the neighbouring
  // channel.
  EXPECT_EQ(ScaleRGB555(C(31, 20, 10), 85), C(26, 17, 8));
  EXPECT_EQ(ScaleRGB555(C(31, 20, 10), 200), C(31, 31, 20));  // stays inside each channel
}

// Channels from 1 to 7 would become 0 when cut to five bits, turning a dark colour into the
// transparent 0. They are raised to 1, while a true 0 stays 0: (5, 0, 200) gives (1, 0, 25).
TEST(ColourTest, PaletteLiftsNearBlackChannels) {
  struct Case {
    int r, g, b;
    std::uint16_t want;
  } cases[] = {
      {5, 0, 200, C(1, 0, 25)}, {0, 0, 0, 0},
      {7, 8, 255, C(1, 1, 31)}, {1, 1, 1, C(1, 1, 1)},
      {8, 15, 16, C(1, 1, 2)},  {255, 128, 9, C(31, 16, 1)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PaletteToRGB555(c.r, c.g, c.b), c.want) << c.r << "," << c.g << "," << c.b;
}

// The tables are indexed by the whole 15-bit colour. DarkTable4 and DarkTable5 take 4 and 5 from
// each channel and stop at 0, whereas the loss in ShadowTable depends on the level: 31 loses 8 and
// 10 loses 5.
TEST(TableTest, ShadowAndDark) {
  EXPECT_EQ(ShadowTable()[C(31, 31, 31)], C(23, 23, 23));
  EXPECT_EQ(ShadowTable()[C(2, 10, 4)], C(0, 5, 0));
  EXPECT_EQ(ShadowTable()[0], 0);
  EXPECT_EQ(DarkTable4()[C(3, 10, 31)], C(0, 6, 27));
  EXPECT_EQ(DarkTable5()[C(3, 10, 31)], C(0, 5, 26));
}

// Each table works on one channel, with the destination level choosing a row of 32 and the source
// level the column. Destination 10 with source 20 is entry 10 * 32 + 20 = 340, which holds 23 in
// table 0.
TEST(TableTest, Blend) {
  struct Case {
    int table, d, s, want;
  } cases[] = {
      {0, 16, 16, 24}, {0, 0, 31, 31}, {0, 31, 0, 31},  {0, 10, 20, 23}, {0, 0, 0, 0},
      {1, 16, 16, 31}, {1, 0, 0, 0},   {1, 10, 0, 10},  {1, 8, 8, 15},   {1, 0, 31, 31},
      {2, 0, 10, 10},  {2, 20, 5, 21}, {3, 16, 30, 26}, {3, 16, 1, 16},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BlendTables()[c.table][c.d * 32 + c.s], c.want) << c.table << " [" << c.d << "][" << c.s << "]";
}

// Widths go up to the next multiple of 4, so 5 becomes 8. If either side is zero or negative, both
// become 0, but the Px and Py given are still kept.
TEST(ImageTest, CreateRoundsWidthAndZeroes) {
  struct Case {
    int w, h, wantW, wantH;
  } cases[] = {{5, 2, 8, 2}, {4, 3, 4, 3}, {1, 1, 4, 1}, {0, 5, 0, 0}, {-3, 2, 0, 0}, {7, -1, 0, 0}};
  for (const auto& c : cases) {
    TA2Image i(c.w, c.h, 3, -4);
    EXPECT_EQ(i.Width(), c.wantW) << c.w;
    EXPECT_EQ(i.Height(), c.wantH) << c.w;
    EXPECT_EQ(i.Px, 3);
    EXPECT_EQ(i.Py, -4);
    for (auto v : Pixels(i)) EXPECT_EQ(v, 0);
  }
  // 65536 * 65536 is 2^32 pixels, which does not fit in 32 bits. Creation has to throw instead of
  // allocating for a wrapped product.
  EXPECT_THROW(TA2Image(1 << 16, 1 << 16), EImageError);
  try {
    TA2Image big(1 << 16, 1 << 16);
  } catch (const EImageError& e) {
    EXPECT_STREQ(e.what(), "TA2Image: GemMem Failed for Bits");
  }
}

TEST(ImageTest, ClearFillsEveryPixelOfAnySize) {
  // Sizes around the doubling runs' boundaries, colours with equal and unequal bytes.
  for (const auto [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {3, 1}, {5, 3}, {17, 9}, {640, 480}}) {
    for (const std::uint16_t colour : {0x0000, 0x7FFF, 0x1234, 0x0101, 0x001F}) {
      TA2Image img(w, h);
      // A new picture is already 0, so clearing to 0 would pass without writing anything. One
      // pixel that differs from the colour makes at least that write necessary.
      img.SetPixel(0, 0, static_cast<std::uint16_t>(colour ^ 1));
      img.Clear(colour);
      int wrong = 0;
      for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) wrong += img.Pixel(x, y) != colour;
      EXPECT_EQ(wrong, 0) << w << "x" << h << " colour " << colour;
    }
  }
  TA2Image empty;
  empty.Clear(0x1234);  // nothing to fill, nothing written
  EXPECT_TRUE(empty.Empty());
}

// A line is drawn whole or not at all, never shortened. It needs a start inside the picture and x
// + len below the width, or y + len below the height: on 16 columns, 5 + 10 = 15 is drawn and 6 +
// 10 = 16 is not.
TEST(ImageTest, LinesDrawOnlyWhenTheyEndInside) {
  struct Case {
    bool vertical;
    int x, y, len;
    int first, count;  // the pixels along the line that must be set
  } cases[] = {
      {false, 6, 1, 10, 0, 0},   // ends on the last column: nothing
      {false, 5, 1, 10, 5, 10},  // ends one before it
      {false, -1, 1, 3, 0, 0},  {false, 2, 4, 3, 0, 0}, {false, 2, -1, 3, 0, 0},
      {false, 2, 1, 0, 0, 0},   {true, 1, 0, 4, 0, 0},  // height 4: must end before the last row
      {true, 1, 0, 3, 0, 3},    {true, 16, 0, 2, 0, 0}, {true, 1, -1, 2, 0, 0},
  };
  for (const auto& c : cases) {
    TA2Image i(16, 4);
    if (c.vertical)
      i.VLine(c.x, c.y, 9, c.len);
    else
      i.HLine(c.x, c.y, 9, c.len);
    int set = 0;
    // Counting over the whole picture also catches pixels set away from the line, which the loop
    // along the line would miss.
    for (auto v : Pixels(i)) set += v == 9;
    EXPECT_EQ(set, c.count) << c.vertical << " " << c.x << "," << c.y << " len " << c.len;
    for (int k = 0; k < c.count; ++k)
      EXPECT_EQ(c.vertical ? i.Pixel(c.x, c.y + k) : i.Pixel(c.first + k, c.y), 9);
  }
}

// The rectangle is left, top, right, bottom, and the last two are not filled. {-2, -2, 3, 2}
// therefore leaves columns 0 to 2 of rows 0 and 1, and {6, 3, 20, 20} leaves columns 6 and 7 of
// row 3.
TEST(ImageTest, FillRectIsClippedAndExclusive) {
  TA2Image i(8, 4);
  i.FillRect({-2, -2, 3, 2}, 7);
  i.FillRect({6, 3, 20, 20}, 8);
  i.FillRect({5, 1, 5, 3}, 9);                                              // empty
  EXPECT_EQ(Pixels(i), (std::vector<std::uint16_t>{7, 7, 7, 0, 0, 0, 0, 0,  //
                                                   7, 7, 7, 0, 0, 0, 0, 0,  //
                                                   0, 0, 0, 0, 0, 0, 0, 0,  //
                                                   0, 0, 0, 0, 0, 0, 8, 8}));
}

TEST(DrawTest, PlainKeyedAndSilhouette) {
  const TA2Image src = Img(4, 1, {0, 5, ShadowKeyColor, 0x7FFF});
  TA2Image d = Img(4, 1, {100, 100, 100, 100});
  d.DrawImage(&src, 0, 0, true);
  EXPECT_EQ(Pixels(d), (std::vector<std::uint16_t>{100, 5, 31, 0x7FFF}));
  // Drawn over the keyed result without the key, the source's 0 now replaces the 100 that survived
  // before.
  d.DrawImage(&src, 0, 0, false);
  EXPECT_EQ(Pixels(d), (std::vector<std::uint16_t>{0, 5, 31, 0x7FFF}));
  TA2Image s = Img(4, 1, {100, 100, 100, 100});
  // A silhouette keeps only the shape: every pixel other than the key takes the given colour, the
  // shadow key included.
  s.DrawSilhouette(&src, 0, 0, 42);
  EXPECT_EQ(Pixels(s), (std::vector<std::uint16_t>{100, 42, 42, 42}));
  s.DrawImage(nullptr, 0, 0, false);  // nothing, no crash
}

// A pure green of level g becomes bright + ((g + 1) * channel >> 5) in each channel, limited to
// 31. Level 15 dyed with red 31 gives 16 * 31 >> 5 = 15. A result of 0 is stored as 1, so that it
// stays visible in a later keyed draw.
TEST(DrawTest, DyeRule) {
  struct Case {
    std::uint16_t src, key, colour;
    int bright;
    std::uint16_t want;
  } cases[] = {
      {C(0, 15, 0), 0, C(31, 0, 0), 0, C(15, 0, 0)},
      {C(0, 15, 0), 0, C(0, 0, 0), 0, 1},             // black dye would be the key: written as 1
      {C(1, 15, 0), 0, C(31, 0, 0), 0, C(1, 15, 0)},  // not a pure green: unchanged
      {C(0, 15, 2), 0, C(31, 0, 0), 0, C(0, 15, 2)},
      {C(0, 31, 0), 0, C(31, 31, 31), 20, C(31, 31, 31)},  // clamped
      {C(0, 7, 0), 0, C(10, 20, 30), 3, C(3 + (8 * 10 >> 5), 3 + (8 * 20 >> 5), 3 + (8 * 30 >> 5))},
      {0, 5, C(31, 31, 31), 2, C(2, 2, 2)},             // 0 is a green shade when it is not the key
      {C(0, 15, 0), C(0, 15, 0), C(31, 0, 0), 0, 100},  // the key itself is skipped
      {ShadowKeyColor, 0, C(31, 0, 0), 0, ShadowKeyColor},
  };
  for (const auto& c : cases) {
    // The other three pixels hold the key, so the neighbour checked below must keep its 100.
    TA2Image src = Img(4, 1, {c.src, c.key, c.key, c.key});
    src.TransparentColor = c.key;
    TA2Image d = Img(4, 1, {100, 100, 100, 100});
    d.DrawImageDyed(&src, 0, 0, c.colour, c.bright);
    EXPECT_EQ(d.Pixel(0, 0), c.want) << std::hex << c.src << " dyed " << c.colour;
    EXPECT_EQ(d.Pixel(1, 0), 100);
  }
}

TEST(DrawTest, DyeRowsMatchSinglePixels) {
  // Whole rows go eight pixels at a time; single pixels take the plain loop. Both must agree
  // for every green level, brightness and key.
  TA2Image row(48, 1);
  // Columns 0 to 31 hold each green level once; the rest hold mixed colours, most of which are no
  // pure green and have to be copied as they are.
  for (int x = 0; x < 48; ++x)
    row.SetPixel(x, 0, x < 32 ? MakeRGB555(0, x, 0) : static_cast<std::uint16_t>(x * 683 % 32768));
  row.SetPixel(40, 0, ShadowKeyColor);
  // The keys cover black, a colour apart from the pure greens, and green level 9, which is itself
  // in the row. Brightness -40 and 45 go beyond the 31 steps of a channel, so both limits are
  // reached.
  for (std::uint16_t key : {0, 5, static_cast<int>(MakeRGB555(0, 9, 0))})
    for (int bright : {-40, -7, 0, 3, 20, 45})
      for (std::uint16_t colour : {MakeRGB555(31, 0, 0), MakeRGB555(0, 0, 0), MakeRGB555(13, 27, 31)}) {
        row.TransparentColor = key;
        TA2Image whole(48, 1), single(48, 1);
        whole.Clear(777);
        single.Clear(777);
        whole.DrawImageDyed(&row, 0, 0, colour, bright);
        for (int x = 0; x < 48; ++x) {
          // The 4-wide picture is too narrow for a block of eight. Its three key pixels draw
          // nothing, so the results of earlier columns in single survive and add up to a full row.
          TA2Image one = Img(4, 1, {row.Pixel(x, 0), key, key, key});
          one.TransparentColor = key;
          single.DrawImageDyed(&one, x, 0, colour, bright);
        }
        ASSERT_EQ(Pixels(whole), Pixels(single))
            << "key " << key << " bright " << bright << " colour " << colour;
      }
}

// Three rules meet in one row: the shadow key darkens the destination through the table, the
// source's own key 9 is skipped, and the rest is copied. Black is copied too, since it is not the
// key here.
TEST(DrawTest, ShadowDarkensUnderTheKeyColour) {
  TA2Image src = Img(4, 1, {ShadowKeyColor, 7, 0, 9});
  src.TransparentColor = 9;
  TA2Image d = Img(4, 1, {C(31, 31, 31), C(31, 31, 31), C(10, 10, 10), C(10, 10, 10)});
  d.DrawImageShadow(&src, 0, 0, ShadowKeyColor, ShadowTable());
  EXPECT_EQ(Pixels(d), (std::vector<std::uint16_t>{C(23, 23, 23), 7, 0, C(10, 10, 10)}));
  // A long row takes the blockwise path: shadow pixels inside blocks and in the tail.
  TA2Image wide(40, 1);
  TA2Image under(40, 1);
  under.Clear(C(20, 20, 20));
  // The shadow test comes first, so column 10, which matches both conditions, is a shadow pixel.
  // The expected values below have to keep that order. 600 + x meets neither 0 nor the shadow key.
  for (int x = 0; x < 40; ++x) wide.SetPixel(x, 0, x % 7 == 3 ? ShadowKeyColor : x % 5 == 0 ? 0 : 600 + x);
  under.DrawImageShadow(&wide, 0, 0, ShadowKeyColor, DarkTable4());
  for (int x = 0; x < 40; ++x) {
    const std::uint16_t want = x % 7 == 3 ? C(16, 16, 16) : x % 5 == 0 ? C(20, 20, 20) : 600 + x;
    EXPECT_EQ(under.Pixel(x, 0), want) << x;
  }
}

// The percentage is the destination's share. Each channel moves from its own value towards the
// larger of source and destination: at 50 percent, 0 against 20 gives 10, 10 against 20 gives 15,
// and 31 stays. Percentages outside 0 to 100 act like the nearer end.
TEST(DrawTest, LightenRule) {
  struct Case {
    int percent;
    std::uint16_t dest, src, want;
  } cases[] = {
      {100, C(0, 10, 31), C(20, 20, 20), C(0, 10, 31)},
      {0, C(0, 10, 31), C(20, 20, 20), C(20, 20, 31)},
      {50, C(0, 10, 31), C(20, 20, 20), C(10, 15, 31)},
      {50, C(0, 0, 0), C(1, 1, 1), C(0, 0, 0)},  // rounds towards the destination, never darker
      {150, C(0, 10, 31), C(20, 20, 20), C(0, 10, 31)},
      {-5, C(0, 10, 31), C(20, 20, 20), C(20, 20, 31)},
      {0, C(5, 5, 5), ShadowKeyColor, C(5, 5, 5)},  // shadow pixels are skipped
  };
  for (const auto& c : cases) {
    TA2Image src = Img(4, 1, {c.src});
    TA2Image d = Img(4, 1, {c.dest, 100});
    d.DrawImageLighten(&src, 0, 0, c.percent);
    EXPECT_EQ(d.Pixel(0, 0), c.want) << c.percent << "% of " << std::hex << c.src << " over " << c.dest;
    EXPECT_EQ(d.Pixel(1, 0), 100);
  }
}

TEST(DrawTest, RippleSamplesTheRowToTheRight) {
  auto row = [] {
    TA2Image d(16, 1);
    for (int x = 0; x < 16; ++x) d.SetPixel(x, 0, 100 + x);
    return d;
  };
  // The source only decides where the ripple applies; its 7s never reach the destination. Each
  // affected pixel takes the destination pixel shift columns away, raised by one: with shift 3,
  // pixel 2 reads 105 from column 5 and becomes 106.
  TA2Image src = Img(4, 1, {7, ShadowKeyColor, 7, 7});
  TA2Image d = row();
  d.DrawImageRipple(&src, 2, 0, 3, 1);
  EXPECT_EQ(d.Pixel(2, 0), 106);
  EXPECT_EQ(d.Pixel(3, 0), 103);  // shadow pixel skipped
  EXPECT_EQ(d.Pixel(4, 0), 108);
  EXPECT_EQ(d.Pixel(5, 0), 109);
  TA2Image left = row();
  left.DrawImageRipple(&src, 2, 0, -1, 1);  // reads what it has just written
  EXPECT_EQ(left.Pixel(2, 0), 102);
  EXPECT_EQ(left.Pixel(4, 0), 104);
  EXPECT_EQ(left.Pixel(5, 0), 105);
  // Pixel 13 would sample column 18, which is held at column 15. That holds 115, so the result is
  // 116. The source's fourth column falls outside the picture.
  TA2Image edge = row();
  edge.DrawImageRipple(&src, 13, 0, 5, 1);  // samples past the edge repeat the last pixel
  EXPECT_EQ(edge.Pixel(13, 0), 116);
  EXPECT_EQ(edge.Pixel(15, 0), 116);
}

// Level n sets every 2^n-th column on every 2^n-th row, and the columns shift between successive
// rows so that they do not line up. Level 2 uses rows 0, 4 and 8, starting at columns 3, 1 and 3.
TEST(DrawTest, DitherPattern) {
  struct Case {
    int level, w, h, x, y;
    std::vector<std::pair<int, std::vector<int>>> rows;  // destination row -> columns set
  } cases[] = {
      {1,
       16,
       5,
       0,
       0,
       {{0, {1, 3, 5, 7, 9, 11, 13, 15}},
        {2, {0, 2, 4, 6, 8, 10, 12, 14}},
        {4, {1, 3, 5, 7, 9, 11, 13, 15}}}},
      {2, 16, 9, 0, 0, {{0, {3, 7, 11, 15}}, {4, {1, 5, 9, 13}}, {8, {3, 7, 11, 15}}}},
      {3, 16, 9, 0, 0, {{0, {4, 12}}, {8, {0, 8}}}},
      {1, 16, 4, 0, 1, {{2, {0, 2, 4, 6, 8, 10, 12, 14}}, {4, {1, 3, 5, 7, 9, 11, 13, 15}}}},  // absolute
                                                                                               // rows
      {1, 8, 3, -1, 0, {{0, {1, 3, 5}}, {2, {0, 2, 4}}}},  // clipped to 7 columns: 7 div 2 pixels
  };
  for (const auto& c : cases) {
    TA2Image src(c.w, c.h);
    // A source filled with 1 has no transparent pixel, so each gap in the result comes from the
    // pattern and not from the key.
    src.Clear(1);
    TA2Image d(src.Width(), c.h + c.y);
    d.DrawImageDither(&src, c.x, c.y, c.level, true);
    std::vector<std::uint16_t> want(static_cast<std::size_t>(d.Width()) * d.Height(), 0);
    for (const auto& [r, cols] : c.rows)
      for (int x : cols) want[static_cast<std::size_t>(r) * d.Width() + x] = 1;
    EXPECT_EQ(Pixels(d), want) << "level " << c.level << " at y " << c.y;
  }
  TA2Image src = Img(4, 1, {0, 5, 6, 7});
  TA2Image d = Img(4, 1, {9, 9, 9, 9});
  d.DrawImageDither(&src, 0, 0, 0, true);  // level 0 is a plain keyed draw
  EXPECT_EQ(Pixels(d), (std::vector<std::uint16_t>{9, 5, 6, 7}));
}

TEST(DrawTest, DibDraws) {
  TXDib dib;
  // A dib keeps its exact width of 3, with no rounding to 4, so the fourth destination pixel must
  // stay 5 in all three draws.
  dib.SetPixels(3, 1, {0, C(10, 0, 0), C(0, 0, 3)});
  TA2Image d = Img(4, 1, {C(31, 31, 31), C(31, 31, 31), C(0, 0, 31), 5});
  TA2Image plain;
  plain.Assign(d);
  plain.DrawXDib(&dib, 0, 0, false);
  EXPECT_EQ(Pixels(plain), (std::vector<std::uint16_t>{C(31, 31, 31), C(10, 0, 0), C(0, 0, 3), 5}));
  TA2Image dark;
  dark.Assign(d);
  // In the dark mode the dib serves as a mask: its non-zero pixels send the destination through
  // ShadowTable, and their own colour does not appear.
  dark.DrawXDib(&dib, 0, 0, true);
  EXPECT_EQ(Pixels(dark),
            (std::vector<std::uint16_t>{C(31, 31, 31), C(23, 23, 23), ShadowTable()[C(0, 0, 31)], 5}));
  TA2Image blend;
  blend.Assign(d);
  blend.DrawXDibBlend(&dib, 0, 0, BlendTables()[0]);
  // screen of (31,31,31) with (10,0,0) stays white; (0,0,31) with (0,0,3) -> blue 31
  EXPECT_EQ(Pixels(blend), (std::vector<std::uint16_t>{C(31, 31, 31), C(31, 31, 31), C(0, 0, 31), 5}));
  TA2Image grey = Img(4, 1, {C(10, 10, 10)});
  TXDib one;
  one.SetPixels(1, 1, {C(20, 0, 16)});
  // The channels are looked up separately: red 10 with 20 gives 23, green 10 with 0 stays 10, and
  // blue 10 with 16 gives 21.
  grey.DrawXDibBlend(&one, 0, 0, BlendTables()[0]);
  EXPECT_EQ(grey.Pixel(0, 0), C(23, 10, 21));
}

// Trim cuts to the box around the pixels that differ from the key and moves Px and Py by the
// columns and rows removed. Content in columns 2 to 6 and rows 1 to 2 turns (10, 20) into (12,
// 21). A picture without content becomes a blank 4 x 4.
TEST(ImageTest, TrimToNonKeyPixels) {
  TA2Image i(8, 4, 10, 20);
  i.SetPixel(2, 1, 5);
  i.SetPixel(6, 2, 6);
  i.Trim();
  EXPECT_EQ(i.Width(), 8);  // 5 columns rounded up; two of them lie past the old edge
  EXPECT_EQ(i.Height(), 2);
  EXPECT_EQ(i.Px, 12);
  EXPECT_EQ(i.Py, 21);
  EXPECT_EQ(Pixels(i), (std::vector<std::uint16_t>{5, 0, 0, 0, 0, 0, 0, 0,  //
                                                   0, 0, 0, 0, 6, 0, 0, 0}));
  TA2Image empty(12, 6, 1, 1);
  empty.Trim();
  EXPECT_EQ(empty.Width(), 4);
  EXPECT_EQ(empty.Height(), 4);
  for (auto v : Pixels(empty)) EXPECT_EQ(v, 0);
  TA2Image keyed(4, 2);
  keyed.Clear(3);
  keyed.TransparentColor = 3;
  keyed.SetPixel(1, 1, 0);  // 0 is content when the key is something else
  keyed.Trim();
  EXPECT_EQ(keyed.Width(), 4);
  EXPECT_EQ(keyed.Height(), 1);
  EXPECT_EQ(keyed.Px, 1);
  EXPECT_EQ(keyed.Py, 1);
}

// One blank column is kept on each side where there is room, and the width is not rounded: content
// in 4 to 7 keeps columns 3 to 8, which is 6. First content in column 1 is the exception on the
// left, as the cut then starts at column 1 itself.
TEST(ImageTest, TrimWidthKeepsAColumnOfMargin) {
  struct Case {
    std::vector<int> columns;
    int wantLeft, wantWidth;
  } cases[] = {{{4, 7}, 3, 6}, {{1}, 1, 2}, {{0, 11}, 0, 12}, {{2}, 1, 3}, {{10}, 9, 3}};
  for (const auto& c : cases) {
    TA2Image i(12, 2, 5, 0);
    for (int x : c.columns) i.SetPixel(x, 1, 77);
    i.TrimWidth();
    EXPECT_EQ(i.Width(), c.wantWidth) << c.columns[0];
    EXPECT_EQ(i.Height(), 2);
    EXPECT_EQ(i.Px, 5 + c.wantLeft);
    for (int x : c.columns) EXPECT_EQ(i.Pixel(x - c.wantLeft, 1), 77);
  }
  TA2Image none(8, 3);
  none.TrimWidth();
  EXPECT_EQ(none.Width(), 4);
  EXPECT_EQ(none.Height(), 4);
}

TEST(ImageTest, ResizeNearestNeighbour) {
  TA2Image i = Img(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  i.Px = 10;
  i.Py = -6;
  i.Resize(8, 4);
  EXPECT_EQ(i.Width(), 8);
  EXPECT_EQ(i.Px, 20);
  EXPECT_EQ(i.Py, -12);
  EXPECT_EQ(Pixels(i), (std::vector<std::uint16_t>{1, 1, 2, 2, 3, 3, 4, 4, 1, 1, 2, 2, 3, 3, 4, 4,  //
                                                   5, 5, 6, 6, 7, 7, 8, 8, 5, 5, 6, 6, 7, 7, 8, 8}));
  i.Resize(3, 1);  // any width
  EXPECT_EQ(i.Width(), 3);
  EXPECT_EQ(Pixels(i), (std::vector<std::uint16_t>{1, 2, 3}));
  EXPECT_EQ(i.Px, 7);
}

TEST(ImageTest, GetImageCopiesTheRegionThatExists) {
  TA2Image src(8, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) src.SetPixel(x, y, static_cast<std::uint16_t>(y * 8 + x + 1));
  TA2Image d(4, 4);
  d.Clear(999);
  // Only columns 6 and 7 of rows 2 and 3 exist in the source. They land at the top left of d, and
  // the pixels without a source keep 999.
  src.GetImage(d, 6, 2);
  EXPECT_EQ(Pixels(d), (std::vector<std::uint16_t>{23, 24, 999, 999, 31, 32, 999, 999,  //
                                                   999, 999, 999, 999, 999, 999, 999, 999}));
  TA2Image n(4, 4);
  n.Clear(999);
  src.GetImage(n, -2, -3);
  EXPECT_EQ(n.Pixel(2, 3), 1);
  EXPECT_EQ(n.Pixel(1, 3), 999);
}

// Assign replaces the size, position and key along with the pixels. In the draw onto itself, a
// plain copy from left to right would read pixels it had already overwritten and spread the first
// 1 along the row.
TEST(ImageTest, AssignAndSelfDraw) {
  TA2Image a = Img(4, 1, {1, 2, 3, 4});
  a.Px = 3;
  a.Py = 4;
  a.TransparentColor = 2;
  TA2Image b(16, 16);
  b.Assign(a);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.Height(), 1);
  EXPECT_EQ(b.Px, 3);
  EXPECT_EQ(b.Py, 4);
  EXPECT_EQ(b.TransparentColor, 2);
  EXPECT_EQ(Pixels(b), Pixels(a));
  a.DrawImage(&a, 1, 0, false);  // overlapping copy onto itself
  EXPECT_EQ(Pixels(a), (std::vector<std::uint16_t>{1, 1, 2, 3}));
}

TEST(ImageTest, LoadFromBitmap) {
  // Each pixel is blue, green, red, one byte each: 08, 10, F8 becomes red 31, green 2, blue 1. A
  // row is two pixels of three bytes plus two bytes of padding, so the stride of 8 is needed to
  // find row 1.
  const std::vector<std::uint8_t> rows = {0x08, 0x10, 0xF8, 0x00, 0x00, 0x00, 0xAA, 0xAA,  // row 0 + pad
                                          0xFF, 0xFF, 0xFF, 0x07, 0x07, 0x07, 0xAA, 0xAA};
  TA2Image i(4, 4, 7, 8);
  i.LoadFromBitmap({2, 2, 24, 8, rows, 0});
  EXPECT_EQ(i.Width(), 4);
  EXPECT_EQ(i.Height(), 2);
  EXPECT_EQ(i.Pixel(0, 0), C(31, 2, 1));
  EXPECT_EQ(i.Pixel(1, 0), 0);
  EXPECT_EQ(i.Pixel(0, 1), C(31, 31, 31));
  EXPECT_EQ(i.Pixel(1, 1), 0);       // no lifting for true-colour bitmaps
  EXPECT_NE(i.TransparentColor, 0);  // the bitmap's key matches no pixel
  i.LoadFromBitmap({2, 2, 16, 8, rows, 0});
  EXPECT_TRUE(i.Empty());
  i.LoadFromBitmap({2, 3, 24, 8, rows, 0});  // too few bytes
  EXPECT_TRUE(i.Empty());
}

// The old 64 x 48 size must go together with the old pixels. A size that outlived its buffer would
// send later draws into memory that is no longer there.
TEST(ImageTest, FailedSetSizeLeavesNoPicture) {
  TA2Image i(64, 48);
  EXPECT_THROW(i.SetSize(1 << 16, 1 << 16), EImageError);
  EXPECT_TRUE(i.Empty());
  EXPECT_EQ(i.Width(), 0);
  EXPECT_EQ(i.Height(), 0);
  // Whatever uses the picture afterwards finds nothing to draw on.
  const TA2Image src = Img(4, 1, {1, 2, 3, 4});
  i.DrawImage(&src, 0, 0, false);
  TA2Image copy;
  copy.Assign(i);
  copy.DrawImage(&src, 0, 0, false);
  EXPECT_TRUE(copy.Empty());
}

TEST(ImageTest, GetImageIntoItselfReadsTheOldPixels) {
  TA2Image i = Img(8, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  // Row 0 receives columns 2 to 7 of row 1, that is 11 to 16. Its last two pixels and all of row 1
  // have no source and stay as they were.
  i.GetImage(i, 2, 1);
  EXPECT_EQ(Pixels(i), (std::vector<std::uint16_t>{11, 12, 13, 14, 15, 16, 7, 8,  //
                                                   9, 10, 11, 12, 13, 14, 15, 16}));
}
