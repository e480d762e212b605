// The bottom bar: its back picture, the crest above it and its buttons' pictures. Every place
// below is a control of the bar (left, top, width, height inside the bar).
#include <array>
#include <cmath>
#include <string>

#include "tools/assets/DemoWorldWindowArt.h"
#include "tools/assets/DemoWorldWindowPaint.h"

namespace tools::assets {
namespace {

using client::TA2Image;
using client::TRect;
using namespace windowart;

constexpr int kBarWidth = 638, kBarHeight = 118, kCrestHeight = 33;
constexpr std::array<int, 8> kSlotX = {167, 194, 221, 248, 352, 379, 406, 433};
constexpr int kSlotSize = 24;

struct TPlace {
  int left, top, width, height;
  TRect Rect() const { return {left, top, left + width, top + height}; }
};

constexpr TPlace kChatBox{154, 29, 330, 56}, kChatLine{156, 93, 285, 15}, kPosition{50, 96, 40, 15};
constexpr TPlace kMagicsInUse{15, 35, 80, 48};
constexpr std::array<TPlace, 2> kLevelGauges = {{{36, 10, 50, 3}, {36, 15, 50, 3}}};
// Energy, inner power, outer power, magic, life.
constexpr std::array<TPlace, 5> kPowerGauges = {
    {{570, 20, 58, 5}, {568, 34, 58, 5}, {568, 48, 58, 5}, {571, 61, 59, 6}, {574, 75, 59, 6}}};
constexpr TPlace kSelMagic{101, 88, 48, 29}, kWAttrib{448, 88, 52, 29}, kAssist{458, -2, 27, 27};
constexpr int kSpeedLeft = 499, kSpeedTop = 93, kSpeedWidth = 23, kSpeedHeight = 21, kSpeedCount = 6;
// The energy indicator's place, centred on the bar's top edge.
constexpr int kEnergyX = 314, kEnergyRadius = 21;

constexpr std::uint16_t kGaugeTrack = MakeRGB555(3, 3, 5);
constexpr std::uint16_t kSlotFill = MakeRGB555(3, 4, 7);

// Icons on the figure board, anchored at their centre.
void SpeakerIcon(TFigureCanvas& c) {
  c.Triangle({-7, -2}, {-7, 2}, {-1, 0}, kInk), c.Triangle({-1, -6}, {-1, 6}, {-5, 0}, kInk);
  c.Line({2, -4}, {4, -6}, 1.5, kGold), c.Line({3, 0}, {6, 0}, 1.5, kGold),
      c.Line({2, 4}, {4, 6}, 1.5, kGold);
}

void FigureIcon(TFigureCanvas& c) {
  c.Disc({0, -6}, 3.5, kInk);
  c.Triangle({-6, 8}, {6, 8}, {0, -2}, kInk);
  c.Line({-7, 2}, {7, 2}, 2, kGold);
}

void GearIcon(TFigureCanvas& c) {
  for (int i = 0; i < 8; ++i) {
    const double a = i * 3.14159265 / 4;
    c.Line({0, 0}, {7 * std::cos(a), 7 * std::sin(a)}, 3, kGold);
  }
  c.Disc({0, 0}, 5, kGold), c.Disc({0, 0}, 2.5, MakeRGB555(9, 7, 3));
}

// Items, magics, palm techniques, supreme arts, skills, leaving the game.
void SpeedIcon(TFigureCanvas& c, int aButton) {
  const std::uint16_t red = MakeRGB555(26, 6, 4), blue = MakeRGB555(8, 16, 30);
  switch (aButton) {
    case 0:  // a bag
      c.Disc({0, 2}, 5, MakeRGB555(20, 13, 6)), c.Line({-2, -4}, {2, -4}, 2, MakeRGB555(14, 9, 4));
      c.Line({-3, 0}, {3, 0}, 1, kGold);
      break;
    case 1:  // a blade
      c.Line({-5, 5}, {5, -5}, 2, MakeRGB555(26, 28, 30)), c.Line({-5, 1}, {-1, 5}, 2, kGold);
      break;
    case 2:  // an open palm
      c.Ellipse({0, 2}, 4, 4, MakeRGB555(28, 21, 15));
      for (int f = -1; f <= 2; ++f) c.Line({f * 2.0 - 1, 0}, {f * 2.0 - 1, -6}, 1.5, MakeRGB555(28, 21, 15));
      break;
    case 3:  // a star
      c.Triangle({0, -7}, {-6, 4}, {6, 4}, MakeRGB555(30, 26, 8));
      c.Triangle({0, 7}, {-6, -3}, {6, -3}, MakeRGB555(30, 26, 8));
      break;
    case 4:  // a hammer
      c.Line({-4, 5}, {2, -1}, 2, MakeRGB555(18, 11, 5)), c.Line({0, -5}, {5, 0}, 4, blue);
      break;
    default:  // a cross: leave
      c.Line({-4, -4}, {4, 4}, 2.5, red), c.Line({-4, 4}, {4, -4}, 2.5, red);
      break;
  }
}

TA2Image Button(int aWidth, int aHeight, bool aDown, void (*aIcon)(TFigureCanvas&)) {
  TA2Image b(aWidth, aHeight);
  b.Clear(0);
  ButtonFace(b, {0, 0, aWidth, aHeight}, aDown);
  TFigureCanvas c;
  aIcon(c);
  Stamp(b, c, aWidth / 2 + (aDown ? 1 : 0), aHeight / 2 + (aDown ? 1 : 0));
  return b;
}

// The assist button is round: its corners stay transparent.
TA2Image AssistButton(bool aDown) {
  TA2Image b(kAssist.width, kAssist.height);
  b.Clear(0);
  TFigureCanvas c;
  const double r = kAssist.width / 2.0;
  c.Disc({0, 0}, r, aDown ? kGold : kDeepGold);
  c.Disc({aDown ? 0.5 : -0.5, aDown ? 0.5 : -0.5}, r - 1.5, aDown ? kDeepGold : kGold);
  c.Disc({0, 0}, r - 3, aDown ? MakeRGB555(7, 5, 2) : MakeRGB555(12, 9, 4));
  Stamp(b, c, kAssist.width / 2, kAssist.height / 2);
  GearIcon(c);
  Stamp(b, c, kAssist.width / 2 + (aDown ? 1 : 0), kAssist.height / 2 + (aDown ? 1 : 0));
  return b;
}

TA2Image SpeedButton(int aButton, bool aDown) {
  TA2Image b(kSpeedWidth, kSpeedHeight);
  b.Clear(0);
  ButtonFace(b, {0, 0, kSpeedWidth, kSpeedHeight}, aDown);
  TFigureCanvas c;
  SpeedIcon(c, aButton);
  Stamp(b, c, kSpeedWidth / 2 + (aDown ? 1 : 0), kSpeedHeight / 2 + (aDown ? 1 : 0));
  return b;
}

void DrawAt(TA2Image& aImage, const TA2Image& aPicture, int x, int y) {
  aImage.DrawImage(&aPicture, x, y, true);
}

// The small marks in front of the five power gauges.
void GaugeMark(TA2Image& aImage, int aGauge, int x, int y) {
  TFigureCanvas c;
  switch (aGauge) {
    case 0:  // energy: a grey sun
      c.Disc({0, 0}, 3, MakeRGB555(24, 24, 24));
      for (int i = 0; i < 4; ++i) c.Dot(i < 2 ? (i ? 4 : -4) : 0, i < 2 ? 0 : (i == 2 ? 4 : -4), kInk);
      break;
    case 1:  // inner power: a blue ring
      c.Disc({0, 0}, 3.5, MakeRGB555(8, 14, 28)), c.Disc({0, 0}, 1.5, MakeRGB555(2, 3, 8));
      break;
    case 2:  // outer power: an orange fist
      c.Disc({0, 0}, 3.5, MakeRGB555(28, 14, 4)), c.Line({-2, -1}, {2, -1}, 1, MakeRGB555(12, 5, 1));
      break;
    case 3:  // magic: a drop
      c.Disc({0, 1}, 3, MakeRGB555(6, 10, 30)),
          c.Triangle({-2.5, 0}, {2.5, 0}, {0, -5}, MakeRGB555(6, 10, 30));
      break;
    default:  // life: a heart
      c.Disc({-1.5, -1}, 2, MakeRGB555(28, 4, 4)), c.Disc({1.5, -1}, 2, MakeRGB555(28, 4, 4));
      c.Triangle({-3.5, -0.5}, {3.5, -0.5}, {0, 4}, MakeRGB555(28, 4, 4));
      break;
  }
  Stamp(aImage, c, x, y);
}

void LeftSection(TA2Image& bar) {
  // The level of the first magic in use: a star, then its two gauges.
  TFigureCanvas c;
  c.Triangle({0, -6}, {-5, 3}, {5, 3}, kGold), c.Triangle({0, 6}, {-5, -3}, {5, -3}, kGold);
  Stamp(bar, c, 24, 13);
  for (const TPlace& g : kLevelGauges) Well(bar, g.Rect(), kGaugeTrack);
  // Four rows of magic names.
  Well(bar,
       {kMagicsInUse.left - 3, kMagicsInUse.top - 2, kMagicsInUse.left + kMagicsInUse.width + 2,
        kMagicsInUse.top + kMagicsInUse.height + 2},
       kWell);
  for (int row = 1; row < 4; ++row)
    bar.FillRect({kMagicsInUse.left, kMagicsInUse.top + 12 * row - 1, kMagicsInUse.left + kMagicsInUse.width,
                  kMagicsInUse.top + 12 * row},
                 MakeRGB555(5, 5, 8));
  // An emblem beside them, and the position with a map pin in front.
  c.Disc({0, 0}, 17, kDeepGold), c.Disc({0, 0}, 15, kGold), c.Disc({0, 0}, 13, kBase);
  c.Triangle({0, -10}, {-6, 0}, {6, 0}, kGold), c.Triangle({0, 10}, {-6, 0}, {6, 0}, kDeepGold);
  Stamp(bar, c, 124, 55);
  Well(bar, kPosition.Rect(), kWell);
  c.Disc({0, -2}, 3.5, MakeRGB555(28, 6, 4)), c.Triangle({-3, -1}, {3, -1}, {0, 5}, MakeRGB555(28, 6, 4));
  c.Dot(0, -2, kInk);
  Stamp(bar, c, 41, 102);
}

void MiddleSection(TA2Image& bar) {
  // The energy indicator's socket, cut into the top edge.
  TFigureCanvas c;
  c.Disc({0, 0}, kEnergyRadius + 2, kDeepGold), c.Disc({0, 0}, kEnergyRadius, kGold);
  c.Disc({0, 0}, kEnergyRadius - 2, kWell);
  Stamp(bar, c, kEnergyX, 0);
  for (int i = 0; i < 8; ++i) {
    Well(bar, {kSlotX[i], 0, kSlotX[i] + kSlotSize, kSlotSize}, kSlotFill);
    PixelText(bar, kSlotX[i] + 2, 2, kDimInk, std::to_string(i + 1));
  }
  Well(bar, kChatBox.Rect(), kWell);
  Well(bar, kChatLine.Rect(), MakeRGB555(1, 1, 3));
}

void RightSection(TA2Image& bar) {
  for (std::size_t i = 0; i < kPowerGauges.size(); ++i) {
    const TPlace& g = kPowerGauges[i];
    Well(bar, g.Rect(), kGaugeTrack);
    GaugeMark(bar, static_cast<int>(i), g.left - 8, g.top + g.height / 2);
  }
  // A crest between the chat box and the gauges.
  TFigureCanvas c;
  c.Triangle({-14, -16}, {14, -16}, {0, 18}, kDeepGold), c.Triangle({-12, -14}, {12, -14}, {0, 15}, kGold);
  c.Triangle({-9, -12}, {9, -12}, {0, 10}, MakeRGB555(8, 10, 20));
  c.Line({0, -9}, {0, 5}, 2, kGold), c.Line({-5, -5}, {5, -5}, 2, kGold);
  Stamp(bar, c, 523, 50);
  // The tray of the six window buttons.
  Well(bar, {kSpeedLeft, kSpeedTop, kSpeedLeft + kSpeedCount * kSpeedWidth, kSpeedTop + kSpeedHeight}, kWell);
}

}  // namespace

TA2Image DrawBottomBarPicture() {
  TA2Image bar(kBarWidth, kBarHeight);
  bar.Clear(kBase);
  Panel(bar, {0, 0, kBarWidth, kBarHeight});
  // Dividers between the left part, the chat and the gauges.
  for (const int x : {150, 490}) {
    bar.FillRect({x, 26, x + 1, 86}, kDeepGold);
    bar.FillRect({x + 1, 26, x + 2, 86}, kBaseLight);
  }
  LeftSection(bar);
  MiddleSection(bar);
  RightSection(bar);
  const std::vector<TA2Image> buttons = DrawBottomButtonPictures();
  DrawAt(bar, buttons[0], kSelMagic.left, kSelMagic.top);
  DrawAt(bar, buttons[2], kWAttrib.left, kWAttrib.top);
  DrawAt(bar, buttons[4], kAssist.left, kAssist.top);
  for (int i = 0; i < kSpeedCount; ++i)
    DrawAt(bar, buttons[6 + 2 * i], kSpeedLeft + i * kSpeedWidth, kSpeedTop);
  return bar;
}

TA2Image DrawUpBottomPicture() {
  TA2Image crest(kBarWidth, kCrestHeight);
  crest.Clear(0);
  // The socket's upper half: the bar's top edge is row 33 of this picture.
  TFigureCanvas c;
  c.Disc({0, 0}, kEnergyRadius + 2, kDeepGold), c.Disc({0, 0}, kEnergyRadius, kGold);
  c.Disc({0, 0}, kEnergyRadius - 2, kWell);
  Stamp(crest, c, kEnergyX, kCrestHeight);
  // Shoulders on both ends of the bar, each drawn on the board around its own corner.
  for (const bool right : {false, true}) {
    const double dir = right ? -1 : 1;
    c.Triangle({0, 0}, {0, -14}, {dir * 20, -14}, kBase);
    c.Triangle({0, 0}, {dir * 20, -14}, {dir * 56, 0}, kBase);
    c.Line({0, -14}, {dir * 20, -14}, 1.5, kGold), c.Line({dir * 20, -14}, {dir * 56, 0}, 1.5, kGold);
    c.Line({dir * 3, -10}, {dir * 18, -10}, 1, kDeepGold);
    Stamp(crest, c, right ? kBarWidth - 1 : 0, kCrestHeight);
  }
  DrawAt(crest, AssistButton(false), kAssist.left, kCrestHeight + kAssist.top);
  return crest;
}

std::vector<TA2Image> DrawBottomButtonPictures() {
  std::vector<TA2Image> out;
  for (const bool down : {false, true})
    out.push_back(Button(kSelMagic.width, kSelMagic.height, down, SpeakerIcon));
  for (const bool down : {false, true})
    out.push_back(Button(kWAttrib.width, kWAttrib.height, down, FigureIcon));
  for (const bool down : {false, true}) out.push_back(AssistButton(down));
  for (int i = 0; i < kSpeedCount; ++i)
    for (const bool down : {false, true}) out.push_back(SpeedButton(i, down));
  return out;
}

}  // namespace tools::assets
