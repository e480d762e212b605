/*
 * Draws the demo's pictures in 15-bit colour and encodes a picture as an 8-bit bitmap file. The
 * Draw functions build each picture from back to front: bands or a plain fill first, then stars
 * and hills, then panels, wells, buttons and text on top. The order matters because later shapes
 * overwrite earlier ones. There is no shared state and the star positions come from fixed seeds,
 * so the same arguments give the same picture. EncodeBmp8 is separate from the drawing and takes a
 * finished picture, cutting its colours down to a palette of 256.
 */
#include "tools/assets/DemoWorldArt.h"

#include <algorithm>
#include <map>

#include "platform/ByteIo.h"

namespace tools::assets {
namespace {

using client::MakeRGB555;
using client::TA2Image;
using client::TRect;

// Each channel runs from 0 to 31.
constexpr std::uint16_t kInk = MakeRGB555(28, 28, 24);
constexpr std::uint16_t kGold = MakeRGB555(28, 22, 8);
constexpr std::uint16_t kDeepGold = MakeRGB555(18, 12, 3);
constexpr std::uint16_t kPanel = MakeRGB555(5, 6, 10);
constexpr std::uint16_t kFieldBack = MakeRGB555(1, 1, 2);

// Vertical bands from top to bottom colour; few steps keep the palette small.
void Bands(TA2Image& img, const TRect& r, client::TRgb5 top, client::TRgb5 bottom, int steps) {
  const int h = r.Bottom - r.Top;
  // Both edges come from the same formula, so one band ends where the next begins and rounding
  // leaves no gap: 480 rows in 16 steps give 30 rows each. The colour divides by steps - 1, so the
  // last band has exactly the bottom colour; the max avoids a division by zero for a single step.
  for (int i = 0; i < steps; ++i) {
    const int y0 = r.Top + h * i / steps, y1 = r.Top + h * (i + 1) / steps;
    const auto mix = [&](int a, int b) { return a + (b - a) * i / std::max(1, steps - 1); };
    img.FillRect({r.Left, y0, r.Right, y1},
                 MakeRGB555(mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b)));
  }
}

// Right and Bottom are exclusive, hence the - 1 on those edges. The dark lines are drawn last and
// so own the bottom left and top right corners.
void Frame(TA2Image& img, const TRect& r, std::uint16_t light, std::uint16_t dark) {
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  img.HLine(r.Left, r.Top, light, w);
  img.VLine(r.Left, r.Top, light, h);
  img.HLine(r.Left, r.Bottom - 1, dark, w);
  img.VLine(r.Right - 1, r.Top, dark, h);
}

void Panel(TA2Image& img, const TRect& r) {
  img.FillRect(r, kPanel);
  Frame(img, r, kGold, kDeepGold);
  // The inner frame swaps light and dark, so the border looks raised outside and sunken inside.
  Frame(img, {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}, kDeepGold, kGold);
}

// A field or button well at a control's rectangle, one pixel around it.
void Well(TA2Image& img, int x, int y, int w, int h, std::uint16_t fill) {
  // The fill covers exactly the control's rectangle, and the frame lies outside it, so the control
  // does not paint over the frame.
  img.FillRect({x, y, x + w, y + h}, fill);
  Frame(img, {x - 1, y - 1, x + w + 1, y + h + 1}, kDeepGold, kGold);
}

void Button(TA2Image& img, int x, int y, int w, int h) {
  Bands(img, {x, y, x + w, y + h}, {12, 9, 4}, {6, 4, 2}, 4);
  Frame(img, {x, y, x + w, y + h}, kGold, kDeepGold);
}

// The text drawn at an integer scale, for titles.
void BigText(TA2Image& img, int x, int y, std::uint16_t colour, const std::string& text, int scale) {
  // An empty text may measure zero, and the max keeps the small picture at least one pixel in
  // size.
  const int w = std::max(1, client::ATextWidth(text)), h = std::max(1, client::ATextHeight(text));
  TA2Image small(w, h);
  // Zero marks the background: only other pixels are enlarged, each to a square of scale by scale.
  // A text in colour 0 would therefore not appear.
  small.Clear(0);
  client::ATextOut(small, 0, 0, colour, text);
  for (int sy = 0; sy < h; ++sy)
    for (int sx = 0; sx < w; ++sx)
      if (const std::uint16_t c = small.Pixel(sx, sy))
        img.FillRect({x + sx * scale, y + sy * scale, x + (sx + 1) * scale, y + (sy + 1) * scale}, c);
}

// A small generator with a fixed seed places the stars. Its unsigned arithmetic wraps by rule, and
// the shift by 8 skips the lowest bits, which repeat after few steps. The rectangle must not be
// empty, or the remainder would divide by zero.
void Stars(TA2Image& img, const TRect& r, int count, std::uint32_t seed) {
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = r.Left + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(r.Right - r.Left));
    seed = seed * 1103515245u + 12345u;
    const int y = r.Top + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(r.Bottom - r.Top));
    // Every third star, starting with the first, gets the brighter ink colour.
    img.SetPixel(x, y, (i % 3) ? MakeRGB555(20, 20, 24) : kInk);
  }
}

// Hills along the bottom of a screen.
void Hills(TA2Image& img, int base, std::uint16_t colour) {
  for (int x = 0; x < img.Width(); ++x) {
    // Adds a fine sawtooth, a step of 10 in every second 40-pixel stretch, and a broad triangle
    // 160 pixels wide. At x = 100 these are 21 / 6 = 3, 0 and 60 / 3 = 20, so with base 400 the
    // hill begins at row 377 and fills down to the bottom edge.
    const int wave = (x * 7 % 97) / 6 + ((x / 40) % 2 ? 10 : 0) + (x % 160 < 80 ? x % 80 : 80 - x % 80) / 3;
    img.VLine(x, base - wave, colour, img.Height() - (base - wave));
  }
}

}  // namespace

TA2Image DrawIntroPicture(const TDemoTexts& texts) {
  TA2Image img(640, 480);
  Bands(img, {0, 0, 640, 480}, {1, 2, 8}, {10, 4, 12}, 16);
  Stars(img, {0, 0, 640, 300}, 160, 7);
  Hills(img, 400, MakeRGB555(2, 3, 5));
  const int scale = 6;
  // The width is measured at normal size and multiplied, because BigText enlarges each pixel by
  // the scale; that centres the title.
  const int w = client::ATextWidth(texts.title) * scale;
  BigText(img, (640 - w) / 2, 150, kGold, texts.title, scale);
  return img;
}

TA2Image DrawLoginPicture(const TDemoTexts& texts) {
  TA2Image img(640, 480);
  Bands(img, {0, 0, 640, 480}, {2, 3, 9}, {6, 3, 8}, 12);
  Stars(img, {0, 0, 640, 240}, 120, 11);
  Hills(img, 430, MakeRGB555(2, 2, 4));
  BigText(img, 60, 120, kGold, texts.title, 4);
  // The panel must come before the wells, labels and buttons inside it, as it fills its whole
  // rectangle.
  Panel(img, {25, 255, 318, 395});
  Well(img, 35, 265, 272, 15, kFieldBack);
  client::ATextOut(img, 60, 299, kInk, texts.account);
  client::ATextOut(img, 60, 332, kInk, texts.password);
  Well(img, 120, 298, 125, 16, kFieldBack);
  Well(img, 120, 331, 104, 16, kFieldBack);
  Button(img, 53, 362, 60, 23);
  Button(img, 116, 362, 60, 23);
  Button(img, 178, 362, 60, 23);
  return img;
}

TA2Image DrawSelectionPicture() {
  TA2Image img(640, 480);
  Bands(img, {0, 0, 640, 480}, {3, 2, 6}, {1, 3, 5}, 12);
  Stars(img, {0, 170, 640, 240}, 40, 23);
  // Each panel is drawn before the wells and buttons that lie on it, or its fill would cover them.
  // The creation panel ends at x = 300, where the portrait panel starts; the right edge is
  // exclusive, so they touch without overlapping.
  Panel(img, {78, 30, 570, 170});                        // the badge and the card row
  Well(img, 86, 50, 104, 100, kFieldBack);               // the badge
  Panel(img, {100, 236, 300, 410});                      // the creation panel
  Well(img, 129, 248, 160, 25, MakeRGB555(4, 4, 8));     // birthplace frame
  Well(img, 129, 280, 160, 25, MakeRGB555(4, 4, 8));     // name frame
  Well(img, 187, 285, 80, 17, kFieldBack);               // the name field
  Panel(img, {300, 182, 420, 350});                      // the creation portrait
  Well(img, 109, 426, 332, 14, kFieldBack);              // the information line
  for (int x : {122, 210}) Button(img, x, 384, 84, 24);  // select, delete
  Button(img, 169, 345, 84, 24);                         // create
  return img;
}

TA2Image DrawCardPicture(bool selected) {
  TA2Image img(72, 120);
  if (selected) {
    Bands(img, {0, 0, 72, 120}, {14, 10, 4}, {6, 3, 2}, 6);
    Frame(img, {0, 0, 72, 120}, MakeRGB555(31, 28, 12), kDeepGold);
    Frame(img, {1, 1, 71, 119}, kGold, kDeepGold);
  } else {
    Bands(img, {0, 0, 72, 120}, {5, 5, 8}, {2, 2, 4}, 6);
    Frame(img, {0, 0, 72, 120}, MakeRGB555(12, 12, 14), MakeRGB555(3, 3, 4));
  }
  // Both card states keep the same inner area, so only its shade and the border around it change
  // with the selection.
  img.FillRect({8, 38, 64, 112}, selected ? MakeRGB555(4, 3, 2) : MakeRGB555(1, 1, 2));
  return img;
}

TA2Image DrawPortraitPicture(bool female) {
  TA2Image img(100, 150);
  img.Clear(kPanel);
  const std::uint16_t cloth = female ? MakeRGB555(22, 6, 12) : MakeRGB555(4, 10, 22);
  const std::uint16_t skin = MakeRGB555(27, 21, 16);
  const std::uint16_t hair = female ? MakeRGB555(10, 5, 2) : MakeRGB555(4, 3, 2);
  // The face is an ellipse with half axes 12 and 14. The test is x²/144 + y²/196 <= 1 multiplied
  // out by 144 * 196, which keeps it in whole numbers.
  for (int y = -14; y <= 14; ++y)
    for (int x = -12; x <= 12; ++x)
      if (x * x * 196 + y * y * 144 <= 144 * 196) img.SetPixel(50 + x, 38 + y, skin);
  // Drawn after the face, so the hair covers its top rows.
  img.FillRect({38, 22, 62, 30}, hair);
  if (female) {
    img.FillRect({36, 26, 42, 62}, hair);
    img.FillRect({58, 26, 64, 62}, hair);
  }
  // The neck closes the gap between the chin at row 52 and the shoulders at row 60.
  img.FillRect({46, 52, 54, 60}, skin);
  const int hem = female ? 28 : 18;  // a dress widens towards the hem
  for (int y = 60; y < 140; ++y) {
    // The half width starts at 16 at the shoulders and grows row by row. In the last row, 139, it
    // is 16 + 79 * 28 / 80 = 43 for the dress and 16 + 79 * 4 / 80 = 19 for the other figure.
    const int half = 16 + (y - 60) * (female ? hem : 4) / 80;
    img.HLine(50 - half, y, cloth, 2 * half);
  }
  Frame(img, {0, 0, 100, 150}, kGold, kDeepGold);
  return img;
}

TA2Image DrawBadgePicture(std::uint16_t colour, const std::string& name) {
  TA2Image img(104, 100);
  img.Clear(kFieldBack);
  for (int y = 0; y < 100; ++y) {
    // A shield shape: full width down to row 59, then narrowing to a point. Row 80 has a half
    // width of 44 - 20 * 44 / 40 = 22, and the last row has 2.
    const int half = y < 60 ? 44 : 44 - (y - 60) * 44 / 40;
    img.HLine(52 - half, y, colour, 2 * half);
  }
  Frame(img, {0, 0, 104, 100}, kGold, kDeepGold);
  client::ATextOut(img, (104 - client::ATextWidth(name)) / 2, 36, kInk, name);
  return img;
}

TA2Image DrawKeyboardPicture() {
  struct Row {
    int top, bottom;
    std::vector<std::pair<int, int>> keys;  // inclusive x ranges
  };
  // The caps sit exactly on the ranges the login screen hit-tests.
  const std::vector<Row> rows = {
      {4,
       26,
       {{30, 51},
        {56, 77},
        {81, 103},
        {107, 129},
        {133, 154},
        {158, 180},
        {184, 206},
        {210, 231},
        {235, 257},
        {261, 283},
        {287, 332}}},
      {30,
       52,
       {{42, 64},
        {68, 90},
        {94, 115},
        {120, 141},
        {145, 167},
        {171, 193},
        {197, 219},
        {223, 244},
        {248, 270},
        {274, 295}}},
      {56,
       78,
       {{49, 71},
        {75, 97},
        {101, 122},
        {127, 148},
        {152, 174},
        {178, 200},
        {204, 226},
        {230, 251},
        {255, 275}}},
      {82,
       104,
       {{10, 58},
        {62, 84},
        {88, 110},
        {114, 135},
        {140, 161},
        {165, 187},
        {191, 213},
        {217, 239},
        {243, 332}}},
  };
  TA2Image img(340, 110);
  img.Clear(MakeRGB555(4, 4, 6));
  Frame(img, {0, 0, 340, 110}, kGold, kDeepGold);
  const std::uint16_t cap = MakeRGB555(9, 9, 12), light = MakeRGB555(16, 16, 20), dark = MakeRGB555(2, 2, 3);
  for (const Row& row : rows) {
    for (const auto& [l, r] : row.keys) {
      // The key ranges include their last pixel while rectangles exclude it, hence the + 1. The
      // first cap, 30 to 51, is 22 pixels wide.
      img.FillRect({l, row.top, r + 1, row.bottom + 1}, cap);
      Frame(img, {l, row.top, r + 1, row.bottom + 1}, light, dark);
    }
  }
  // Enter spans two rows: the tall part and its foot to the left.
  img.FillRect({300, 30, 333, 79}, cap);
  img.FillRect({280, 56, 299, 79}, cap);
  // The tall part runs from the top of the second row to the bottom of the third. The foot then
  // gets only a top, bottom and left line, since its right side joins the tall part.
  Frame(img, {300, 30, 333, 79}, light, dark);
  img.HLine(280, 56, light, 20);
  img.HLine(280, 78, dark, 20);
  img.VLine(280, 56, light, 23);
  return img;
}

// Finds the finest colour mask that leaves at most 256 colours, numbers those colours, then writes
// headers, palette and pixels.
std::vector<std::uint8_t> EncodeBmp8(const TA2Image& picture) {
  const int w = picture.Width(), h = picture.Height();
  std::uint16_t mask = 0x7FFF;
  std::map<std::uint16_t, std::uint8_t> index;
  // Each step drops one more low bit from all three channels: 0x0000, 0x0421, 0x0C63, 0x1CE7.
  // After the fourth of these only 2 bits a channel remain, at most 64 colours, so a fitting mask
  // is always found.
  for (std::uint16_t drop = 0x0000; drop != 0x7FFF; drop = static_cast<std::uint16_t>(drop << 1 | 0x0421)) {
    mask = static_cast<std::uint16_t>(0x7FFF & ~drop);
    index.clear();
    // Counting stops after the row that passes 256 colours; the next step clears the map and
    // starts again with the coarser mask.
    for (int y = 0; y < h && index.size() <= 256; ++y)
      for (int x = 0; x < w; ++x) index.emplace(picture.Pixel(x, y) & mask, 0);
    if (index.size() <= 256) break;
  }
  std::uint8_t next = 0;
  // The map is sorted by colour, so the numbering does not depend on where a colour first appears.
  // With 256 colours next wraps to 0 only after the last one has its number.
  for (auto& [colour, i] : index) i = next++;

  // No padding is written after a row. The format aligns rows to 4 bytes, which is why the width
  // must be a multiple of 4.
  const std::uint32_t paletteBytes = 256 * 4, imageBytes = static_cast<std::uint32_t>(w * h);
  std::vector<std::uint8_t> out;
  plat::ByteWriter wr(out);
  // The pixels start at 14 + 40 + 1024 = 1078, after the two headers and the palette.
  wr.U8('B'), wr.U8('M'), wr.U32(14 + 40 + paletteBytes + imageBytes), wr.U32(0),
      wr.U32(14 + 40 + paletteBytes);
  // The 8 bits and the compression of 0 written here are the two values that CheckBitmap tests.
  wr.U32(40), wr.I32(w), wr.I32(h), wr.U16(1), wr.U16(8), wr.U32(0), wr.U32(imageBytes);
  wr.I32(2835), wr.I32(2835), wr.U32(256), wr.U32(0);
  // The palette has 256 entries whatever the picture uses, as the header states; unused ones stay
  // black.
  std::vector<std::uint16_t> palette(256, 0);
  for (const auto& [colour, i] : index) palette[i] = colour;
  // Each 5-bit channel widened so that the loader's cut gives it back exactly.
  const auto widen = [](int c5) { return static_cast<std::uint8_t>((c5 << 3) | (c5 >> 2)); };
  // Palette entries are stored as blue, green, red and a zero byte. A channel of 22 widens to 176
  // + 5 = 181, and 181 >> 3 is 22 again; 31 becomes 255.
  for (const std::uint16_t c : palette) {
    const client::TRgb5 s = client::SplitRGB555(c);
    wr.U8(widen(s.b)), wr.U8(widen(s.g)), wr.U8(widen(s.r)), wr.U8(0);
  }
  // A positive height means the bottom row comes first. The pixels need the same mask as the
  // counting loop, or at() would throw for a colour that is not in the map.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) wr.U8(index.at(picture.Pixel(x, y) & mask));
  return out;
}

}  // namespace tools::assets
