// Monochrome text on the fonts the bootstrap installs: Windows face names resolve to installed
// families, fallbacks are tried in order, every script and emoji draws, output is one-bit.
#include "platform/FontRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plat;

namespace {

// Counts the pixels that are set. The tests use it to tell drawn from blank and bold from plain
// without comparing exact glyph shapes, which vary with the fonts.
int Lit(const MonoCanvas& c) {
  int n = 0;
  for (auto v : c.Pixels) n += v != 0;
  return n;
}

// Grey values, as anti-aliasing would leave them, make this false.
bool OneBit(const MonoCanvas& c) {
  for (auto v : c.Pixels)
    if (v != 0 && v != 255) return false;
  return true;
}

}  // namespace

TEST(FontRendererTest, WindowsFacesResolveToInstalledFamilies) {
  FontRenderer r;
  // A face may list several families because the match depends on which fonts are installed; one
  // of them is enough.
  struct Case {
    const char* face;
    std::vector<std::string> allowed;
  } cases[] = {
      {"宋体", {"AR PL UMing CN", "AR PL UMing TW", "Noto Serif CJK SC"}},
      {"SIMSUN", {"AR PL UMing CN", "AR PL UMing TW", "Noto Serif CJK SC"}},  // names compare without case
      {"Microsoft JhengHei", {"Noto Sans CJK TC"}},
      {"Microsoft YaHei", {"Noto Sans CJK SC"}},
      {"Malgun Gothic", {"UnDotum", "Noto Sans CJK KR"}},
      {"Segoe UI Emoji", {"Noto Color Emoji"}},
      {"Noto Sans CJK KR", {"Noto Sans CJK KR"}},  // an installed family is itself
      {"DejaVu Sans", {"DejaVu Sans"}},
  };
  for (const auto& c : cases) {
    const std::string family = r.ResolveFamily(c.face);
    EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), family), c.allowed.end())
        << c.face << " -> " << family;
  }
  EXPECT_FALSE(r.ResolveFamily("No Such Face Anywhere").empty());  // some font still draws
}

TEST(FontRendererTest, GlyphCoverageAndFallbackOrder) {
  FontRenderer r;
  EXPECT_TRUE(r.HasGlyph("宋体", U'體'));
  EXPECT_TRUE(r.HasGlyph("宋体", U'简'));
  // HasGlyph answers for the one face and does not look at fallbacks. The SelectFaceFor checks
  // below build on this gap in Hangul.
  EXPECT_FALSE(r.HasGlyph("宋体", U'한'));
  EXPECT_TRUE(r.HasGlyph("Malgun Gothic", U'한'));
  EXPECT_TRUE(r.HasGlyph("Segoe UI Emoji", U'\U0001F600'));
  EXPECT_FALSE(r.HasGlyph("DejaVu Sans", U'中'));

  // The order matters: for the Hangul character DejaVu Sans comes first but is passed over, and
  // the search stops at Malgun Gothic. The result is the face name as the caller wrote it, not the
  // installed family it resolves to.
  const std::vector<std::string> fallbacks = {"DejaVu Sans", "Malgun Gothic", "Noto Sans CJK TC"};
  EXPECT_EQ(r.SelectFaceFor("宋体", U'中', fallbacks), "宋体");           // the face itself first
  EXPECT_EQ(r.SelectFaceFor("宋体", U'한', fallbacks), "Malgun Gothic");  // first fallback that has it
  // With no candidate holding the character, or no fallbacks at all, the answer is nullopt and not
  // a face that would draw a placeholder.
  EXPECT_EQ(r.SelectFaceFor("DejaVu Sans", U'中', std::vector<std::string>{"DejaVu Sans Mono"}),
            std::nullopt);
  EXPECT_EQ(r.SelectFaceFor("宋体", U'한', std::vector<std::string>{}), std::nullopt);
}

TEST(FontRendererTest, DrawsEveryScriptInOneBit) {
  FontRenderer r;
  struct Case {
    const char* name;
    // The three values are the face name, the style flags (0 for plain) and the size in points.
    FontSpec font;
    std::u16string text;
  } cases[] = {
      {"Latin", {"Arial", 0, 9}, u"Mg"},
      {"Traditional", {"宋体", 0, 9}, u"繁體"},
      {"Simplified", {"宋体", 0, 9}, u"简体"},
      {"Korean", {"Malgun Gothic", 0, 9}, u"한국"},
      {"Emoji", {"Segoe UI Emoji", 0, 9}, u"\U0001F600"},
      {"Emoji with selector", {"Segoe UI Emoji", 0, 9}, u"\u2764\uFE0F"},
  };
  for (const auto& c : cases) {
    // At 9 points the em is 12 pixels, so each of these short texts fits well inside 64 by 64 and
    // clipping cannot hide a wrong extent.
    MonoCanvas canvas(64, 64);
    const TextExtent e = r.DrawText(canvas, 0, 0, c.font, c.text);
    EXPECT_GT(e.cx, 4) << c.name;
    EXPECT_GT(e.cy, 8) << c.name;
    EXPECT_LT(e.cy, 40) << c.name;
    EXPECT_GT(Lit(canvas), 6) << c.name;
    EXPECT_TRUE(OneBit(canvas)) << c.name;
    // Measuring has to agree with drawing, or a layout computed beforehand would not match what
    // lands on the canvas.
    const TextExtent m = r.MeasureText(c.font, c.text);
    EXPECT_EQ(m.cx, e.cx) << c.name;
    EXPECT_EQ(m.cy, e.cy) << c.name;
    for (int y = 0; y < 64; ++y)  // nothing beyond the reported extent (plus italic/overhang slack)
      for (int x = e.cx + 2; x < 64; ++x) ASSERT_EQ(canvas.At(x, y), 0) << c.name << " at " << x << "," << y;
  }
}

TEST(FontRendererTest, SizeAndStyle) {
  FontRenderer r;
  const TextExtent nine = r.MeasureText({"宋体", 0, 9}, u"中");
  // Points become pixels at 96 per inch: 9 * 96 / 72 = 12, and 18 points give 24. A Chinese
  // character fills the whole em, so its advance shows the em size directly.
  EXPECT_EQ(nine.cx, 12);  // a 12-pixel em at 9 points
  const TextExtent eighteen = r.MeasureText({"宋体", 0, 18}, u"中");
  EXPECT_EQ(eighteen.cx, 24);
  MonoCanvas plain(64, 64), bold(64, 64), under(64, 64);
  // The same letter is drawn three times on separate canvases, so a higher pixel count can come
  // only from the style.
  r.DrawText(plain, 0, 0, {"Arial", 0, 12}, u"l");
  r.DrawText(bold, 0, 0, {"Arial", kFontBold, 12}, u"l");
  r.DrawText(under, 0, 0, {"Arial", kFontUnderline, 12}, u"l");
  EXPECT_GT(Lit(bold), Lit(plain));
  EXPECT_GT(Lit(under), Lit(plain));
  MonoCanvas song(64, 64), songBold(64, 64);  // no bold face installed: synthesised
  r.DrawText(song, 0, 0, {"宋体", 0, 9}, u"中");
  r.DrawText(songBold, 0, 0, {"宋体", kFontBold, 9}, u"中");
  EXPECT_GT(Lit(songBold), Lit(song));
  // Synthesised bold widens the advance by one pixel, 12 + 1 = 13, and MeasureText has to include
  // it.
  EXPECT_EQ(r.MeasureText({"宋体", kFontBold, 9}, u"中").cx, 13);
  EXPECT_EQ(r.MeasureText({"Arial", 0, 9}, u"").cx, 0);
  EXPECT_EQ(r.MeasureText({"Arial", 0, 9}, u"\uFE0F\u200D").cx, 0);  // selectors and joiners take no room
}

TEST(FontRendererTest, DrawingIsClippedToTheCanvas) {
  FontRenderer r;
  MonoCanvas small(8, 8);
  // The 24-pixel characters overhang the 8 by 8 canvas at the top left, bottom right and top
  // right, or miss it entirely to the left and below. The loop has no expectation of its own: a
  // write outside the buffer would show as a crash or a sanitizer report.
  const int places[][2] = {{-6, -6}, {5, 5}, {-1000, 0}, {0, 1000}, {7, -3}};
  for (const auto& p : places) r.DrawText(small, p[0], p[1], {"宋体", 0, 18}, u"中文");
  MonoCanvas none(0, 0);
  // The extent describes the text, not what fitted, so a canvas without pixels still yields 12.
  const TextExtent e = r.DrawText(none, 0, 0, {"宋体", 0, 9}, u"中");
  EXPECT_EQ(e.cx, 12);
  MonoCanvas at(32, 32);
  // The position is the top left corner of the text, not its baseline: no pixel may lie above or
  // to the left of (10, 10).
  r.DrawText(at, 10, 10, {"宋体", 0, 9}, u"中");
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (at.At(x, y)) {
        EXPECT_GE(x, 10);
        EXPECT_GE(y, 10);
      }
  EXPECT_GT(Lit(at), 6);
}
