// The character window: its back picture at the places of its controls, the edge drawn left
// of it, the magic tabs, the function-key badges with the lock marks and the guild energy.
#include <string>

#include "tools/assets/DemoWorldWindowArt.h"
#include "tools/assets/DemoWorldWindowPaint.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

using client::TA2Image;
using client::TRect;
using namespace windowart;

constexpr int kWidth = 180, kHeight = 363, kLeftEdge = 12;
constexpr int kPanelLeft = 5, kPanelTop = 160, kItemRowTop = 3, kItemStep = 32, kColumns = 5, kRows = 6;
constexpr int kTabWidth = 56, kTabHeight = 18;
constexpr int kBadgeHeight = 9, kLockSize = 12;
constexpr int kGuildWidth = 60, kGuildHeight = 74;

constexpr std::uint16_t kSlotFill = MakeRGB555(3, 4, 7);

// A control's place: the frame on its border, the face inside.
void Inset(TA2Image& img, const TRect& r, std::uint16_t aFill) {
  img.FillRect(r, aFill);
  Frame(img, r, kWellDark, kWellLight);
}

void Attributes(TA2Image& img) {
  // Light, dark, good and bad character, adaptation, revival, immunity, talent: a colour
  // stripe tells them apart.
  static constexpr std::uint16_t kStripes[8] = {
      MakeRGB555(30, 28, 10), MakeRGB555(16, 8, 22),  MakeRGB555(8, 24, 8),  MakeRGB555(26, 6, 4),
      MakeRGB555(6, 22, 22),  MakeRGB555(28, 14, 20), MakeRGB555(8, 14, 30), MakeRGB555(28, 20, 6)};
  for (int i = 0; i < 8; ++i) {
    const int x = 75 + (i % 2) * 50, y = 30 + (i / 2) * 16;
    Inset(img, {x, y, x + 50, y + 14}, kWell);
    img.FillRect({x + 1, y + 1, x + 3, y + 13}, kStripes[i]);
  }
  Inset(img, {75, 94, 175, 108}, kWell);  // virtue
  // Head, arm and leg gauges, each with a mark in front.
  for (int i = 0; i < 3; ++i) {
    const int y = 112 + i * 12;
    Inset(img, {75, y, 175, y + 8}, MakeRGB555(3, 3, 5));
    TFigureCanvas c;
    const std::uint16_t skin = MakeRGB555(28, 21, 15);
    if (i == 0) c.Disc({0, 0}, 3, skin);
    if (i == 1) c.Line({-3, 2}, {3, -2}, 2, skin);
    if (i == 2) c.Line({-1, -3}, {-1, 2}, 2, skin), c.Line({-1, 2}, {2, 3}, 2, skin);
    Stamp(img, c, 70, y + 4);
  }
}

void Inventory(TA2Image& img) {
  Inset(img,
        {kPanelLeft - 2, kPanelTop - 2, kPanelLeft + kColumns * kItemStep + 2,
         kPanelTop + kItemRowTop + kRows * kItemStep + 2},
        kWell);
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kColumns; ++col) {
      const int x = kPanelLeft + col * kItemStep, y = kPanelTop + kItemRowTop + row * kItemStep;
      Inset(img, {x, y, x + kItemStep, y + kItemStep}, kSlotFill);
    }
}

TA2Image Tab(const std::string& aTitle, bool aDown) {
  TA2Image tab(kTabWidth, kTabHeight);
  tab.Clear(0);
  ButtonFace(tab, {0, 0, kTabWidth, kTabHeight}, aDown);
  // Rounded top corners.
  for (const int x : {0, kTabWidth - 1}) tab.SetPixel(x, 0, 0);
  const int w = client::ATextWidth(aTitle), h = client::ATextHeight(aTitle);
  client::ATextOut(tab, (kTabWidth - w) / 2 + (aDown ? 1 : 0), (kTabHeight - h) / 2 + (aDown ? 1 : 0),
                   aDown ? kGold : kInk, aTitle);
  return tab;
}

TA2Image Badge(int aKeySlot) {
  const std::string name = "F" + std::to_string(5 + aKeySlot);
  const int w = PixelTextWidth(name) + 4;
  TA2Image b(w, kBadgeHeight);
  b.Clear(0);
  b.FillRect({0, 0, w, kBadgeHeight}, MakeRGB555(14, 3, 2));
  Frame(b, {0, 0, w, kBadgeHeight}, kGold, kDeepGold);
  PixelText(b, 2, 2, MakeRGB555(31, 31, 31), name);
  return b;
}

// Lock 1 is a gold padlock, lock 2 a steel one with a red keyhole.
TA2Image Lock(int aKind) {
  TA2Image lock(kLockSize, kLockSize);
  lock.Clear(0);
  const std::uint16_t body = aKind == 1 ? kGold : MakeRGB555(20, 22, 25);
  const std::uint16_t hole = aKind == 1 ? MakeRGB555(6, 3, 1) : MakeRGB555(28, 4, 4);
  Frame(lock, {3, 0, 9, 6}, MakeRGB555(22, 22, 24), MakeRGB555(14, 14, 16));
  lock.FillRect({1, 5, 11, 12}, body);
  Frame(lock, {1, 5, 11, 12}, body, kWellDark);
  lock.FillRect({5, 7, 7, 10}, hole);
  return lock;
}

TA2Image GuildEnergy(int aLevel) {
  TA2Image g(kGuildWidth, kGuildHeight);
  g.Clear(0);
  g.FillRect({6, 2, 9, 72}, MakeRGB555(16, 10, 5));  // the pole
  g.FillRect({5, 1, 10, 4}, kGold);
  // The banner, with a notch cut into its lower edge.
  const TRect banner{11, 6, 53, 58};
  g.FillRect(banner, kGold);
  g.FillRect({13, 8, 51, 56}, kWell);
  const int fill = (56 - 8) * aLevel / 10;
  const std::uint16_t colour = MakeRGB555(8 + 2 * aLevel, 22 - aLevel, 4);
  g.FillRect({13, 56 - fill, 51, 56}, colour);
  TFigureCanvas c;
  c.Triangle({-12, 1}, {12, 1}, {0, -9}, 1);
  const TA2Image notch = c.Take();
  for (int y = 0; y < notch.Height(); ++y)
    for (int x = 0; x < notch.Width(); ++x)
      if (notch.Pixel(x, y)) g.SetPixel(32 + notch.Px + x, 58 + notch.Py + y, 0);
  // A pip for each level.
  for (int i = 0; i < 10; ++i)
    g.FillRect({12 + 4 * i, 64, 15 + 4 * i, 68}, i < aLevel ? colour : MakeRGB555(5, 5, 7));
  return g;
}

}  // namespace

TA2Image DrawAttribPicture() {
  TA2Image img(kWidth, kHeight);
  img.Clear(kBase);
  Panel(img, {0, 0, kWidth, kHeight});
  Inset(img, {5, 5, 175, 19}, kWell);    // the title and status caption
  Inset(img, {10, 30, 66, 102}, kWell);  // the character picture
  Attributes(img);
  Inventory(img);
  return img;
}

TA2Image DrawAttribLeftPicture() {
  TA2Image edge(kLeftEdge, kHeight);
  edge.Clear(kBase);
  Frame(edge, {0, 0, kLeftEdge, kHeight}, kGold, kDeepGold);
  Frame(edge, {2, 2, kLeftEdge - 2, kHeight - 2}, kDeepGold, kGold);
  for (int y = 20; y < kHeight - 10; y += 40) edge.FillRect({5, y, 7, y + 2}, kGold);
  return edge;
}

std::vector<TA2Image> DrawAttribTabPictures() {
  std::vector<TA2Image> out;
  for (const char* title : {"武功", "基本武功", "上層武功"})
    for (const bool down : {false, true}) out.push_back(Tab(Utf8ToBig5(title, 0), down));
  return out;
}

std::vector<TA2Image> DrawFunctionBadges() {
  std::vector<TA2Image> out;
  for (int i = 0; i < 26; ++i) out.emplace_back(4, 4);
  for (int n = 0; n < 8; ++n) out[10 + n] = Badge(n);
  out[24] = Lock(1);
  out[25] = Lock(2);
  return out;
}

std::vector<TA2Image> DrawGuildEnergyPictures() {
  std::vector<TA2Image> out;
  for (int level = 0; level <= 10; ++level) out.push_back(GuildEnergy(level));
  return out;
}

}  // namespace tools::assets
