/*
 * Draws UTF-16 text as white pixels on a byte canvas, with FreeType loading the glyphs and
 * fontconfig finding the font files. A face name is resolved to an installed family, the family's
 * font nearest in slant and weight is opened and sized, and its glyphs are copied along a moving
 * pen position. Bold or slant which that font lacks is added to the glyphs themselves. Impl owns
 * the library handles and caches names, family listings and faces until the renderer is destroyed.
 * Measuring runs the drawing code on an empty canvas, so both give the same extent.
 */
#include "platform/FontRenderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

namespace plat {

// Negative sizes become 0, so Pixels is simply empty for them. Pixels is sized from Width and
// Height, which works because the struct declares those two first; members are initialised in
// declaration order.
MonoCanvas::MonoCanvas(int width, int height)
    : Width(std::max(width, 0)),
      Height(std::max(height, 0)),
      Pixels(static_cast<std::size_t>(Width) * Height, 0) {}

void MonoCanvas::Clear() { std::fill(Pixels.begin(), Pixels.end(), 0); }

std::uint8_t MonoCanvas::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
  // The cast comes before the multiplication so that the offset is computed in size_t and not in
  // int.
  return Pixels[static_cast<std::size_t>(y) * Width + x];
}

namespace {

// Windows faces the game names, and the installed families that stand in for them, best first.
struct Substitute {
  // UTF-8, and compared by SameName, so a face known by both a native and an English name needs a
  // row for each.
  const char* windowsFace;
  std::vector<const char*> families;
};

// Built on the first call and shared afterwards. The order inside a row matters, because Resolve
// takes the first family that has fonts: the simplified Chinese faces try a CN family first, the
// traditional ones a TW family.
const std::vector<Substitute>& Substitutes() {
  static const std::vector<Substitute> table = {
      {"宋体", {"AR PL UMing CN", "AR PL UMing TW", "Noto Serif CJK SC"}},
      {"SimSun", {"AR PL UMing CN", "AR PL UMing TW", "Noto Serif CJK SC"}},
      {"新宋体", {"AR PL UMing CN", "AR PL UMing TW", "Noto Serif CJK SC"}},
      {"NSimSun", {"AR PL UMing CN", "AR PL UMing TW", "Noto Serif CJK SC"}},
      {"新細明體", {"AR PL UMing TW", "Noto Serif CJK TC"}},
      {"PMingLiU", {"AR PL UMing TW", "Noto Serif CJK TC"}},
      {"細明體", {"AR PL UMing TW", "Noto Serif CJK TC"}},
      {"MingLiU", {"AR PL UMing TW", "Noto Serif CJK TC"}},
      {"楷體_GB2312", {"AR PL UKai CN", "AR PL UMing CN", "Noto Serif CJK SC"}},
      {"楷体_GB2312", {"AR PL UKai CN", "AR PL UMing CN", "Noto Serif CJK SC"}},
      {"Microsoft JhengHei", {"Noto Sans CJK TC"}},
      {"微軟正黑體", {"Noto Sans CJK TC"}},
      {"Microsoft YaHei", {"Noto Sans CJK SC"}},
      {"微软雅黑", {"Noto Sans CJK SC"}},
      {"Malgun Gothic", {"UnDotum", "Noto Sans CJK KR"}},
      {"맑은 고딕", {"UnDotum", "Noto Sans CJK KR"}},
      {"Gulim", {"UnDotum", "Noto Sans CJK KR"}},
      {"Dotum", {"UnDotum", "Noto Sans CJK KR"}},
      {"Batang", {"UnBatang", "Noto Serif CJK KR"}},
      {"Segoe UI Emoji", {"Noto Color Emoji"}},
      {"Arial", {"Liberation Sans", "Arimo", "Nimbus Sans", "DejaVu Sans"}},
      {"Tahoma", {"DejaVu Sans"}},
      {"Verdana", {"DejaVu Sans"}},
      {"Segoe UI", {"DejaVu Sans"}},
      {"MS Sans Serif", {"DejaVu Sans"}},
      {"Microsoft Sans Serif", {"DejaVu Sans"}},
      {"Courier New", {"Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono"}},
      {"Times New Roman", {"Liberation Serif", "Nimbus Roman", "DejaVu Serif"}},
  };
  return table;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded, so "ARIAL" equals "arial". The bytes of a UTF-8 name such as
    // 宋体 lie above that range and must match exactly.
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The defaults describe an upright regular font and remain in force for any property a pattern
// does not supply.
struct FaceFile {
  std::string file;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
};

// One deleter for the three fontconfig types, so each unique_ptr below releases its object on
// every way out of a function.
struct FcFree {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
  void operator()(FcObjectSet* o) const { FcObjectSetDestroy(o); }
};

FaceFile FromPattern(FcPattern* p) {
  FaceFile f;
  FcChar8* file = nullptr;
  // The string belongs to the pattern, so it is copied here; the pattern is destroyed together
  // with its font set at the end of ListFamily.
  if (FcPatternGetString(p, FC_FILE, 0, &file) == FcResultMatch) f.file = reinterpret_cast<char*>(file);
  FcPatternGetInteger(p, FC_INDEX, 0, &f.index);
  FcPatternGetInteger(p, FC_WEIGHT, 0, &f.weight);
  FcPatternGetInteger(p, FC_SLANT, 0, &f.slant);
  return f;
}

// The installed fonts of one family (exact family name), regular first.
std::vector<FaceFile> ListFamily(FcConfig* config, const std::string& family) {
  std::vector<FaceFile> out;
  std::unique_ptr<FcPattern, FcFree> pat(FcPatternCreate());
  FcPatternAddString(pat.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Leaves out variable font entries, whose weight may be a range and not the single number that
  // Closest compares.
  FcPatternAddBool(pat.get(), FC_VARIABLE, FcFalse);
  std::unique_ptr<FcObjectSet, FcFree> os(FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr));
  std::unique_ptr<FcFontSet, FcFree> set(FcFontList(config, pat.get(), os.get()));
  if (!set) return out;
  for (int i = 0; i < set->nfont; ++i) {
    FaceFile f = FromPattern(set->fonts[i]);
    if (!f.file.empty()) out.push_back(std::move(f));
  }
  // Deterministic order regardless of the font cache's.
  std::sort(out.begin(), out.end(), [](const FaceFile& a, const FaceFile& b) {
    // The file path decides first and the index inside the file second. Closest keeps the earlier
    // of two equal scores, so this order also settles which of two equally good fonts is used.
    return std::tie(a.file, a.index) < std::tie(b.file, b.index);
  });
  return out;
}

std::string FamilyOf(FcPattern* p) {
  FcChar8* fam = nullptr;
  if (FcPatternGetString(p, FC_FAMILY, 0, &fam) == FcResultMatch) return reinterpret_cast<char*>(fam);
  return {};
}

// Picks the font with the lowest score: the distance in weight, plus 1000 when the slant is wrong.
// The penalty outweighs any weight difference on fontconfig's scale, so slant wins. For bold
// italic, an upright bold font scores 0 + 1000 and a regular italic one 120 + 0 (weights 200 and
// 80); the italic is taken and FaceFor then asks for synthetic bold. Returns null for an empty
// list, otherwise a pointer into the caller's vector.
const FaceFile* Closest(const std::vector<FaceFile>& files, unsigned style) {
  const int wantWeight = (style & kFontBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
  const bool wantItalic = (style & kFontItalic) != 0;
  const FaceFile* best = nullptr;
  int bestScore = 0;
  for (const auto& f : files) {
    int score = std::abs(f.weight - wantWeight) + (((f.slant != FC_SLANT_ROMAN) != wantItalic) ? 1000 : 0);
    if (!best || score < bestScore) best = &f, bestScore = score;
  }
  return best;
}

// Adding 36, half the divisor, rounds to the nearest pixel: 9 points give 900 / 72 = 12 and 10
// points give 996 / 72 = 13.
int PixelsForPoints(int points) { return (points * 96 + 36) / 72; }  // MulDiv(points, 96, 72)

bool IsInvisible(char32_t cp) {
  return (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0x200D || (cp >= 0xE0100 && cp <= 0xE01EF);
}

// Joins surrogate pairs into one code point: D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600. A surrogate without its partner is passed on unchanged as a value of its own, so no
// input unit is dropped.
std::vector<char32_t> CodePoints(std::u16string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace

struct FontRenderer::Impl {
  FcConfig* config = nullptr;
  FT_Library library = nullptr;
  // Keyed by file and index because one file can hold several faces. Synthetic style is not in the
  // key, since it is applied to loaded glyphs and leaves the face as it was.
  std::map<std::pair<std::string, int>, FT_Face> faces;
  std::map<std::string, std::string> families;               // face name -> family
  std::map<std::string, std::vector<FaceFile>> familyFiles;  // family -> its fonts

  Impl() {
    config = FcInitLoadConfigAndFonts();
    if (!config) throw std::runtime_error("fontconfig initialisation failed");
    if (FT_Init_FreeType(&library) != 0) {
      // The destructor does not run for an object whose constructor throws, so the configuration
      // has to be released by hand here.
      FcConfigDestroy(config);
      throw std::runtime_error("FreeType initialisation failed");
    }
  }
  ~Impl() {
    // Faces go before the library: FT_Done_FreeType also destroys the faces still open in it, so
    // releasing one afterwards would touch freed memory. Entries may be null after a failed open,
    // which FT_Done_Face answers with an error code.
    for (auto& [key, face] : faces) FT_Done_Face(face);
    FT_Done_FreeType(library);
    FcConfigDestroy(config);
  }

  const std::vector<FaceFile>& Files(const std::string& family) {
    auto it = familyFiles.find(family);
    // An empty listing is cached too, so an absent family is searched for once. References handed
    // out stay valid as more families are added, because std::map does not move its elements.
    if (it == familyFiles.end()) it = familyFiles.emplace(family, ListFamily(config, family)).first;
    return it->second;
  }

  std::string DefaultFamily(std::string_view face) {
    std::unique_ptr<FcPattern, FcFree> pat(FcPatternCreate());
    const std::string name(face);
    FcPatternAddString(pat.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // FcFontMatch expects both substitutions to have been applied to the pattern: first the rules
    // of the configuration, then the defaults for whatever is still unset.
    FcConfigSubstitute(config, pat.get(), FcMatchPattern);
    FcDefaultSubstitute(pat.get());
    FcResult result;
    std::unique_ptr<FcPattern, FcFree> match(FcFontMatch(config, pat.get(), &result));
    return match ? FamilyOf(match.get()) : std::string();
  }

  // Tries the substitute families in table order, then the name itself as a family, then
  // fontconfig's best match. The name comes last, so "Arial" draws with Liberation Sans when that
  // is installed even if a family called Arial is too. The answer is cached under the exact
  // spelling asked for; "arial" gets an entry of its own with the same substitutes.
  std::string Resolve(std::string_view face) {
    const std::string key(face);
    if (auto it = families.find(key); it != families.end()) return it->second;
    std::vector<std::string> candidates;
    for (const auto& s : Substitutes())
      if (SameName(s.windowsFace, face))
        for (const char* f : s.families) candidates.emplace_back(f);
    candidates.push_back(key);
    std::string chosen;
    for (const auto& c : candidates)
      if (!Files(c).empty()) {
        chosen = c;
        break;
      }
    if (chosen.empty()) chosen = DefaultFamily(face);
    families[key] = chosen;
    return chosen;
  }

  FT_Face Open(const FaceFile& f) {
    auto key = std::make_pair(f.file, f.index);
    if (auto it = faces.find(key); it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library, f.file.c_str(), f.index, &face) != 0) face = nullptr;
    // A failed open is remembered as null, so a bad font file is not tried again for each text
    // drawn.
    faces[key] = face;
    return face;
  }

  // The face for a font request, with the style bits the font itself lacks.
  FT_Face FaceFor(std::string_view faceName, unsigned style, unsigned& synthetic) {
    synthetic = 0;
    const auto& files = Files(Resolve(faceName));
    const FaceFile* f = Closest(files, style);
    if (!f) return nullptr;
    // Anything from demibold (180) upwards counts as bold enough. A regular or medium font gets
    // the bold bit in synthetic and is thickened in DrawText.
    if ((style & kFontBold) && f->weight < FC_WEIGHT_DEMIBOLD) synthetic |= kFontBold;
    // An oblique font is not roman, so it satisfies an italic request without being sheared.
    if ((style & kFontItalic) && f->slant == FC_SLANT_ROMAN) synthetic |= kFontItalic;
    return Open(*f);
  }
};

namespace {

// A face set up for one pixel size: scale is 1 for outline fonts and strike-to-size for bitmap ones.
struct Sized {
  // Remains null when the face cannot be sized, which DrawText takes as nothing to draw.
  FT_Face face = nullptr;
  double scale = 1.0;
  int ascent = 0;
  int descent = 0;
};

// Sets the size on the cached FT_Face itself, which other requests share, so it must run before
// glyphs are loaded for a text and not just when the face is opened.
Sized SetUp(FT_Face face, int pixels) {
  Sized s;
  if (!face || pixels <= 0) return s;
  if (FT_IS_SCALABLE(face)) {
    if (FT_Set_Pixel_Sizes(face, 0, pixels) != 0) return s;
  } else if (face->num_fixed_sizes > 0) {
    // The nearest strike not smaller than asked for, else the largest.
    int best = 0;
    // With strikes of 12, 20 and 32 for a request of 16, the search starts at 12, moves to 20 as
    // the first that is large enough, and keeps 20 because 32 is further away. The scale is then
    // 16 / 20 = 0.8.
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
      // Strike sizes are in 26.6 fixed point, hence the shift; the y_ppem read from the size
      // metrics below is already in whole pixels.
      const int ppem = static_cast<int>(face->available_sizes[i].y_ppem >> 6);
      const int bestPpem = static_cast<int>(face->available_sizes[best].y_ppem >> 6);
      if ((ppem >= pixels && (bestPpem < pixels || ppem < bestPpem)) ||
          (bestPpem < pixels && ppem > bestPpem))
        best = i;
    }
    if (FT_Select_Size(face, best) != 0) return s;
    const double ppem = face->size->metrics.y_ppem;
    s.scale = ppem > 0 ? pixels / ppem : 1.0;
  } else {
    return s;
  }
  s.face = face;
  s.ascent = static_cast<int>(std::lround(face->size->metrics.ascender / 64.0 * s.scale));
  // FreeType gives the descender as a negative number below the baseline. It is negated so that
  // ascent + descent is the line height.
  s.descent = static_cast<int>(std::lround(-face->size->metrics.descender / 64.0 * s.scale));
  return s;
}

// The one place where glyph and line pixels are written. Its bounds check does the clipping, so
// callers may pass any coordinates.
void Put(MonoCanvas& canvas, int x, int y) {
  if (x >= 0 && y >= 0 && x < canvas.Width && y < canvas.Height)
    canvas.Pixels[static_cast<std::size_t>(y) * canvas.Width + x] = 255;
}

// `overstrike` also sets the pixel to the right, as synthesised bold does for bitmap strikes.
void BlitMono(MonoCanvas& canvas, const FT_Bitmap& bm, int left, int top, bool overstrike) {
  for (unsigned row = 0; row < bm.rows; ++row) {
    // The cast keeps the product signed. Pitch is an int and can be negative, and multiplying it
    // by the unsigned row would wrap.
    const unsigned char* line = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
    for (unsigned col = 0; col < bm.width; ++col)
      if (line[col >> 3] & (0x80 >> (col & 7))) {
        Put(canvas, left + static_cast<int>(col), top + static_cast<int>(row));
        if (overstrike) Put(canvas, left + static_cast<int>(col) + 1, top + static_cast<int>(row));
      }
  }
}

// Grey strikes (some fonts embed them) are cut at half coverage.
void BlitGray(MonoCanvas& canvas, const FT_Bitmap& bm, int left, int top, bool overstrike) {
  for (unsigned row = 0; row < bm.rows; ++row) {
    const unsigned char* line = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
    for (unsigned col = 0; col < bm.width; ++col)
      if (line[col] >= 128) {
        Put(canvas, left + static_cast<int>(col), top + static_cast<int>(row));
        if (overstrike) Put(canvas, left + static_cast<int>(col) + 1, top + static_cast<int>(row));
      }
  }
}

// Colour glyphs become one bit: covered where the scaled alpha is at least half; dark details
// are cut out as holes, unless the glyph is mostly dark (then it would vanish).
void BlitColour(MonoCanvas& canvas, const FT_Bitmap& bm, int left, int top, double scale) {
  // A 20-pixel-wide strike at scale 0.8 becomes 16 pixels wide. The minimum of 1 keeps very small
  // results from vanishing.
  const int w = std::max(1, static_cast<int>(std::lround(bm.width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(bm.rows * scale)));
  std::vector<int> alpha(static_cast<std::size_t>(w) * h), luma(alpha.size());
  for (int oy = 0; oy < h; ++oy)
    for (int ox = 0; ox < w; ++ox) {
      // The source columns averaged into one output pixel. At scale 0.5, output column 1 covers
      // source columns 2 and 3. When enlarging, the lower limit of x0 + 1 still gives one source
      // column.
      const int x0 = static_cast<int>(ox / scale), x1 = std::max(x0 + 1, static_cast<int>((ox + 1) / scale));
      const int y0 = static_cast<int>(oy / scale), y1 = std::max(y0 + 1, static_cast<int>((oy + 1) / scale));
      long sa = 0, sl = 0, n = 0;
      for (int sy = y0; sy < y1 && sy < static_cast<int>(bm.rows); ++sy)
        for (int sx = x0; sx < x1 && sx < static_cast<int>(bm.width); ++sx) {
          const unsigned char* p =
              bm.buffer + static_cast<std::ptrdiff_t>(sy) * bm.pitch + sx * 4;  // B G R A
          sa += p[3];
          // The weights add up to 256, so white comes out as 255 after the shift.
          sl += (p[0] * 29 + p[1] * 150 + p[2] * 77) >> 8;  // premultiplied luminance
          ++n;
        }
      // n is 0 when the bitmap itself is empty, because w and h are at least 1 even then; such a
      // pixel counts as transparent.
      alpha[static_cast<std::size_t>(oy) * w + ox] = n ? static_cast<int>(sa / n) : 0;
      luma[static_cast<std::size_t>(oy) * w + ox] = n ? static_cast<int>(sl / n) : 0;
    }
  long covered = 0, dark = 0;
  for (std::size_t i = 0; i < alpha.size(); ++i)
    if (alpha[i] >= 128) {
      ++covered;
      // Colour is premultiplied, so luminance is compared relative to alpha: dark means below 64
      // of 255 once alpha is divided out. Alpha 128 with luma 30 gives 7650 < 8192, which is dark.
      if (luma[i] * 255 < alpha[i] * 64) ++dark;
    }
  // Holes are cut only while dark pixels make up less than two fifths of the covered ones: 39 of
  // 100 gives 195 < 200 and carves, 40 of 100 does not.
  const bool carve = dark * 5 < covered * 2;
  for (int oy = 0; oy < h; ++oy)
    for (int ox = 0; ox < w; ++ox) {
      const std::size_t i = static_cast<std::size_t>(oy) * w + ox;
      if (alpha[i] < 128) continue;
      if (carve && luma[i] * 255 < alpha[i] * 64) continue;
      Put(canvas, left + ox, top + oy);
    }
}

}  // namespace

FontRenderer::FontRenderer() : impl_(std::make_unique<Impl>()) {}
FontRenderer::~FontRenderer() = default;

std::string FontRenderer::ResolveFamily(std::string_view face) { return impl_->Resolve(face); }

bool FontRenderer::HasGlyph(std::string_view face, char32_t codePoint) {
  unsigned synthetic = 0;
  FT_Face f = impl_->FaceFor(face, 0, synthetic);
  // Glyph index 0 is .notdef. The lookup needs no pixel size, so SetUp is not called.
  return f && FT_Get_Char_Index(f, codePoint) != 0;
}

std::optional<std::string> FontRenderer::SelectFaceFor(std::string_view face, char32_t codePoint,
                                                       std::span<const std::string> fallbacks) {
  // The name is returned as it was asked for and not as the resolved family, so it can go straight
  // into a FontSpec.
  if (HasGlyph(face, codePoint)) return std::string(face);
  for (const auto& f : fallbacks)
    if (HasGlyph(f, codePoint)) return f;
  return std::nullopt;
}

TextExtent FontRenderer::MeasureText(const FontSpec& font, std::u16string_view text) {
  // An empty canvas makes DrawText skip rendering and decoration lines while the pen still
  // advances.
  MonoCanvas none(0, 0);
  return DrawText(none, 0, 0, font, text);
}

TextExtent FontRenderer::DrawText(MonoCanvas& canvas, int x, int y, const FontSpec& font,
                                  std::u16string_view text) {
  unsigned synthetic = 0;
  Sized s = SetUp(impl_->FaceFor(font.Face, font.Style, synthetic), PixelsForPoints(font.PointSize));
  // Reached when no font could be opened or sized, and also when the point size is zero or
  // negative; the extent is then 0 by 0.
  if (!s.face) return {};
  FT_Face face = s.face;
  const bool colour = FT_HAS_COLOR(face) && !FT_IS_SCALABLE(face);
  const int baseline = y + s.ascent;
  int pen = x;
  for (char32_t cp : CodePoints(text)) {
    if (IsInvisible(cp)) continue;
    // A code point the font lacks gives index 0 and is not skipped: the font's .notdef glyph is
    // drawn and takes up its width.
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    FT_Int32 flags = colour ? (FT_LOAD_COLOR | FT_LOAD_DEFAULT) : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
    if (FT_Load_Glyph(face, index, flags) != 0) continue;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (synthetic & kFontItalic) {
        // Entries are 16.16 fixed point. The second one moves each point right by about 0.21 of
        // its height, so a point 10 pixels above the baseline shifts by about 2.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Outline_Transform(&slot->outline, &shear);
      }
      // Outline units are 1/64 pixel, so 64 thickens the strokes by one pixel horizontally and
      // nothing vertically.
      if (synthetic & kFontBold) FT_Outline_EmboldenXY(&slot->outline, 64, 0);
    }
    int advance = static_cast<int>(std::lround(slot->advance.x / 64.0 * s.scale));
    // The outline calls above do not change slot->advance, so the extra width has to be added
    // here.
    if (synthetic & kFontBold) advance += 1;  // GDI widens synthesised bold by a pixel
    // Outlines were emboldened above; a strike is overstruck instead.
    const bool overstrike = (synthetic & kFontBold) && slot->format == FT_GLYPH_FORMAT_BITMAP;
    // Rendering turns the slot's format into a bitmap. That is why overstrike is decided before
    // this call: tested afterwards, it would thicken an emboldened outline a second time.
    if (!canvas.Pixels.empty() && slot->format != FT_GLYPH_FORMAT_BITMAP)
      FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
    if (!canvas.Pixels.empty() && slot->format == FT_GLYPH_FORMAT_BITMAP) {
      if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_BGRA)
        BlitColour(canvas, slot->bitmap, pen + static_cast<int>(std::lround(slot->bitmap_left * s.scale)),
                   baseline - static_cast<int>(std::lround(slot->bitmap_top * s.scale)), s.scale);
      else if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        BlitMono(canvas, slot->bitmap, pen + slot->bitmap_left, baseline - slot->bitmap_top, overstrike);
      else if (slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
        BlitGray(canvas, slot->bitmap, pen + slot->bitmap_left, baseline - slot->bitmap_top, overstrike);
    }
    pen += advance;
  }
  const TextExtent extent{pen - x, s.ascent + s.descent};
  if (!canvas.Pixels.empty() && (font.Style & (kFontUnderline | kFontStrikeOut))) {
    // One pixel for each 14 of line height, at least one: a height of 15 gives 1 and a height of
    // 28 gives 2.
    const int thick = std::max(1, (s.ascent + s.descent) / 14);
    for (int t = 0; t < thick; ++t)
      for (int px = x; px < pen; ++px) {
        if (font.Style & kFontUnderline) Put(canvas, px, baseline + 1 + t);
        if (font.Style & kFontStrikeOut) Put(canvas, px, baseline - s.ascent / 3 + t);
      }
  }
  return extent;
}

FontRenderer& SharedFontRenderer() {
  // Built on the first call. If the constructor throws, the next call tries again.
  static FontRenderer renderer;
  return renderer;
}

}  // namespace plat
