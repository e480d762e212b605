// The equipment pictures of "item.nvz" and the view library's window pictures.
#include <stdexcept>

#include "tools/assets/DemoWorldWindowArt.h"
#include "tools/assets/DemoWorldWindowPaint.h"

namespace tools::assets {
namespace {

using client::TA2Image;
using client::TRect;
using namespace windowart;

// Pure green shades take the dye of the item's colour index.
constexpr std::uint16_t kCloth = MakeRGB555(0, 20, 0), kClothShade = MakeRGB555(0, 12, 0);
// Leather and buckle colours mix in red and blue, which keeps them apart from the pure green that
// takes the dye.
constexpr std::uint16_t kLeather = MakeRGB555(16, 9, 4), kLeatherShade = MakeRGB555(10, 5, 2);
constexpr std::uint16_t kBuckle = MakeRGB555(28, 22, 3);

// The picture number in seven dots under the picture, as every other item carries it.
void IndexDots(TFigureCanvas& c, int aIndex) {
  // Picture 20 is 0010100 in seven bits and lights the dots at x = -3 and x = 1.
  for (int b = 0; b < 7; ++b)
    c.Dot(-7 + 2 * b, 15, (aIndex >> (6 - b)) & 1 ? MakeRGB555(30, 30, 30) : MakeRGB555(6, 6, 6));
}

// The brim goes down first so that the crown overlaps its middle; the band and the knob then lie
// on top.
void Hat(TFigureCanvas& c) {
  c.Ellipse({0, 5}, 13, 4, kClothShade);
  c.Ellipse({0, -1}, 8, 8, kCloth);
  c.Line({-8, 3}, {8, 3}, 2, kLeather);
  c.Disc({0, -9}, 2, kBuckle);
}

void Shirt(TFigureCanvas& c) {
  c.Line({-6, -8}, {-12, 2}, 5, kCloth), c.Line({6, -8}, {12, 2}, 5, kCloth);  // sleeves
  // Two triangles form the body rectangle. It is painted after the sleeves and covers their
  // shoulder ends.
  c.Triangle({-7, -9}, {7, -9}, {7, 11}, kCloth), c.Triangle({-7, -9}, {-7, 11}, {7, 11}, kCloth);
  c.Triangle({-3, -9}, {3, -9}, {0, -4}, kClothShade);  // the collar
  for (int y = -2; y <= 8; y += 5) c.Dot(0, y, kBuckle);
}

void Boots(TFigureCanvas& c) {
  for (const double x : {-5.0, 5.0}) {
    c.Line({x, -10}, {x, 5}, 6, kLeather);
    // The foot is shifted to the right for both boots, so the pair points the same way instead of
    // being mirrored.
    c.Ellipse({x + 2.5, 7}, 5.5, 3, kLeatherShade);
    c.Line({x - 2.5, -10}, {x + 2.5, -10}, 3, kCloth);  // the cuff
  }
}

void Gloves(TFigureCanvas& c) {
  for (const double x : {-6.0, 6.0}) {
    c.Ellipse({x, 1}, 4.5, 5.5, kLeather);
    for (int f = -1; f <= 1; ++f) c.Line({x + 2.5 * f, -2}, {x + 2.5 * f, -9}, 2, kLeather);
    // The sign test mirrors the thumb: the left glove's starts at x = -1.5 and leans right, the
    // right glove's starts at 1.5 and leans left, so the two face each other.
    c.Line({x + (x < 0 ? 4.5 : -4.5), 1}, {x + (x < 0 ? 6.5 : -6.5), -4}, 2, kLeatherShade);  // thumb
    c.Line({x - 4, 7}, {x + 4, 7}, 3, kCloth);
  }
}

void Belt(TFigureCanvas& c) {
  c.Line({-13, 2}, {13, -2}, 5, kLeather);
  c.Line({-13, 2}, {13, -2}, 1, kLeatherShade);
  // The smaller leather disc over the gold one leaves a ring two pixels wide, and the short line
  // is its prong.
  c.Disc({0, 0}, 5, kBuckle), c.Disc({0, 0}, 3, kLeather), c.Line({0, 0}, {4, 0}, 1, kBuckle);
  c.Line({8, -1}, {11, 6}, 4, kCloth);  // the tassel
}

TA2Image Scroll(bool aUp, bool aPressed) {
  TA2Image b(16, 16);
  ButtonFace(b, {0, 0, 16, 16}, aPressed);
  TFigureCanvas c;
  // y grows downwards, so s = -1 puts the tip at y = -3 and the arrow points up; s = 1 turns it
  // over.
  const double s = aUp ? -1 : 1;
  c.Triangle({-4, -2 * s}, {4, -2 * s}, {0, 3 * s}, kGold);
  // A pressed button shifts its arrow one pixel right and down, from (8, 8) to (9, 9), to follow
  // the sunken face.
  Stamp(b, c, 8 + (aPressed ? 1 : 0), 8 + (aPressed ? 1 : 0));
  return b;
}

TA2Image Thumb(bool aPressed) {
  TA2Image t(16, 24);
  ButtonFace(t, {0, 0, 16, 24}, aPressed);
  for (const int y : {9, 12, 15}) t.FillRect({4, y, 12, y + 1}, aPressed ? kGold : kDeepGold);
  return t;
}

TA2Image Track() {
  TA2Image t(16, 16);
  t.Clear(MakeRGB555(3, 3, 5));
  t.FillRect({7, 0, 9, 16}, MakeRGB555(5, 5, 8));
  return t;
}

TA2Image ListBack(int aWidth, int aHeight) {
  TA2Image b(aWidth, aHeight);
  b.Clear(MakeRGB555(2, 2, 4));
  // Dark above and left, light below and right makes the list look sunken; swapping the two would
  // raise it.
  Frame(b, {0, 0, aWidth, aHeight}, kWellDark, kWellLight);
  return b;
}

// The history window's frame: a gold-trimmed bar on each side.
TA2Image FrameBar(int aWidth, int aHeight, bool aTitle) {
  TA2Image f(aWidth, aHeight);
  f.Clear(kBase);
  Frame(f, {0, 0, aWidth, aHeight}, kGold, kDeepGold);
  // Set in by two pixels, the second frame leaves a one-pixel line of the base colour between the
  // two, and its swapped colours turn the rim into a ridge.
  Frame(f, {2, 2, aWidth - 2, aHeight - 2}, kDeepGold, kGold);
  // An 80-pixel rule centred on the bar, x 190 to 269 for a width of 460. The bar must be at least
  // 80 wide to hold it.
  if (aTitle) f.FillRect({aWidth / 2 - 40, 6, aWidth / 2 + 40, 8}, kGold);
  return f;
}

}  // namespace

void PutEquipmentPictures(std::vector<TA2Image>& aItems) {
  // Checked before anything is drawn, so a list that is too short is left unchanged. The highest
  // number written is 24, hence at least 25 entries.
  if (aItems.size() <= static_cast<std::size_t>(kBeltPicture))
    throw std::logic_error("the item library is too short for the equipment pictures");
  // The order must match the consecutive picture numbers from kHatPicture to kBeltPicture, because
  // entry i is stored at kHatPicture + i.
  void (*const draw[])(TFigureCanvas&) = {Hat, Shirt, Boots, Gloves, Belt};
  TFigureCanvas c;
  for (int i = 0; i < 5; ++i) {
    draw[i](c);
    IndexDots(c, kHatPicture + i);
    aItems[kHatPicture + i] = c.Take();
  }
}

std::vector<TA2Image> DrawViewPictures() {
  std::vector<TA2Image> out;
  // Filling all 24 places first keeps the picture numbers fixed; 10 to 12 are not replaced below
  // and stay 4 x 4.
  for (int i = 0; i < 24; ++i) out.emplace_back(4, 4);
  out[0] = ListBack(364, 140);
  out[1] = ListBack(240, 108);
  out[2] = Track();
  out[3] = Track();
  // The order of states differs by control: thumbs come released then pressed, arrows pressed then
  // released.
  out[4] = Thumb(false), out[5] = Thumb(true);
  out[6] = Scroll(true, true), out[7] = Scroll(true, false);
  out[8] = Scroll(false, true), out[9] = Scroll(false, false);
  out[13] = FrameBar(460, 20, true);
  out[14] = FrameBar(16, 320, false);
  out[15] = FrameBar(16, 320, false);
  out[16] = FrameBar(460, 23, false);
  out[17] = ListBack(436, 320);
  // This scroll bar lists the down arrow before the up arrow, the reverse of 6 to 9.
  out[18] = Scroll(false, true), out[19] = Scroll(false, false);
  out[20] = Scroll(true, true), out[21] = Scroll(true, false);
  out[22] = Thumb(false), out[23] = Thumb(true);
  return out;
}

}  // namespace tools::assets
