// Monochrome text rendering on FreeType + fontconfig, standing in for GDI text drawn without
// anti-aliasing. Faces are asked for by their Windows names (UTF-8); well-known Windows faces map
// to installed families through a substitute table, any other name must be an installed family,
// and a name that matches nothing resolves to fontconfig's default font (as the Windows font
// mapper hands out some font for an unknown face).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Style bits, in the order of a VCL font style set.
enum FontStyle : unsigned {
  kFontBold = 1,
  kFontItalic = 2,
  kFontUnderline = 4,
  kFontStrikeOut = 8,
};

struct FontSpec {
  std::string Face;  // UTF-8 face name, e.g. "宋体", "Arial", "Segoe UI Emoji"
  unsigned Style = 0;
  int PointSize = 9;  // points at 96 dpi, as a VCL font size: 9 gives a 12-pixel em
};

// GetTextExtentPoint-style size: summed advance and line height (ascent + descent).
struct TextExtent {
  int cx = 0;
  int cy = 0;
};

// 8-bit canvas: 0 is black, 255 white; row-major, top row first, no padding.
struct MonoCanvas {
  MonoCanvas(int width, int height);
  int Width;
  int Height;
  std::vector<std::uint8_t> Pixels;

  void Clear();                         // all black
  std::uint8_t At(int x, int y) const;  // 0 outside the canvas
};

class FontRenderer {
 public:
  FontRenderer();
  ~FontRenderer();
  FontRenderer(const FontRenderer&) = delete;
  FontRenderer& operator=(const FontRenderer&) = delete;

  // The installed family that `face` draws with (never empty while any font is installed).
  std::string ResolveFamily(std::string_view face);
  // Whether the font `face` resolves to has a real glyph (not .notdef) for the code point.
  bool HasGlyph(std::string_view face, char32_t codePoint);
  // `face` when it has the glyph, else the first of `fallbacks` that has it; nullopt when none does.
  std::optional<std::string> SelectFaceFor(std::string_view face, char32_t codePoint,
                                           std::span<const std::string> fallbacks);

  // Size of the UTF-16 text in that font, without drawing.
  TextExtent MeasureText(const FontSpec& font, std::u16string_view text);
  // Draws the text in white with its top-left cell corner at (x, y), leaving the background as
  // it is, clipped to the canvas; every code point uses this one font (variation selectors and
  // zero-width joiners draw nothing). Colour-only faces (bitmap emoji) are scaled to the size
  // and thresholded to one bit. Returns the same extent as MeasureText.
  TextExtent DrawText(MonoCanvas& canvas, int x, int y, const FontSpec& font, std::u16string_view text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process-wide renderer used by the game's glyph cache and text measurement (main thread).
FontRenderer& SharedFontRenderer();

}  // namespace plat
