// The glyph cache and the text drawn with it: glyphs are rendered once, white on black without
// anti-aliasing, and drawn as silhouettes in the text colour.
#include <algorithm>

#include "client/image/A2Img.h"
#include "platform/CodePage.h"
#include "platform/FontRenderer.h"

namespace client {

namespace {

// Side of the square canvas a glyph is rendered on, and therefore the largest glyph Render
// accepts.
constexpr int kCanvas = 64;
constexpr int kGameCodePage = plat::CodePage::kBig5;

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// U+FE0E asks for the text form of the preceding character, U+FE0F for its emoji form.
bool IsSelector(char16_t c) { return c == 0xFE0E || c == 0xFE0F; }

// Calls f(character, byte position, byte length) for each character of code page 950 text;
// a sequence that does not decode is U+FFFD and only its first byte is used up.
template <typename F>
void ForEachGameChar(std::string_view aText, F f) {
  std::size_t pos = 0;
  while (pos < aText.size()) {
    std::size_t n = plat::CodePage::CharLength(aText, pos, kGameCodePage);
    const auto decoded = plat::CodePage::DecodeStrict(aText.substr(pos, n), kGameCodePage);
    // Stands unless the bytes decode to exactly one UTF-16 unit. On failure n drops to 1, so
    // reading resumes at the very next byte.
    char16_t c = 0xFFFD;
    if (decoded && decoded->size() == 1)
      c = (*decoded)[0];
    else
      n = 1;
    f(c, pos, n);
    pos += n;
  }
}

// Length of the character cluster at i: a surrogate pair is one character and a following
// variation selector belongs to it. A lone selector is a cluster of its own (it draws nothing).
std::size_t ClusterLength(std::u16string_view t, std::size_t i) {
  if (IsSelector(t[i])) return 1;
  // i must be inside t. A surrogate pair followed by U+FE0F gives 3, a plain letter 1, and a
  // surrogate without its partner is also 1.
  std::size_t n = (IsHigh(t[i]) && i + 1 < t.size() && IsLow(t[i + 1])) ? 2 : 1;
  if (i + n < t.size() && IsSelector(t[i + n])) ++n;
  return n;
}

// Only a surrogate pair or a cluster ending in U+FE0F tries the emoji face; if that yields
// nothing, the plain glyph of the first unit is used. A letter followed by U+FE0E therefore goes
// straight to the plain glyph. The cluster must not be empty.
const TA2Image* ClusterGlyph(TA2FontClass& cache, std::u16string_view cluster) {
  if (IsSelector(cluster[0])) return nullptr;
  const bool pair = cluster.size() >= 2 && IsHigh(cluster[0]) && IsLow(cluster[1]);
  if (pair || (cluster.size() > 1 && cluster.back() == 0xFE0F))
    if (const TA2Image* g = cache.GetClusterGlyph(cluster)) return g;
  return cache.GetGlyph(cluster[0]);
}

template <typename F>
void ForEachCluster(std::u16string_view aText, F f) {
  for (std::size_t i = 0; i < aText.size();) {
    const std::size_t n = ClusterLength(aText, i);
    f(aText.substr(i, n), i);
    i += n;
  }
}

// One blank pixel follows each glyph, and a missing glyph takes no room. Drawing, measuring and
// caret placement all use this, so they agree.
int Advance(const TA2Image* g) { return g ? g->Width() + 1 : 0; }

}  // namespace

std::span<const std::string> FallbackFaceNames() {
  // Static, so the returned span stays valid after the call.
  static const std::array<std::string, 6> faces = {"Microsoft JhengHei", "Microsoft YaHei",
                                                   "Malgun Gothic",      "Noto Sans CJK TC",
                                                   "Noto Sans CJK SC",   "Noto Sans CJK KR"};
  return faces;
}

// ---- glyph cache -----------------------------------------------------------------------------

TA2FontClass::TA2FontClass(plat::FontRenderer* aRenderer)
    : renderer_(aRenderer ? aRenderer : &plat::SharedFontRenderer()), glyphs_(65536) {}

TA2FontClass::~TA2FontClass() = default;

// Draws the text at the canvas corner, then copies the measured area into a picture of white on 0.
// Null means nothing usable was drawn; the callers pass that on.
std::unique_ptr<TA2Image> TA2FontClass::Render(std::u16string_view aText, const std::string& aFace,
                                               unsigned aStyle, int aSize, bool aEmoji) {
  plat::MonoCanvas canvas(kCanvas, kCanvas);
  plat::FontSpec font{aFace, aStyle, aSize};
  // The character is joined from its surrogates for the coverage test: D83D DE00 gives 0x10000 +
  // (0x3D << 10) + 0x200 = 0x1F600.
  if (aEmoji) {
    // A base character the emoji face lacks is left to the plain glyph of its first unit.
    const char32_t first = (aText.size() >= 2 && IsHigh(aText[0]) && IsLow(aText[1]))
                               ? 0x10000 + ((aText[0] - 0xD800) << 10) + (aText[1] - 0xDC00)
                               : aText[0];
    font.Face = std::string(EmojiFaceName);
    if (!renderer_->HasGlyph(font.Face, first)) return nullptr;
  } else if (auto face = renderer_->SelectFaceFor(aFace, aText[0], FallbackFaceNames())) {
    font.Face = *face;  // no face has it: the requested one draws what it can
  }
  const plat::TextExtent e = renderer_->DrawText(canvas, 0, 0, font, aText);
  // A glyph larger than the canvas is refused, not cut off; this also keeps the canvas.At calls
  // below within bounds.
  if (e.cx <= 0 || e.cy <= 0 || e.cx > kCanvas || e.cy > kCanvas) return nullptr;
  auto glyph = std::make_unique<TA2Image>(e.cx, e.cy);
  for (int y = 0; y < glyph->Height(); ++y)
    for (int x = 0; x < glyph->Width(); ++x) glyph->Row(y)[x] = canvas.At(x, y) ? 0x7FFF : 0;
  glyph->TrimWidth();
  return glyph;
}

// Renders on first use and keeps the result. The cache owns the picture, so callers must not
// delete it. A failed render leaves the slot empty and is tried again on the next call.
const TA2Image* TA2FontClass::GetGlyph(int aCodeUnit) {
  if (aCodeUnit <= 0 || aCodeUnit > 65535) return nullptr;
  auto& slot = glyphs_[static_cast<std::size_t>(aCodeUnit)];
  if (!slot) {
    const char16_t unit = static_cast<char16_t>(aCodeUnit);
    slot = Render(std::u16string_view(&unit, 1), std::string(GlyphFaceName), 0, GlyphFaceSize, false);
  }
  return slot.get();
}

const TA2Image* TA2FontClass::GetClusterGlyph(std::u16string_view aText) {
  if (aText.empty()) return nullptr;
  const auto key = plat::CodePage::Utf16ToUtf8(aText);
  if (!key) return nullptr;
  if (auto it = clusters_.find(*key); it != clusters_.end()) return it->second.get();
  // When the cache is full, known clusters are still found above, while new ones get null and
  // ClusterGlyph falls back to the plain glyph.
  if (clusters_.size() >= MaxClusterGlyphs) return nullptr;
  auto glyph = Render(aText, std::string(EmojiFaceName), 0, GlyphFaceSize, true);
  if (!glyph) return nullptr;
  // The map holds pointers to the pictures, so one handed out earlier stays valid when further
  // clusters are added.
  return clusters_.emplace(*key, std::move(glyph)).first->second.get();
}

// Bypasses the cache, as face, style and size vary here: each call renders anew and the caller
// owns the result.
std::unique_ptr<TA2Image> TA2FontClass::RenderGlyph(char16_t aCodeUnit, const std::string& aFaceName,
                                                    unsigned aStyle, int aSize) {
  if (aCodeUnit == 0) return nullptr;
  return Render(std::u16string_view(&aCodeUnit, 1), aFaceName, aStyle, aSize, false);
}

TA2FontClass& A2FontClass() {
  static TA2FontClass cache;
  return cache;
}

// ---- text on pictures ------------------------------------------------------------------------

void ATextOut(TA2Image& aImage, int x, int y, std::uint16_t aColor, std::string_view aText) {
  // x is the function's own copy, captured by reference, and serves as the moving pen position.
  ForEachGameChar(aText, [&](char16_t c, std::size_t, std::size_t) {
    if (const TA2Image* g = A2FontClass().GetGlyph(c)) {
      aImage.DrawSilhouette(g, x, y, aColor);
      x += Advance(g);
    }
  });
}

void WTextOut(TA2Image& aImage, int x, int y, std::uint16_t aColor, std::u16string_view aText) {
  ForEachCluster(aText, [&](std::u16string_view cluster, std::size_t) {
    if (const TA2Image* g = ClusterGlyph(A2FontClass(), cluster)) {
      aImage.DrawSilhouette(g, x, y, aColor);
      x += Advance(g);
    }
  });
}

// The sum includes the blank pixel after the last glyph: glyphs 5 and 7 wide give 6 + 8 = 14.
int ATextWidth(std::string_view aText) {
  int w = 0;
  ForEachGameChar(aText,
                  [&](char16_t c, std::size_t, std::size_t) { w += Advance(A2FontClass().GetGlyph(c)); });
  return w;
}

int WTextWidth(std::u16string_view aText) {
  int w = 0;
  ForEachCluster(aText,
                 [&](std::u16string_view cl, std::size_t) { w += Advance(ClusterGlyph(A2FontClass(), cl)); });
  return w;
}

// The tallest glyph decides; empty text gives 0.
int ATextHeight(std::string_view aText) {
  int h = 0;
  ForEachGameChar(aText, [&](char16_t c, std::size_t, std::size_t) {
    if (const TA2Image* g = A2FontClass().GetGlyph(c)) h = std::max(h, g->Height());
  });
  return h;
}

int WTextHeight(std::u16string_view aText) {
  int h = 0;
  ForEachCluster(aText, [&](std::u16string_view cl, std::size_t) {
    if (const TA2Image* g = ClusterGlyph(A2FontClass(), cl)) h = std::max(h, g->Height());
  });
  return h;
}

int MaxATextWidth(std::span<const std::string> aTexts) {
  int w = 0;
  for (const auto& t : aTexts) w = std::max(w, ATextWidth(t));
  return w;
}

int MaxATextHeight(std::span<const std::string> aTexts) {
  int h = 0;
  for (const auto& t : aTexts) h = std::max(h, ATextHeight(t));
  return h;
}

// Never below 1, even for a box of zero or negative height, so a caret keeps at least one pixel.
int LineHeight(int aBoxHeight) { return std::max(std::min(ATextHeight("Mg"), aBoxHeight), 1); }

// Centres the line: a box of 20 with a line height of 12 gives 4.
int LineTopOffset(int aBoxHeight) { return std::max((aBoxHeight - LineHeight(aBoxHeight)) / 2, 0); }

void DrawCaret(TA2Image& aImage, int x, int y) {
  aImage.VLine(x, y, MakeRGB555(28, 28, 28), LineHeight(aImage.Height() - y - 1));
}

// Moves the longest beginning of aText that fits aWidth into aLine and leaves the rest in aText.
// If even the first character is too wide, aLine is empty and aText unchanged, so a caller that
// loops until aText is empty must handle that case.
void CutLineByWidth(std::string& aText, int aWidth, std::string& aLine) {
  int used = 0;
  std::size_t cut = 0;
  bool full = false;
  ForEachGameChar(aText, [&](char16_t c, std::size_t pos, std::size_t n) {
    // ForEachGameChar cannot be stopped early. Without this flag a narrow character after the one
    // that overflowed could still fit and move the cut past it.
    if (full) return;
    const int w = Advance(A2FontClass().GetGlyph(c));
    if (used + w > aWidth) {
      full = true;
      return;
    }
    used += w;
    cut = pos + n;
  });
  aLine = aText.substr(0, cut);
  aText.erase(0, cut);
}

// aOffset is measured in pixels from the left edge of the character at aStart. The result is an
// index into aText and, given that aStart is a cluster boundary, never splits a cluster.
int WCaretIndexAt(std::u16string_view aText, int aStart, int aOffset) {
  std::size_t pos = static_cast<std::size_t>(std::clamp(aStart, 0, static_cast<int>(aText.size())));
  int passed = 0;
  while (pos < aText.size()) {
    const std::size_t n = ClusterLength(aText, pos);
    const int w = Advance(ClusterGlyph(A2FontClass(), aText.substr(pos, n)));
    // The middle of a character is the dividing line: with an advance of 10, offsets up to 5 put
    // the caret before it and 6 puts it after.
    if (aOffset <= passed + w / 2) break;
    passed += w;
    pos += n;
  }
  return static_cast<int>(pos);
}

// Finds where to start showing the text so that everything up to aCount fits in aWidth, dropping
// whole clusters from the front. Advances of 8, 8, 8 with a width of 17 total 24; dropping one
// leaves 16.
int WSkipToFit(std::u16string_view aText, int aCount, int aWidth) {
  const std::size_t end = static_cast<std::size_t>(std::clamp(aCount, 0, static_cast<int>(aText.size())));
  std::vector<std::pair<std::size_t, int>> chars;  // start, advance
  int total = 0;
  for (std::size_t i = 0; i < end;) {
    const std::size_t n = ClusterLength(aText, i);
    const int w = Advance(ClusterGlyph(A2FontClass(), aText.substr(i, n)));
    chars.emplace_back(i, w);
    total += w;
    i += n;
  }
  std::size_t k = 0;
  while (k < chars.size() && total > aWidth) total -= chars[k++].second;
  // When nothing fits, every cluster is dropped and the result is end, an empty visible range.
  return static_cast<int>(k < chars.size() ? chars[k].first : end);
}

void DrawTextSpread(TA2Image& aImage, int x, int y, std::uint16_t aColor, std::string_view aText,
                    const std::string& aFaceName, unsigned aStyle, int aSize, int aSpread, int aGap,
                    bool aVertical) {
  std::vector<char16_t> chars;
  ForEachGameChar(aText, [&](char16_t c, std::size_t, std::size_t) { chars.push_back(c); });
  // For empty text this is 0, but the loop that divides by it then never runs.
  const int n = static_cast<int>(chars.size());
  int pos = aVertical ? y : x;
  for (char16_t c : chars) {
    const std::unique_ptr<TA2Image> g = A2FontClass().RenderGlyph(c, aFaceName, aStyle, aSize);
    const int s = g ? (aVertical ? g->Height() : g->Width()) : 0;
    // Puts the glyph in the middle of its share of the spread length. With n = 2, s = 10, aSpread
    // = 4 and aGap = 2 the step is (40 + 6 + 10) / 2 / 2 - 5 = 9; starting from 0, the glyphs land
    // at 9 and 30.
    pos += (aSpread * s + (aSpread - 1) * aGap + 10) / n / 2 - s / 2;
    if (g) aImage.DrawSilhouette(g.get(), aVertical ? x : pos, aVertical ? pos : y, aColor);
    pos += s + aGap;
  }
}

}  // namespace client
