/*
 * Checks the text and picture scaling helpers from the arithmetic upwards: rounding division, line
 * wrapping and shortening with a measuring callback, grey text drawn into a rectangle of an RGB
 * bitmap, and area-averaged stretching of a 15-bit picture. Wrapping is tested with a fake
 * measure, so its results do not depend on a font; the drawing tests do use one and therefore
 * check bounds and colours instead of exact pixels.
 */
#include "client/ui/SupersampledText.h"

#include <gtest/gtest.h>

#include <vector>

namespace client {
namespace {

// Makes every UTF-16 unit one wide, so the widths in the wrapping cases are simply character
// counts.
int OneEach(std::u16string_view t) { return static_cast<int>(t.size()); }

TEST(SupersampledText, MulDivRoundsHalvesAway) {
  struct Case {
    int a, b, c, r;
  };
  // 36 * 700 / 480 = 52.5 goes up to 53, and -0.5 goes to -1, away from zero. A zero divisor also
  // yields -1, so that result alone does not tell a failure from a real value.
  const Case cases[] = {{12, 960, 480, 24}, {36, 700, 480, 53}, {1, 1, 2, 1},
                        {-1, 1, 2, -1},     {5, 3, 0, -1},      {7, 2, 4, 4}};
  for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.r) << c.a << "*" << c.b << "/" << c.c;
}

TEST(SupersampledText, WrapBreaksBetweenWordsAndIdeographs) {
  struct Case {
    const char* name;
    std::u16string text;
    int width;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      {"fits", u"ab cd", 5, {u"ab cd"}},
      {"breaks at the space", u"ab cd", 4, {u"ab", u"cd"}},
      {"a long word stays whole", u"abcdefg hi", 4, {u"abcdefg", u"hi"}},
      {"ideographs break anywhere", u"中文字", 2, {u"中文", u"字"}},
      {"line breaks", u"a\r\nb\nc\rd", 9, {u"a", u"b", u"c", u"d"}},
      {"empty", u"", 9, {u""}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.width, OneEach), c.lines) << c.name;
  // The three dots count towards the width, leaving room for two letters: 2 + 3 = 5.
  EXPECT_EQ(EllipsisText(u"abcdef", 5, OneEach), u"ab...");
  EXPECT_EQ(EllipsisText(u"abc", 5, OneEach), u"abc");
}

TEST(SupersampledText, RefusesWhatItCannotDraw) {
  TRgbBitmap bmp(40, 20, 0x123456);
  struct Case {
    const char* name;
    TRect rect;
    int alignment;
    std::uint32_t bg;
    int scale;
    std::u16string text;
  };
  // Each case breaks one condition. 0xFFFFFE fails because its three components differ, and a
  // right edge of 41 exceeds the 40-pixel bitmap.
  const Case cases[] = {
      {"left at base scale", {0, 0, 40, 20}, 0, 0xFFFFFF, 480, u"x"},
      {"not a grey", {0, 0, 40, 20}, 1, 0xFFFFFE, 480, u"x"},
      {"outside", {0, 0, 41, 20}, 1, 0xFFFFFF, 480, u"x"},
      {"negative", {-1, 0, 10, 20}, 1, 0xFFFFFF, 480, u"x"},
      {"empty rect", {5, 5, 5, 9}, 1, 0xFFFFFF, 480, u"x"},
      {"empty text", {0, 0, 40, 20}, 1, 0xFFFFFF, 480, u""},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(
        DrawSupersampledText(bmp, c.rect, c.text, c.alignment, 0, 0, c.bg, false, false, c.scale, "Arial"))
        << c.name;
    // A refusal has to leave the bitmap as it was, so a caller can still draw the text another
    // way.
    EXPECT_EQ(bmp.At(0, 0), 0x123456u) << c.name;
  }
}

TEST(SupersampledText, DrawsGreyTextOnTheBackgroundInsideTheRectangle) {
  TRgbBitmap bmp(80, 24, 0x123456);
  ASSERT_TRUE(
      DrawSupersampledText(bmp, {10, 2, 70, 22}, u"Hello", 1, 0, 0, 0xC0C0C0, false, false, 480, "Arial"));
  int dark = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 80; ++x) {
      const std::uint32_t p = bmp.At(x, y);
      const bool inside = x >= 10 && x < 70 && y >= 2 && y < 22;
      if (!inside) {
        ASSERT_EQ(p, 0x123456u) << x << "," << y;
        continue;
      }
      const std::uint32_t l = p & 255;
      // Equal components show that the text is blended as a single grey level; the next check adds
      // that black text never makes a pixel lighter than the 0xC0 background.
      ASSERT_EQ(p, (l << 16) | (l << 8) | l);  // a grey
      ASSERT_LE(l, 0xC0u);
      dark += l < 0x60;
    }
  // The threshold is loose because the number of dark pixels depends on the glyph shapes; it only
  // proves that something was drawn.
  EXPECT_GT(dark, 10);
  // Left-aligned text leaves the right part of a wide rectangle as background.
  EXPECT_EQ(bmp.At(68, 12), 0xC0C0C0u);
  // Right alignment moves it there.
  TRgbBitmap right(80, 24, 0);
  ASSERT_TRUE(
      DrawSupersampledText(right, {10, 2, 70, 22}, u"Hello", 2, 0, 0, 0xC0C0C0, false, false, 480, "Arial"));
  EXPECT_EQ(right.At(11, 12), 0xC0C0C0u);
}

TEST(SupersampledText, StretchAveragesTheCoveredSourceArea) {
  const std::uint16_t white = MakeRGB555(31, 31, 31), blue = MakeRGB555(0, 0, 16);
  EXPECT_EQ(Rgb555ToRgb(white), 0xFFFFFFu);
  EXPECT_EQ(Rgb555ToRgb(blue), 0x000084u);  // 16 spread over 8 bits
  TA2Image src(3, 1);
  src.SetPixel(0, 0, white);
  src.SetPixel(1, 0, 0);
  src.SetPixel(2, 0, blue);
  // Going from 3 to 2, each output pixel covers 1.5 source pixels. The first is white plus half of
  // black, 255 / 1.5 = 170 = 0xAA; the second is half of black plus blue, 132 / 1.5 = 88 = 0x58.
  struct Case {
    int toW;
    std::vector<std::uint32_t> row;
  } cases[] = {
      {3, {0xFFFFFF, 0, 0x000084}},                         // same size: copied
      {6, {0xFFFFFF, 0xFFFFFF, 0, 0, 0x000084, 0x000084}},  // doubled: each twice
      {2, {0xAAAAAA, 0x000058}},                            // 3 to 2: 2/3 + 1/3 of each pair
      {1, {0x555581}},                                      // all three averaged
  };
  for (const Case& c : cases) {
    const TRgbBitmap out = StretchHalftone(src, 3, 1, c.toW, 2);
    ASSERT_EQ(out.Width, c.toW);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < c.toW; ++x) EXPECT_EQ(out.At(x, y), c.row[x]) << c.toW << " at " << x << "," << y;
  }
  // Only the given part of a wider picture is stretched.
  const TRgbBitmap part = StretchHalftone(src, 2, 1, 1, 1);
  // White and black average to 127.5, which rounds up to 0x80; the blue third pixel must not leak
  // in.
  EXPECT_EQ(part.At(0, 0), 0x808080u);
}

}  // namespace
}  // namespace client
