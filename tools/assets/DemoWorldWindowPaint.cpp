/*
 * Paints the shared pieces of the window pictures straight into an image: edges, faces, sunken
 * places, stamped icons and tiny text. Rectangles exclude their right and bottom edges. Frame is
 * the common base: whether a piece looks raised or sunken depends on which colour is passed as
 * light and which as dark. Icons are drawn on a separate canvas first and reach the image through
 * Stamp.
 */
#include "tools/assets/DemoWorldWindowPaint.h"

#include <array>

namespace tools::assets::windowart {
namespace {

using client::TA2Image;
using client::TRect;

// Rows of three bits, top first, the high bit on the left.
constexpr std::array<std::array<std::uint8_t, 5>, 11> kGlyphs = {{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 3, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 2, 2, 2},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
    {7, 4, 6, 4, 4},  // F
}};

// Returns the row of kGlyphs for c, or -1 if there is none. Digits match their row numbers, so "F"
// must stay at row 10; a lower-case "f" is not accepted.
int GlyphOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return c == 'F' ? 10 : -1;
}

}  // namespace

// For {0, 0, 16, 16} the dark edges fall on row 15 and column 15. They are painted last and
// therefore own the top right and bottom left corners.
void Frame(TA2Image& aImage, const TRect& r, std::uint16_t aLight, std::uint16_t aDark) {
  aImage.FillRect({r.Left, r.Top, r.Right, r.Top + 1}, aLight);
  aImage.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom}, aLight);
  aImage.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, aDark);
  aImage.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom}, aDark);
}

void Panel(TA2Image& aImage, const TRect& r) {
  aImage.FillRect(r, kBase);
  // A lighter sheen along the top third keeps the face from looking flat.
  aImage.FillRect({r.Left, r.Top, r.Right, r.Top + (r.Bottom - r.Top) / 3}, kBaseLight);
  Frame(aImage, r, kGold, kDeepGold);
  Frame(aImage, {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}, kDeepGold, kGold);
}

void Well(TA2Image& aImage, const TRect& r, std::uint16_t aFill) {
  aImage.FillRect(r, aFill);
  // The frame lies outside r, so the whole of r stays free for the control. The caller must leave
  // one pixel around it.
  Frame(aImage, {r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}, kWellDark, kWellLight);
}

void ButtonFace(TA2Image& aImage, const TRect& r, bool aDown) {
  const int h = r.Bottom - r.Top;
  aImage.FillRect(r, aDown ? MakeRGB555(7, 5, 2) : MakeRGB555(12, 9, 4));
  // Only a raised face gets the darker lower half; at a height of 16 it starts at row 8. A pressed
  // face stays flat, and its frames swap light and dark.
  if (!aDown) aImage.FillRect({r.Left, r.Top + h / 2, r.Right, r.Bottom}, MakeRGB555(9, 7, 3));
  Frame(aImage, r, aDown ? kDeepGold : kGold, aDown ? kGold : kDeepGold);
  Frame(aImage, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, aDown ? kWellDark : MakeRGB555(20, 15, 6),
        aDown ? MakeRGB555(12, 9, 4) : MakeRGB555(5, 3, 1));
}

// Takes the picture off the board, so the caller has to draw again before another Stamp. Adding Px
// and Py puts the anchor, not the top left corner, at (x, y): with Px = -8 and x = 20 the left
// edge lands at 12.
void Stamp(TA2Image& aImage, TFigureCanvas& aBoard, int x, int y) {
  const TA2Image picture = aBoard.Take();
  aImage.DrawImage(&picture, x + picture.Px, y + picture.Py, true);
}

void PixelText(TA2Image& aImage, int x, int y, std::uint16_t aColour, std::string_view aText) {
  for (const char c : aText) {
    const int g = GlyphOf(c);
    // Skipped characters do not move x, which keeps the text as wide as PixelTextWidth reports.
    if (g < 0) continue;
    // The mask 4 >> col tests the left column first: a row of 5 (binary 101) sets columns 0 and 2.
    // Unset pixels keep the background.
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (kGlyphs[g][row] & (4 >> col)) aImage.SetPixel(x + col, y + row, aColour);
    x += 4;
  }
}

int PixelTextWidth(std::string_view aText) {
  int n = 0;
  for (const char c : aText)
    if (GlyphOf(c) >= 0) ++n;
  // Each glyph takes four columns, less the blank one after the last: "F10" is 11 wide. Text with
  // nothing to draw gives 0 instead of -1.
  return n > 0 ? 4 * n - 1 : 0;
}

}  // namespace tools::assets::windowart
