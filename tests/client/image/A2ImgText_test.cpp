// The glyph cache and the text functions, on the fonts the bootstrap installs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/image/A2Img.h"

using namespace client;

namespace {

// The advance is the glyph's width plus one column of spacing, and 0 when there is no glyph. The
// expected text widths in the tests below are sums of this.
int W(char16_t c) {
  const TA2Image* g = A2FontClass().GetGlyph(c);
  return g ? g->Width() + 1 : 0;
}

bool OnlyBlackAndWhite(const TA2Image& g) {
  for (int i = 0; i < g.Width() * g.Height(); ++i)
    if (g.Bits()[i] != 0 && g.Bits()[i] != 0x7FFF) return false;
  return true;
}

int Lit(const TA2Image& g) {
  int n = 0;
  for (int i = 0; i < g.Width() * g.Height(); ++i) n += g.Bits()[i] != 0;
  return n;
}

// What ATextOut/WTextOut must produce: each glyph's silhouette, advancing by width + 1.
TA2Image Expected(int w, int h, int x, int y, std::uint16_t colour,
                  const std::vector<const TA2Image*>& glyphs) {
  // Glyph pointers are used without a null test, so callers pass only characters known to have a
  // glyph.
  TA2Image out(w, h);
  for (const TA2Image* g : glyphs) {
    out.DrawSilhouette(g, x, y, colour);
    x += g->Width() + 1;
  }
  return out;
}

// The sizes are compared first because std::equal takes its length from a alone and would read
// past the end of a smaller b.
bool Same(const TA2Image& a, const TA2Image& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::equal(a.Bits(), a.Bits() + a.Width() * a.Height(), b.Bits());
}

}  // namespace

// Zero and values outside the 16-bit range have no glyph and give null. For the others, asking
// twice must return the same address, which shows that the cached picture is handed out again.
TEST(GlyphTest, CachedGlyphsForEveryScript) {
  EXPECT_EQ(A2FontClass().GetGlyph(0), nullptr);
  EXPECT_EQ(A2FontClass().GetGlyph(65536), nullptr);
  EXPECT_EQ(A2FontClass().GetGlyph(-5), nullptr);
  struct Case {
    const char* name;
    char16_t unit;
  } cases[] = {
      {"Latin", u'M'}, {"Traditional", u'體'}, {"Simplified", u'简'}, {"Korean", u'한'}, {"Symbol", u'☺'}};
  for (const auto& c : cases) {
    const TA2Image* g = A2FontClass().GetGlyph(c.unit);
    ASSERT_NE(g, nullptr) << c.name;
    EXPECT_GT(Lit(*g), 4) << c.name;
    EXPECT_TRUE(OnlyBlackAndWhite(*g)) << c.name;
    EXPECT_LE(g->Height(), 64) << c.name;
    EXPECT_EQ(A2FontClass().GetGlyph(c.unit), g) << c.name;  // rendered once
  }
  EXPECT_GT(W(u'體'), W(u'i'));
  const TA2Image* space = A2FontClass().GetGlyph(u' ');
  ASSERT_NE(space, nullptr);  // a blank cell trims to the empty 4 x 4 glyph
  EXPECT_EQ(space->Width(), 4);
  EXPECT_EQ(Lit(*space), 0);
}

TEST(GlyphTest, ClusterGlyphs) {
  const TA2Image* face = A2FontClass().GetClusterGlyph(u"\U0001F600");
  ASSERT_NE(face, nullptr);
  EXPECT_GT(Lit(*face), 20);
  EXPECT_TRUE(OnlyBlackAndWhite(*face));
  EXPECT_EQ(A2FontClass().GetClusterGlyph(u"\U0001F600"), face);
  EXPECT_NE(A2FontClass().GetClusterGlyph(u"\u2764\uFE0F"), nullptr);
  EXPECT_EQ(A2FontClass().GetClusterGlyph(u""), nullptr);
  EXPECT_EQ(A2FontClass().GetClusterGlyph(u"a\uFE0F"), nullptr);  // the emoji face has no plain letters
}

TEST(GlyphTest, ClusterCacheIsBounded) {
  // A cache of its own is filled here, so the shared one the other tests use is not used up.
  TA2FontClass cache;
  // More distinct keys than the cache takes (not every one has a glyph).
  for (int i = 0; i < 2 * TA2FontClass::MaxClusterGlyphs; ++i) {
    // The code points repeat after 0x350 steps, and each round appends one more selector to keep
    // the keys distinct: i = 0 is U+1F300 alone and i = 0x350 is U+1F300 with one selector. The
    // two units are its surrogate pair, D83C DF00.
    const char32_t cp = 0x1F300 + static_cast<char32_t>(i % 0x350);
    std::u16string key = {static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)),
                          static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))};
    key.append(static_cast<std::size_t>(i / 0x350), u'\uFE0F');
    cache.GetClusterGlyph(key);
  }
  // This was the very first key, stored while there was still room, so it must be found even when
  // new keys are refused.
  const TA2Image* known = cache.GetClusterGlyph(u"\U0001F300");
  if (!known) GTEST_SKIP() << "the emoji face lacks U+1F300";
  EXPECT_EQ(cache.GetClusterGlyph(u"\U0001F600\U0001F600"), nullptr);  // new key, cache full
  EXPECT_EQ(cache.GetClusterGlyph(u"\U0001F300"), known);
}

// A width is the sum of the advances, including the spacing after the last character, and a height
// is that of the tallest glyph. Bytes that form no valid character are measured as U+FFFD.
TEST(TextTest, WidthsAndHeights) {
  EXPECT_EQ(ATextWidth("Mg"), W(u'M') + W(u'g'));
  EXPECT_EQ(ATextWidth(""), 0);
  EXPECT_EQ(ATextHeight(""), 0);
  EXPECT_EQ(ATextHeight("Mg"),
            std::max(A2FontClass().GetGlyph(u'M')->Height(), A2FontClass().GetGlyph(u'g')->Height()));
  struct Case {
    std::string bytes;
    std::vector<char16_t> chars;
  } cases[] = {
      {"\xA4\xA4\xA4\xE5", {u'中', u'文'}},
      {"\x80"
       "A",
       {u'\uFFFD', u'A'}},                   // a lone 0x80 is one bad character, then 'A'
      {"A\xA4", {u'A', u'\uFFFD'}},          // lead byte at the end
      {"\xA4\xA4\xA4", {u'中', u'\uFFFD'}},  // a valid pair, then a lone lead byte
  };
  for (const auto& c : cases) {
    int want = 0;
    for (char16_t ch : c.chars) want += W(ch);
    EXPECT_EQ(ATextWidth(c.bytes), want) << c.bytes;
  }
  const std::vector<std::string> list = {"A", "MMM", "g"};
  EXPECT_EQ(MaxATextWidth(list), ATextWidth("MMM"));
  EXPECT_EQ(MaxATextHeight(list), ATextHeight("g"));
}

// The line height is the height of "Mg", limited by the box and never below 1. The top offset is
// half the spare height: 7 spare rows give 3, and a box lower than the text gives 0.
TEST(TextTest, LineHeightAndCaret) {
  const int mg = ATextHeight("Mg");
  ASSERT_GT(mg, 2);
  EXPECT_EQ(LineHeight(100), mg);
  EXPECT_EQ(LineHeight(2), 2);
  EXPECT_EQ(LineHeight(0), 1);
  EXPECT_EQ(LineHeight(-4), 1);
  EXPECT_EQ(LineTopOffset(mg + 7), 3);
  EXPECT_EQ(LineTopOffset(1), 0);
  TA2Image box(8, 40);
  DrawCaret(box, 2, 3);
  int lit = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 8; ++x) {
      const std::uint16_t v = box.Pixel(x, y);
      if (v == 0) continue;
      ++lit;
      EXPECT_EQ(v, MakeRGB555(28, 28, 28));
      EXPECT_EQ(x, 2);
      EXPECT_GE(y, 3);
    }
  }
  // Together with the column and row checks in the loop, the count shows that the caret is one
  // unbroken vertical line of the text's height.
  EXPECT_EQ(lit, mg);
  TA2Image low(8, 8);
  DrawCaret(low, 2, 7);  // no room: the line would not end inside
  EXPECT_EQ(low.Pixel(2, 7), 0);
}

TEST(TextTest, TextOutDrawsSilhouettes) {
  const std::uint16_t colour = MakeRGB555(31, 20, 3);
  TA2Image a(80, 24);
  ATextOut(a, 3, 2, colour,
           "A\xA4\xA4"
           "g");
  EXPECT_TRUE(Same(a, Expected(80, 24, 3, 2, colour,
                               {A2FontClass().GetGlyph(u'A'), A2FontClass().GetGlyph(u'中'),
                                A2FontClass().GetGlyph(u'g')})));
  // The same text as UTF-16 must give the same picture as the code page bytes, so both functions
  // have to agree on glyphs and advances.
  TA2Image w(80, 24);
  WTextOut(w, 3, 2, colour, u"A中g");
  EXPECT_TRUE(Same(w, a));
  TA2Image edge(16, 8);
  ATextOut(edge, -5, -6, colour, "WWWW");  // clipped, no crash
  ATextOut(edge, 1000, 1000, colour, "W");
}

TEST(TextTest, WideTextStepsByClusters) {
  EXPECT_EQ(WTextWidth(u"\uFE0F"), 0);  // a lone selector draws nothing
  EXPECT_EQ(WTextWidth(u"a\uFE0E"), WTextWidth(u"a"));
  EXPECT_EQ(WTextWidth(u"a\uFE0F"), WTextWidth(u"a"));  // no emoji form: the plain glyph
  const TA2Image* heart = A2FontClass().GetClusterGlyph(u"\u2764\uFE0F");
  ASSERT_NE(heart, nullptr);
  EXPECT_EQ(WTextWidth(u"\u2764\uFE0F"), heart->Width() + 1);
  const TA2Image* face = A2FontClass().GetClusterGlyph(u"\U0001F600");
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(WTextWidth(u"x\U0001F600y"), W(u'x') + face->Width() + 1 + W(u'y'));
  // The selector belongs to the cluster before it, so the glyph is looked up under the emoji and
  // selector together, and x starts one advance after that glyph.
  TA2Image out(60, 24), want(60, 24);
  WTextOut(out, 0, 0, 5, u"\U0001F600\uFE0Fx");
  want.DrawSilhouette(A2FontClass().GetClusterGlyph(u"\U0001F600\uFE0F"), 0, 0, 5);
  want.DrawSilhouette(A2FontClass().GetGlyph(u'x'),
                      A2FontClass().GetClusterGlyph(u"\U0001F600\uFE0F")->Width() + 1, 0, 5);
  EXPECT_TRUE(Same(out, want));
}

// The line receives the longest run of whole characters whose advances fit, and the text keeps the
// rest. A width of exactly A + B takes both; one pixel less leaves only A.
TEST(TextTest, CutLineByWidth) {
  struct Case {
    std::string text;
    int width;
    std::string line, rest;
  } cases[] = {
      {"ABCD", W(u'A') + W(u'B'), "AB", "CD"},
      {"ABCD", W(u'A') + W(u'B') - 1, "A", "BCD"},
      {"ABCD", 0, "", "ABCD"},
      {"ABCD", 1000, "ABCD", ""},
      {"\xA4\xA4\xA4\xE5"
       "A",
       W(u'中') + 1, "\xA4\xA4",
       "\xA4\xE5"
       "A"},  // never splits a character
      {"", 50, "", ""},
  };
  for (const auto& c : cases) {
    // The old content shows that the line is replaced, even when nothing fits and the result is
    // empty.
    std::string text = c.text, line = "old";
    CutLineByWidth(text, c.width, line);
    EXPECT_EQ(line, c.line) << c.text << " in " << c.width;
    EXPECT_EQ(text, c.rest) << c.text << " in " << c.width;
  }
}

// A click moves the caret past a character only beyond the middle of its advance: a / 2 still
// gives 0, and a / 2 + 1 gives 1. A start outside the text is brought to its nearer end.
TEST(TextTest, CaretHelpers) {
  const int a = W(u'A'), b = W(u'B');
  struct Case {
    int start, offset, want;
  } at[] = {{0, 0, 0},   {0, a / 2, 0}, {0, a / 2 + 1, 1}, {0, a + b / 2 + 1, 2},
            {0, 999, 3}, {1, 0, 1},     {5, 3, 3},         {-2, 0, 0}};
  for (const auto& c : at)
    EXPECT_EQ(WCaretIndexAt(u"ABC", c.start, c.offset), c.want) << c.start << "+" << c.offset;
  // A surrogate pair is one step.
  const TA2Image* face = A2FontClass().GetClusterGlyph(u"\U0001F600");
  ASSERT_NE(face, nullptr);
  // The index counts UTF-16 units, so stepping over the emoji gives 2 and never a position between
  // its two surrogates.
  EXPECT_EQ(WCaretIndexAt(u"\U0001F600A", 0, face->Width()), 2);
  // WSkipToFit drops characters from the front until the remainder of the first count units fits:
  // with room for C and D, 2 of the 4 are skipped. A count beyond the text is limited to its
  // length.
  struct Skip {
    int count, width, want;
  } skip[] = {{4, W(u'C') + W(u'D'), 2}, {4, 999, 0}, {4, 0, 4}, {2, W(u'B'), 1}, {0, 10, 0}, {9, 999, 0}};
  for (const auto& c : skip)
    EXPECT_EQ(WSkipToFit(u"ABCD", c.count, c.width), c.want) << c.count << " in " << c.width;
}

TEST(TextTest, RenderGlyphAndSpread) {
  EXPECT_EQ(A2FontClass().RenderGlyph(0, "Arial", 0, 14), nullptr);
  const auto big = A2FontClass().RenderGlyph(u'A', "Arial", 1, 18);
  ASSERT_NE(big, nullptr);
  EXPECT_GT(big->Height(), A2FontClass().GetGlyph(u'A')->Height());
  // Vertical spread of two characters, factor 3, gap 1.
  const auto g1 = A2FontClass().RenderGlyph(u'南', "楷體_GB2312", 1, 14);
  const auto g2 = A2FontClass().RenderGlyph(u'門', "楷體_GB2312", 1, 14);
  ASSERT_TRUE(g1 && g2);
  TA2Image out(300, 300), want(300, 300);
  DrawTextSpread(out, 8, 20, MakeRGB555(0, 31, 31), "\xABn\xAA\xF9", "楷體_GB2312", 1, 14, 3, 1, true);
  int pos = 20;
  // Each glyph is centred in a stretch that depends on its own height. For s = 14 that is (42 + 2
  // + 10) / 2 / 2 = 13, less 7, so the first is drawn at 26 and the next stretch starts at 26 + 14
  // + 1 = 41. The divisions truncate in this order, so merging them can move a glyph by a pixel.
  for (const TA2Image* g : {g1.get(), g2.get()}) {
    const int s = g->Height();
    pos += (3 * s + 2 * 1 + 10) / 2 / 2 - s / 2;
    want.DrawSilhouette(g, 8, pos, MakeRGB555(0, 31, 31));
    pos += s + 1;
  }
  EXPECT_TRUE(Same(out, want));
}

TEST(GdiTextTest, DrawsMeasuresAndCopies) {
  TGdiTextBitmap& gdi = GdiTextBitmap();
  // The bitmap is shared by all callers and keeps its content, so text left from an earlier use
  // would be counted as lit pixels below.
  gdi.Clear();
  gdi.TextOut(2, 1, u"Hi 中");
  const int w = gdi.TextWidth(u"Hi 中");
  const int h = gdi.TextHeight(u"Hi 中");
  ASSERT_GT(w, 10);
  ASSERT_GT(h, 8);
  EXPECT_EQ(gdi.TextHeight(u""), gdi.TextHeight(u" "));
  EXPECT_EQ(GdiTextWidth("Hi \xA4\xA4"), w);  // code page 950 bytes decode to the same text
  EXPECT_EQ(GdiTextHeight(""), gdi.TextHeight(u" "));
  int lit = 0;
  for (int y = 0; y < TGdiTextBitmap::BufferHeight; ++y)
    for (int x = 0; x < TGdiTextBitmap::BufferWidth; ++x) {
      const std::uint16_t v = gdi.Buffer().Pixel(x, y);
      if (v == 0) continue;
      ++lit;
      EXPECT_EQ(v, 0x7FFF);
      EXPECT_GE(x, 2);
      // The two extra columns on the right leave room for a glyph that reaches a little past the
      // measured width.
      EXPECT_LT(x, 2 + w + 2);
      EXPECT_GE(y, 1);
      EXPECT_LT(y, 1 + h);
    }
  EXPECT_GT(lit, 20);
  // Copied with the key: only text pixels land, inside the requested size.
  TA2Image surface(40, 10);
  surface.Clear(5);
  // DrawGdiText copies from the top left of the same shared buffer, so the text drawn at the start
  // has to be in it still. A size of 6 x 7 at (1, 0) covers columns 1 to 6 and rows 0 to 6.
  DrawGdiText(surface, 1, 0, 6, 7, true);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 40; ++x) {
      const std::uint16_t want = (x >= 1 && x < 7 && y < 7 && gdi.Buffer().Pixel(x - 1, y) != 0) ? 0x7FFF : 5;
      ASSERT_EQ(surface.Pixel(x, y), want) << x << "," << y;
    }
  TA2Image opaque(8, 8);
  opaque.Clear(5);
  DrawGdiText(opaque, 0, 0, 3, 3, false);
  EXPECT_EQ(opaque.Pixel(0, 0), 0);  // black background copied
  EXPECT_EQ(opaque.Pixel(3, 0), 5);
}
