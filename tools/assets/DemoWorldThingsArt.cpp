/*
 * Paints numbered sets of small sprites from lines, discs, ellipses and triangles, with
 * coordinates measured from the anchor at (0, 0) and y growing downwards. Each public function
 * loops over its picture numbers and paints back to front on one canvas, then collects the result
 * with Take. The next turn paints without clearing anything, so the loops depend on Take leaving
 * an empty board. Items, chests and gates also carry their number as a row of binary dots.
 */
#include "tools/assets/DemoWorldThingsArt.h"

#include <cmath>

#include "tools/assets/DemoWorldFigureLayout.h"
#include "tools/assets/FigureCanvas.h"

namespace tools::assets {
namespace {

using client::MakeRGB555;

constexpr std::uint16_t kTints[10] = {MakeRGB555(28, 8, 6),   MakeRGB555(8, 14, 28), MakeRGB555(26, 24, 6),
                                      MakeRGB555(20, 8, 26),  MakeRGB555(28, 16, 4), MakeRGB555(6, 24, 26),
                                      MakeRGB555(24, 24, 26), MakeRGB555(14, 9, 4),  MakeRGB555(28, 12, 20),
                                      MakeRGB555(10, 22, 10)};

// Writes the low bits of index with the high bit on the left, two pixels apart. With 7 bits the
// dots stand at x = -7 to 5, and index 5 (0000101) lights x = 1 and x = 5. Zero bits get a dark
// dot rather than none, so the row keeps its full length. Higher bits are dropped: with 7 bits,
// 128 looks like 0.
void IndexDots(TFigureCanvas& c, int index, int y, int bits) {
  for (int b = 0; b < bits; ++b)
    c.Dot(-bits + 2 * b, y, (index >> (bits - 1 - b)) & 1 ? MakeRGB555(30, 30, 30) : MakeRGB555(6, 6, 6));
}

// Later shapes cover earlier ones, so the order inside each case matters: outlines come first,
// fillings next, trim last.
void Item(TFigureCanvas& c, int kind, std::uint16_t tint) {
  const std::uint16_t edge = MakeRGB555(4, 4, 4), green = MakeRGB555(0, 22, 0), gold = MakeRGB555(28, 22, 3);
  switch (kind) {
    case 0:  // sword
      c.Line({-9, 9}, {8, -10}, 3, MakeRGB555(25, 27, 30));
      c.Line({-8, 3}, {-3, 8}, 2, gold);
      c.Line({-12, 12}, {-8, 8}, 3, tint);
      break;
    case 1:  // shield
      c.Ellipse({0, 0}, 10, 12, edge);
      c.Ellipse({0, 0}, 9, 11, tint);
      c.Line({0, -9}, {0, 9}, 2, gold), c.Line({-7, -2}, {7, -2}, 2, gold);
      break;
    case 2:  // potion
      c.Disc({0, 3}, 8, edge), c.Disc({0, 3}, 7, green);
      c.Line({0, -9}, {0, -4}, 4, MakeRGB555(22, 24, 26)), c.Line({-2, -10}, {2, -10}, 2, tint);
      break;
    case 3:  // coins
      // Four coins stacked upwards from y = 6 to y = -3 in steps of 3, swaying between x = -4 and
      // x = -1 and alternating tint and gold.
      for (int i = 0; i < 4; ++i) c.Ellipse({-4.0 + 3 * (i % 2), 6.0 - 3 * i}, 6, 2.5, i % 2 ? gold : tint);
      break;
    case 4:  // gem
      c.Triangle({-9, -2}, {9, -2}, {0, 11}, green), c.Triangle({-9, -2}, {9, -2}, {0, -9}, tint);
      break;
    case 5:  // scroll
      c.Line({-8, -6}, {8, 6}, 9, MakeRGB555(28, 26, 20));
      c.Disc({-8, -6}, 3.5, tint), c.Disc({8, 6}, 3.5, tint);
      break;
    case 6:  // ring
      // The inner disc is painted in 0, the transparent value, which cuts the hole out of the gold
      // disc. The stone has to follow it.
      c.Disc({0, 2}, 8, gold), c.Disc({0, 2}, 5, 0), c.Disc({0, -6}, 3, tint);
      break;
    default:  // helmet
      c.Ellipse({0, 0}, 11, 9, tint), c.Line({-11, 3}, {11, 3}, 3, edge), c.Line({0, -9}, {0, -13}, 2, gold);
      break;
  }
}

}  // namespace

std::vector<client::TA2Image> DrawItemPictures(int aCount) {
  std::vector<client::TA2Image> out;
  TFigureCanvas c;
  for (int i = 0; i < aCount; ++i) {
    // The kind changes with each picture and the tint after each full round of eight: picture 20
    // is kind 4 in tint 2. From 80 on the drawings repeat and only the dots differ.
    Item(c, i % 8, kTints[(i / 8) % 10]);
    IndexDots(c, i, 15, 7);
    out.push_back(c.Take());
  }
  return out;
}

std::vector<client::TA2Image> DrawChestPictures(int aFrames) {
  std::vector<client::TA2Image> out;
  TFigureCanvas c;
  const std::uint16_t wood = MakeRGB555(17, 10, 4), band = MakeRGB555(26, 21, 5), inside = MakeRGB555(6, 3, 1);
  const auto box = [&](double top, double bottom, std::uint16_t col) {
    c.Triangle({-13, top}, {13, top}, {13, bottom}, col), c.Triangle({-13, top}, {-13, bottom}, {13, bottom}, col);
  };
  for (int f = 0; f < aFrames; ++f) {
    // The angle is in radians and runs from 0 to 1.9, a little past upright (about 1.57), so the
    // lid sinks slightly again at the end. With four frames the sines are about 0, 0.59, 0.95 and
    // 0.95. A single frame stays shut, which also avoids dividing by zero.
    const double a = aFrames > 1 ? 1.9 * f / (aFrames - 1) : 0;  // lid angle
    c.Ellipse({0, 8}, 16, 4, 31);
    box(-6, 7, wood);
    c.Line({-13, 0}, {13, 0}, 2, band);
    // The lid turns back about its rear edge: it rises and shows its underside, and the
    // opening between shows the gold inside.
    const double lidTop = -10 - 11 * std::sin(a), lidHeight = 4 + 3 * std::sin(a);
    // The lid's lower edge lies at -6 - 8 * sin(a), so the gap above the box is 8 * sin(a) high.
    // At frame 0 it is zero and the lid rests on the box top at -6.
    if (f > 0) {
      box(lidTop + lidHeight, -6, inside);
      c.Ellipse({0, -6}, 10, 1 + 2 * std::sin(a), MakeRGB555(31, 28, 8));
    }
    box(lidTop, lidTop + lidHeight, f > 0 ? MakeRGB555(12, 7, 3) : wood);
    c.Line({-13, lidTop + lidHeight - 1}, {13, lidTop + lidHeight - 1}, 2, band);
    IndexDots(c, f, 14, 4);
    out.push_back(c.Take());
  }
  return out;
}

std::vector<client::TA2Image> DrawGatePictures(int aFrames) {
  std::vector<client::TA2Image> out;
  TFigureCanvas c;
  const std::uint16_t stone = MakeRGB555(15, 15, 16), iron = MakeRGB555(8, 8, 10);
  for (int f = 0; f < aFrames; ++f) {
    // The lift runs from 0 to 34 in even steps, 8.5 each with five frames; a single frame is the
    // closed gate.
    const double up = aFrames > 1 ? 34.0 * f / (aFrames - 1) : 0;
    c.Line({-17, 10}, {-17, -40}, 7, stone), c.Line({17, 10}, {17, -40}, 7, stone);
    c.Line({-20, -42}, {20, -42}, 6, stone);
    // Only the lower ends move, from y = 8 to y = -26, while the tops stay at -38 under the
    // lintel, so the bars seem to slide up into it.
    for (int b = -2; b <= 2; ++b) c.Line({b * 5.0, -38}, {b * 5.0, 8 - up}, 2, iron);
    // The upper crossbar rises at half speed, from -16 to -33. At full speed it would end at -50,
    // above the bars and the lintel; this way it stops just above the lower one, which ends at
    // -32.
    c.Line({-13, 2 - up}, {13, 2 - up}, 2, iron),
        c.Line({-13, -16 - up * 0.5}, {13, -16 - up * 0.5}, 2, iron);
    IndexDots(c, f, 16, 4);
    out.push_back(c.Take());
  }
  return out;
}

std::vector<client::TA2Image> DrawSpellPictures(int aPerDirection, int aHue) {
  const std::uint16_t core[3] = {MakeRGB555(31, 30, 20), MakeRGB555(26, 30, 31), MakeRGB555(24, 31, 20)};
  const std::uint16_t halo[3] = {MakeRGB555(31, 14, 2), MakeRGB555(8, 18, 31), MakeRGB555(8, 26, 6)};
  std::vector<client::TA2Image> out;
  TFigureCanvas c;
  for (int d = 0; d < 8; ++d) {
    const TStep s = StepOf(d);
    const double len = std::hypot(s.dx, s.dy);
    // Scaling the step to length 1 gives diagonal flights the same tail and head as straight ones:
    // a step of (1, 1) becomes about (0.71, 0.71).
    const TPt dir{s.dx / len, s.dy / len};
    for (int f = 0; f < aPerDirection; ++f) {
      // The flicker factor stays between 0.75 and 1.25. Frame 0 gives 1 and frame 1 about 1.22,
      // which widens the tail from 5 to about 6.1, while the tail also grows one pixel longer per
      // frame.
      const double flick = 1 + 0.25 * std::sin(f * 2.1);
      c.Line({0, 0}, dir * (-10.0 - f), 5 * flick, halo[aHue % 3]);
      c.Disc({0, 0}, 6 * flick, halo[aHue % 3]);
      c.Disc(dir * 1.5, 3 * flick, core[aHue % 3]);
      // A spark ahead of the head, shifted one pixel left on odd frames. aHue picks the colours
      // modulo 3 and must not be negative.
      c.Dot(static_cast<int>(std::lround(dir.x * 8)) - f % 2, static_cast<int>(std::lround(dir.y * 8)),
            core[aHue % 3]);
      out.push_back(c.Take());
    }
  }
  return out;
}

std::vector<client::TA2Image> DrawSpellIcons(int aCount) {
  std::vector<client::TA2Image> out;
  TFigureCanvas c;
  for (int i = 0; i < aCount; ++i) {
    // Two triangles make up the dark square behind the icon.
    c.Triangle({-12, -12}, {11, -12}, {11, 11}, MakeRGB555(4, 4, 8));
    c.Triangle({-12, -12}, {-12, 11}, {11, 11}, MakeRGB555(4, 4, 8));
    // Outer radii cycle through 5 to 8 and inner ones through 2 to 4, so the tint always shows as
    // a ring around the bright core. With ten tints the combination repeats only after 60 icons.
    c.Disc({0, 0}, 5 + i % 4, kTints[i % 10]);
    c.Disc({0, 0}, 2 + i % 3, MakeRGB555(31, 31, 28));
    out.push_back(c.Take());
  }
  return out;
}

}  // namespace tools::assets
