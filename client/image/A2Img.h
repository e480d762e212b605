// The 16-bit RGB555 picture everything is composed on, its colour helpers, the shadow and blend
// tables, the image library (NVZ0/NVZ1), the glyph cache and the text drawing built on it.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "client/image/uxDibA.h"

namespace plat {
class FontRenderer;
}  // namespace plat

namespace client {

// ---- pixels ----------------------------------------------------------------------------------

constexpr std::uint16_t ShadowKeyColor = 31;  // pure blue marks a sprite's shadow pixels

constexpr std::uint16_t MakeRGB555(int r, int g, int b) {
  return static_cast<std::uint16_t>(b + g * 32 + r * 1024);
}
struct TRgb5 {
  int r, g, b;
};
constexpr TRgb5 SplitRGB555(std::uint16_t c) { return {(c >> 10) & 31, (c >> 5) & 31, c & 31}; }
// A Windows COLORREF (0x00BBGGRR) with each channel shifted right by 3.
std::uint16_t ColorToRGB555(std::uint32_t colour);
std::uint16_t SubtractRGB555(std::uint16_t c, int n);
std::uint16_t ScaleRGB555(std::uint16_t c, int percent);
// An 8-bit palette channel as a 5-bit one; 1..7 lift to 1 so no visible colour becomes the key.
constexpr int LiftChannel(int c8) { return (c8 > 0 && c8 < 8) ? 1 : (c8 >> 3); }
constexpr std::uint16_t PaletteToRGB555(int r8, int g8, int b8) {
  return MakeRGB555(LiftChannel(r8), LiftChannel(g8), LiftChannel(b8));
}

using TColorTable = std::array<std::uint16_t, 65536>;  // RGB555 -> RGB555
using TBlendTable = std::array<std::uint16_t, 1024>;   // [d * 32 + s], channel values 0..31

// Built once on first use, shared for the life of the program.
const TColorTable& ShadowTable();
const TColorTable& DarkTable4();
const TColorTable& DarkTable5();
// 0 screen, 1 dodge then screen, 2 screen never below the source, 3 screen with the source at 2/3.
const std::array<TBlendTable, 4>& BlendTables();

// ---- errors and hooks ------------------------------------------------------------------------

// Failures of image code, carrying the exact message.
class EImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Raised by the data-file policy hook; the one error a library load lets through.
class ECharacterResourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a library load checks with and reports to; the shell gives them to the library holders
// it creates. Empty ones: no check, messages on stderr.
struct TImageLibServices {
  // Called with the file name and the whole file before a library is read; may throw
  // ECharacterResourceError.
  std::function<void(const std::string& aFileName, std::span<const std::uint8_t> aContents)> DataFilePolicy;
  // Shows a message box (text, caption).
  std::function<void(const std::string& aText, const std::string& aCaption)> ShowMessage;
};

// ---- pictures --------------------------------------------------------------------------------

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // right and bottom exclusive
};

// A plain 24- or 32-bit bitmap in memory (bytes blue, green, red[, x]), rows top first.
struct TBitmapView {
  int Width = 0;
  int Height = 0;
  int BitCount = 24;
  std::size_t Stride = 0;  // bytes per row
  std::span<const std::uint8_t> Pixels;
  std::uint32_t TransparentColor = 0;  // the bitmap's own key, a 24-bit colour
};

class TA2Image {
 public:
  TA2Image() = default;  // no bits, size 0
  // Create: zeroed bits, width rounded up to a multiple of 4.
  TA2Image(int aWidth, int aHeight, int aPx = 0, int aPy = 0);
  TA2Image(const TA2Image&) = delete;
  TA2Image& operator=(const TA2Image&) = delete;
  TA2Image(TA2Image&&) noexcept = default;
  TA2Image& operator=(TA2Image&&) noexcept = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return bits_.empty(); }
  std::uint16_t* Bits() { return bits_.data(); }
  const std::uint16_t* Bits() const { return bits_.data(); }
  std::uint16_t* Row(int y) { return bits_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint16_t* Row(int y) const { return bits_.data() + static_cast<std::size_t>(y) * width_; }
  std::uint16_t Pixel(int x, int y) const;            // 0 outside
  void SetPixel(int x, int y, std::uint16_t aColor);  // ignored outside

  int Px = 0;
  int Py = 0;
  std::uint16_t TransparentColor = 0;

  void SetSize(int aWidth, int aHeight);
  void Assign(const TA2Image& aSource);
  void Resize(int aWidth, int aHeight);

  void Clear(std::uint16_t aColor);
  void FillRect(const TRect& aRect, std::uint16_t aColor);
  void HLine(int x, int y, std::uint16_t aColor, int aLength);
  void VLine(int x, int y, std::uint16_t aColor, int aLength);

  // Draws onto this image; a null source draws nothing, everything is clipped.
  void DrawImage(const TA2Image* aImage, int x, int y, bool aTransparent);
  void DrawSilhouette(const TA2Image* aImage, int x, int y, std::uint16_t aColor);
  void DrawImageDyed(const TA2Image* aImage, int x, int y, std::uint16_t aColor, int aBright);
  void DrawImageShadow(const TA2Image* aImage, int x, int y, std::uint16_t aKeyColor,
                       const TColorTable& aTable);
  void DrawImageLighten(const TA2Image* aImage, int x, int y, int aPercent);
  void DrawImageRipple(const TA2Image* aImage, int x, int y, int aShift, std::uint16_t aAdd);
  void DrawImageDither(const TA2Image* aImage, int x, int y, int aLevel, bool aTransparent);
  void DrawXDib(const TXDib* aDib, int x, int y, bool aDarken);
  void DrawXDibBlend(const TXDib* aDib, int x, int y, const TBlendTable& aTable);
  // Fills aDest from this image's region whose top-left corner is (x, y).
  void GetImage(TA2Image& aDest, int x, int y) const;

  void Trim();
  void TrimWidth();

  // 24/32-bit bitmaps; any other depth or a failure leaves the image without bits.
  void LoadFromBitmap(const TBitmapView& aBitmap);
  // An uncompressed 8-bit BMP file, or a "bmps:" entry of the bitmap pack; keeps Px, Py.
  // Throws EImageError with the loader's messages.
  void LoadFromBmpFile(const std::string& aName);

 private:
  friend class TA2ImageLib;
  void Adopt(int aWidth, int aHeight, std::vector<std::uint16_t> aBits);

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint16_t> bits_;
};

// Largest width x height a picture may have; larger requests fail like a failed allocation.
constexpr std::int64_t MaxImagePixels = 64LL * 1024 * 1024;

// ---- image library ---------------------------------------------------------------------------

class TA2ImageLib {
 public:
  explicit TA2ImageLib(TImageLibServices aServices = {}) : services_(std::move(aServices)) {}
  TA2ImageLib(const TA2ImageLib&) = delete;
  TA2ImageLib& operator=(const TA2ImageLib&) = delete;

  // A missing file shows "File Not Found : <name>" and keeps the contents. Only
  // ECharacterResourceError escapes; other damage keeps the images read before it.
  void LoadFromFile(const std::string& aFileName);
  // Steps after opening: empties the list, then reads. Returns false when reading ended early
  // (bad magic, short or damaged data); the images read so far stay.
  bool LoadFromBytes(std::span<const std::uint8_t> aData);

  int Count() const { return static_cast<int>(images_.size()); }
  TA2Image* Images(int aIndex) const;  // null when out of range
  void AddImage(std::unique_ptr<TA2Image> aImage);
  void Clear() { images_.clear(); }

  std::int32_t LastUse = 0;
  std::uint16_t TransparentColor = 0;

 private:
  TImageLibServices services_;
  std::vector<std::unique_ptr<TA2Image>> images_;
};

// ---- glyph cache and text --------------------------------------------------------------------

// Face names (UTF-8) the glyph routines use.
inline constexpr std::string_view GlyphFaceName = "宋体";
inline constexpr int GlyphFaceSize = 9;
inline constexpr std::string_view EmojiFaceName = "Segoe UI Emoji";
// Tried in this order when a face lacks a character.
std::span<const std::string> FallbackFaceNames();

class TA2FontClass {
 public:
  static constexpr int MaxClusterGlyphs = 2048;

  // Renders through aRenderer (not owned); null means plat::SharedFontRenderer().
  explicit TA2FontClass(plat::FontRenderer* aRenderer = nullptr);
  ~TA2FontClass();
  TA2FontClass(const TA2FontClass&) = delete;
  TA2FontClass& operator=(const TA2FontClass&) = delete;

  // Null for 0, values above 65535 and characters no installed face can draw.
  const TA2Image* GetGlyph(int aCodeUnit);
  // For a surrogate pair or a sequence ending in U+FE0F; null when the cache is full.
  const TA2Image* GetClusterGlyph(std::u16string_view aText);
  // One character in the given face (UTF-8 name), plat::FontStyle bits and size; not cached.
  std::unique_ptr<TA2Image> RenderGlyph(char16_t aCodeUnit, const std::string& aFaceName, unsigned aStyle,
                                        int aSize);

  void SetFontName(const std::string& aName) { fontName_ = aName; }
  const std::string& FontName() const { return fontName_; }

 private:
  std::unique_ptr<TA2Image> Render(std::u16string_view aText, const std::string& aFace, unsigned aStyle,
                                   int aSize, bool aEmoji);

  plat::FontRenderer* renderer_;
  std::string fontName_ = "Arial";
  std::vector<std::unique_ptr<TA2Image>> glyphs_;              // 65536 slots
  std::map<std::string, std::unique_ptr<TA2Image>> clusters_;  // keyed by UTF-8
};

// The shared glyph cache used by the text functions below.
TA2FontClass& A2FontClass();

// Game text is code page 950 bytes, stepped character by character.
void ATextOut(TA2Image& aImage, int x, int y, std::uint16_t aColor, std::string_view aText);
void WTextOut(TA2Image& aImage, int x, int y, std::uint16_t aColor, std::u16string_view aText);
int ATextWidth(std::string_view aText);
int WTextWidth(std::u16string_view aText);
int ATextHeight(std::string_view aText);
int WTextHeight(std::u16string_view aText);
int MaxATextWidth(std::span<const std::string> aTexts);
int MaxATextHeight(std::span<const std::string> aTexts);
int LineHeight(int aBoxHeight);
int LineTopOffset(int aBoxHeight);  // (aBoxHeight - LineHeight) / 2, at least 0
void DrawCaret(TA2Image& aImage, int x, int y);
// Moves the longest leading run of whole characters that fits aWidth from aText into aLine.
void CutLineByWidth(std::string& aText, int aWidth, std::string& aLine);

// UTF-16 edit-box helpers; indexes are code-unit positions on character boundaries.
// The character index reached from aStart at pixel offset aOffset (a character is passed once
// the offset is beyond half its width).
int WCaretIndexAt(std::u16string_view aText, int aStart, int aOffset);
// How many leading characters to skip so that the first aCount characters fit aWidth; the
// result is a code-unit index.
int WSkipToFit(std::u16string_view aText, int aCount, int aWidth);

// Code page 950 text in the given face, style and size (RenderGlyph), spread along the line
// from (x, y), across or downwards: before each character the position moves by
// (c·s + (c − 1)·g + 10) div n div 2 − s div 2 (s the glyph's extent along the line, c the
// spread factor, g the gap, n the character count), and after it by s + g.
void DrawTextSpread(TA2Image& aImage, int x, int y, std::uint16_t aColor, std::string_view aText,
                    const std::string& aFaceName, unsigned aStyle, int aSize, int aSpread, int aGap,
                    bool aVertical);

// ---- platform text ---------------------------------------------------------------------------

// The working surface for text drawn with the platform's own text routine (the font a control
// or the main window uses, "Arial" 9 by default), white on black, and copied onto pictures
// with DrawGdiText.
class TGdiTextBitmap {
 public:
  static constexpr int BufferWidth = 640;
  static constexpr int BufferHeight = 256;

  explicit TGdiTextBitmap(plat::FontRenderer* aRenderer = nullptr);  // null: the shared renderer

  std::string FontName = "Arial";  // UTF-8 face name
  unsigned FontStyle = 0;
  int FontSize = 9;

  TA2Image& Buffer() { return buffer_; }
  void Clear() { buffer_.Clear(0); }
  // Draws the text at (x, y) in aColor with a transparent background.
  void TextOut(int x, int y, std::u16string_view aText, std::uint16_t aColor = 0x7FFF);
  int TextWidth(std::u16string_view aText);
  // The height of a line; an empty text measures " ".
  int TextHeight(std::u16string_view aText);

 private:
  plat::FontRenderer* renderer_;
  TA2Image buffer_;
};

TGdiTextBitmap& GdiTextBitmap();

// Copies the top-left aWidth x aHeight pixels of GdiTextBitmap onto aImage at (x, y) with
// DrawImage semantics.
void DrawGdiText(TA2Image& aImage, int x, int y, int aWidth, int aHeight, bool aTransparent);
// Code page 950 text measured with GdiTextBitmap's font (decoded leniently).
int GdiTextWidth(std::string_view aText);
int GdiTextHeight(std::string_view aText);

// The 32x24 grey picture lightened over highlighted map cells.
const TA2Image& TileHighlightImage();

}  // namespace client
