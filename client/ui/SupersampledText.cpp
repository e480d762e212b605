/*
 * Lays out and draws text through a font renderer, and converts pictures between RGB555 and 32-bit
 * pixels. DrawSupersampledText picks a font size by repeated layout, draws into a one-bit canvas
 * at triple size and filters that down to grey levels in the target. Line layout takes its
 * measuring function as a parameter, so wrapping and shortening follow whatever font the caller
 * measures with. StretchHalftone is a separate path that averages source areas in two passes,
 * across and then down, using weights from CoverSpans.
 */
#include "client/ui/SupersampledText.h"

#include <algorithm>
#include <cstdlib>

namespace client {

namespace {

// The weights sum to 16, so the two-dimensional product sums to 256, which is the divisor used
// when filtering.
constexpr int kFilter[7] = {1, 2, 3, 4, 3, 2, 1};

// Surrogates are excluded, so the two halves of a pair are treated as letters and not split into
// separate words.
bool IsIdeograph(char16_t c) { return c >= 0x2E80 && !(c >= 0xD800 && c <= 0xDFFF) && c < 0xFF00; }

// Splits a paragraph into words, each with the spaces that precede it.
std::vector<std::u16string> Words(std::u16string_view p) {
  std::vector<std::u16string> out;
  std::u16string cur;
  bool inWord = false;
  for (char16_t c : p) {
    if (c == u' ' || c == u'\t') {
      // A blank after a letter closes the word and starts the next one: "ab cd" becomes "ab" and "
      // cd".
      if (inWord) {
        out.push_back(cur);
        cur.clear();
        inWord = false;
      }
      cur += c;
    } else if (IsIdeograph(c)) {
      if (inWord) {
        out.push_back(cur);
        cur.clear();
      }
      cur += c;
      out.push_back(cur);
      cur.clear();
      inWord = false;
    } else {
      cur += c;
      inWord = true;
    }
  }
  // Keeps the last word, or trailing blanks as an entry of their own.
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::u16string TrimLeft(std::u16string s) {
  const std::size_t n = s.find_first_not_of(u" \t");
  return n == std::u16string::npos ? std::u16string() : s.substr(n);
}

}  // namespace

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long p = static_cast<long long>(a) * b;
  // Doubling both sides adds the half without fractions: 5 * 1 / 2 becomes (10 + 2) / 4 = 3. The
  // sign is put back afterwards, so halves round away from zero on both sides.
  const long long q = (std::llabs(p) * 2 + std::llabs(c)) / (2 * std::llabs(static_cast<long long>(c)));
  return static_cast<int>(((p < 0) != (c < 0)) ? -q : q);
}

TRgbBitmap::TRgbBitmap(int aWidth, int aHeight, std::uint32_t aFill)
    : Width(std::max(aWidth, 0)),
      Height(std::max(aHeight, 0)),
      Pixels(static_cast<std::size_t>(Width) * Height, aFill) {}

std::vector<std::u16string> WrapText(std::u16string_view aText, int aWidth, const TTextWidthFn& aWidthOf) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = aText.find_first_of(u"\r\n", start);
    const std::u16string_view para =
        aText.substr(start, end == std::u16string_view::npos ? end : end - start);
    std::u16string line;
    for (const std::u16string& w : Words(para)) {
      // The first word is taken without measuring, which is why an overlong word stays whole; its
      // leading blanks remain as an indent.
      if (line.empty()) {
        line = w;
        continue;
      }
      if (aWidthOf(line + w) <= aWidth) {
        line += w;
      } else {
        lines.push_back(line);
        // Blanks at a break are dropped, so a continued line does not start indented.
        line = TrimLeft(w);
      }
    }
    // Pushed even when empty: blank paragraphs keep their line, and "a\n" gives two lines, the
    // second empty.
    lines.push_back(line);
    if (end == std::u16string_view::npos) break;
    if (aText[end] == u'\r' && end + 1 < aText.size() && aText[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  return lines;
}

std::u16string EllipsisText(std::u16string_view aText, int aWidth, const TTextWidthFn& aWidthOf) {
  if (aWidthOf(aText) <= aWidth) return std::u16string(aText);
  std::u16string t(aText);
  while (!t.empty() && aWidthOf(t + u"...") > aWidth) t.pop_back();
  // When even the dots are too wide, they are returned alone.
  return t + u"...";
}

int TextBlockWidth(const std::vector<std::u16string>& aLines, const TTextWidthFn& aWidthOf) {
  int w = 0;
  for (const auto& l : aLines) w = std::max(w, aWidthOf(l));
  return w;
}

plat::FontSpec FontOfPixels(const std::string& aFace, int aPixels) {
  // Passes three quarters of the pixel height, rounded to nearest and at least 1: 45 pixels give
  // 137 / 4 = 34.
  return {aFace, 0, std::max(1, (aPixels * 3 + 2) / 4)};
}

plat::TextExtent DrawFontText(TA2Image& aImage, int x, int y, const plat::FontSpec& aFont,
                              std::u16string_view aText, std::uint16_t aColor, const TRect& aClip,
                              plat::FontRenderer& aRenderer) {
  const plat::TextExtent ext = aRenderer.MeasureText(aFont, aText);
  if (ext.cx <= 0 || ext.cy <= 0 || aText.empty()) return ext;
  plat::MonoCanvas canvas(ext.cx + 2, ext.cy);
  aRenderer.DrawText(canvas, 0, 0, aFont, aText);
  for (int j = 0; j < canvas.Height; ++j)
    for (int i = 0; i < canvas.Width; ++i) {
      const int px = x + i, py = y + j;
      // Only set canvas pixels are copied, so the picture shows through between the strokes; the
      // clip's right and bottom edges are exclusive.
      if (!canvas.At(i, j) || px < aClip.Left || py < aClip.Top || px >= aClip.Right || py >= aClip.Bottom)
        continue;
      aImage.SetPixel(px, py, aColor);
    }
  return ext;
}

std::uint16_t RgbTo555(std::uint32_t c) {
  const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
  const std::uint16_t v = MakeRGB555(r >> 3, g >> 3, b >> 3);
  // A dark colour whose components all fall below 8 would become 0, so it gets the smallest blue
  // instead.
  return v == 0 && c != 0 ? MakeRGB555(0, 0, 1) : v;
}

std::uint32_t Rgb555ToRgb(std::uint16_t c) {
  const auto spread = [](unsigned v) { return (v << 3) | (v >> 2); };
  return (spread((c >> 10) & 31) << 16) | (spread((c >> 5) & 31) << 8) | spread(c & 31);
}

namespace {

// Per output index, the source indices it covers and their weights in 1/65536 (summing to it).
struct TSpan {
  int first = 0;
  std::vector<int> weights;
};

std::vector<TSpan> CoverSpans(int aFrom, int aTo) {
  std::vector<TSpan> spans(static_cast<std::size_t>(aTo));
  for (int o = 0; o < aTo; ++o) {
    // The output pixel covers [o * from, (o + 1) * from) in units of 1 / aTo source pixel.
    const long long a = static_cast<long long>(o) * aFrom, b = a + aFrom;
    TSpan& s = spans[o];
    // Positions are scaled by aTo to stay in whole numbers. For 3 pixels to 2, output 0 covers 0
    // to 3 while each source pixel is 2 wide, so it takes all of pixel 0 and half of pixel 1.
    s.first = static_cast<int>(a / aTo);
    int given = 0;
    for (long long i = s.first; i * aTo < b; ++i) {
      const long long lo = std::max(a, i * aTo), hi = std::min(b, (i + 1) * aTo);
      s.weights.push_back(static_cast<int>((hi - lo) * 65536 / aFrom));
      given += s.weights.back();
    }
    // Division drops remainders, so the last weight takes the rest: 43690 + 21845 becomes 43690 +
    // 21846. An exact total keeps a flat area at its own colour.
    s.weights.back() += 65536 - given;
  }
  return spans;
}

}  // namespace

TRgbBitmap StretchHalftone(const TA2Image& aSource, int aWidth, int aHeight, int aToW, int aToH) {
  TRgbBitmap out(aToW, aToH, 0);
  aWidth = std::min(aWidth, aSource.Width());
  aHeight = std::min(aHeight, aSource.Height());
  // An empty source part leaves the output black.
  if (aWidth <= 0 || aHeight <= 0 || out.Width == 0 || out.Height == 0) return out;
  const std::vector<TSpan> xs = CoverSpans(aWidth, out.Width), ys = CoverSpans(aHeight, out.Height);
  // Rows first: each source row stretched across, as three 16.16 channel sums per pixel.
  std::vector<std::uint32_t> rows(static_cast<std::size_t>(out.Width) * aHeight * 3);
  for (int y = 0; y < aHeight; ++y) {
    const std::uint16_t* src = aSource.Row(y);
    for (int x = 0; x < out.Width; ++x) {
      std::uint32_t r = 0, g = 0, b = 0;
      for (std::size_t k = 0; k < xs[x].weights.size(); ++k) {
        const std::uint32_t c = Rgb555ToRgb(src[xs[x].first + static_cast<int>(k)]), w = xs[x].weights[k];
        r += ((c >> 16) & 255) * w;
        g += ((c >> 8) & 255) * w;
        b += (c & 255) * w;
      }
      std::uint32_t* d = &rows[(static_cast<std::size_t>(y) * out.Width + x) * 3];
      d[0] = r >> 8, d[1] = g >> 8, d[2] = b >> 8;  // 8.8 fixed point keeps the column sums in range
    }
  }
  for (int y = 0; y < out.Height; ++y)
    for (int x = 0; x < out.Width; ++x) {
      std::uint64_t ch[3] = {0, 0, 0};
      for (std::size_t k = 0; k < ys[y].weights.size(); ++k) {
        const std::uint32_t* s =
            &rows[(static_cast<std::size_t>(ys[y].first + static_cast<int>(k)) * out.Width + x) * 3];
        for (int i = 0; i < 3; ++i) ch[i] += static_cast<std::uint64_t>(s[i]) * ys[y].weights[k];
      }
      std::uint32_t v = 0;
      // A full channel sums to 255 * 2^24, so adding 2^23 before the shift rounds to nearest.
      for (int i = 0; i < 3; ++i) v = (v << 8) | static_cast<std::uint32_t>((ch[i] + (1u << 23)) >> 24);
      out.At(x, y) = v;
    }
  return out;
}

bool DrawSupersampledText(TRgbBitmap& aTarget, const TRect& aRect, std::u16string_view aText, int aAlignment,
                          int aScrollRange, int aScrollPos, std::uint32_t aBackground, bool aWrap,
                          bool aCentre, int aScaleHeight, const std::string& aFaceName,
                          plat::FontRenderer* aRenderer) {
  const int w = aRect.Right - aRect.Left, h = aRect.Bottom - aRect.Top;
  if (aScaleHeight <= 480 && aAlignment == 0) return false;
  if (aText.empty() || aRect.Left < 0 || aRect.Top < 0 || aRect.Right > aTarget.Width ||
      aRect.Bottom > aTarget.Height || w <= 0 || h <= 0)
    return false;
  // Limits the tripled canvas to 16 million pixels.
  if (9LL * w * h > 16000000) return false;
  // Only one channel is filtered and then copied to all three, so the background must have equal
  // components.
  const int bgB = static_cast<int>(aBackground & 255);
  if (static_cast<int>((aBackground >> 16) & 255) != bgB || static_cast<int>((aBackground >> 8) & 255) != bgB)
    return false;
  plat::FontRenderer& fr = aRenderer ? *aRenderer : plat::SharedFontRenderer();

  const int W3 = 3 * w, H3 = 3 * h;
  int px = MulDiv(36, aScaleHeight, 480);
  // Wrapped text may shrink from 36 to 32 units in proportion to the height, for example from 45
  // to 40 pixels at 600; below that the call fails before touching the target.
  const int minPx = MulDiv(32, aScaleHeight, 480);
  plat::FontSpec font;
  std::vector<std::u16string> lines;
  int lineH = 0, v = 0;
  for (;; --px) {
    if (px < std::max(minPx, 1)) return false;
    font = FontOfPixels(aFaceName, px);
    auto widthOf = [&](std::u16string_view t) { return fr.MeasureText(font, t).cx; };
    lineH = std::max(fr.MeasureText(font, u"M").cy, 1);
    lines =
        aWrap ? WrapText(aText, W3, widthOf) : std::vector<std::u16string>{EllipsisText(aText, W3, widthOf)};
    const int textH = lineH * static_cast<int>(lines.size());
    v = (H3 - textH) / 2;
    if (!aWrap) break;
    // The width test catches single words that wrapping left too wide. Height counts only without
    // scrolling, since a negative v means the block is taller than the area.
    if (TextBlockWidth(lines, widthOf) <= W3 && (aScrollRange > 0 || v >= 0)) break;
  }
  const int textH = lineH * static_cast<int>(lines.size());
  // Replaces the vertical centring: with textH 900, H3 600 and position 50 of 100, the text moves
  // up by 150. Text that fits starts at the top.
  if (aScrollRange > 0) v = -MulDiv(std::max(0, textH - H3), aScrollPos, aScrollRange);

  // The margin of 2 on each side gives the 7-wide filter room at the borders; text is drawn offset
  // by the same 2.
  plat::MonoCanvas canvas(W3 + 4, H3 + 4);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int lw = fr.MeasureText(font, lines[i]).cx;
    int x = 2;
    if (aAlignment == 2) x = 2 + W3 - lw;
    // Centring overrides right alignment.
    if (aCentre) x = 2 + (W3 - lw) / 2;
    fr.DrawText(canvas, x, 2 + v + static_cast<int>(i) * lineH, font, lines[i]);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sum = 0;
      for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 7; ++i)
          sum += kFilter[i] * kFilter[j] * (canvas.At(3 * x + i, 3 * y + j) ? 0 : bgB);
      const std::uint32_t l = static_cast<std::uint32_t>((sum + 128) / 256);
      aTarget.At(aRect.Left + x, aRect.Top + y) = (l << 16) | (l << 8) | l;
    }
  return true;
}

}  // namespace client
