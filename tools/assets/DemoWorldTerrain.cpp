// Pictures of the demo world's ground, objects, roofs and weather, drawn by code.
#include <algorithm>
#include <cmath>

#include "platform/ByteIo.h"
#include "tools/assets/DemoWorldMap.h"

namespace tools::assets {

namespace {

using client::MakeRGB555;

// A picture in memory, stored row by row, where 0 marks a pixel nothing has been drawn on. Set
// clips to the edges, so shapes may run over them; Get does not, so its caller must check the
// range first.
struct TCanvas {
  int w, h;
  std::vector<std::uint16_t> px;
  TCanvas(int aW, int aH) : w(aW), h(aH), px(static_cast<std::size_t>(aW) * aH, 0) {}
  void Set(int x, int y, std::uint16_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<std::size_t>(y) * w + x] = c;
  }
  std::uint16_t Get(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
  // The right and lower bounds are exclusive, unlike those of Blob and Shadow, which include both
  // ends.
  void Rect(int x0, int y0, int x1, int y1, std::uint16_t c) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) Set(x, y, c);
  }
  // Filled ellipse; aShade darkens towards the lower right for some depth.
  void Blob(int cx, int cy, int rx, int ry, int r, int g, int b, bool aShade = true) {
    for (int y = cy - ry; y <= cy + ry; ++y)
      for (int x = cx - rx; x <= cx + rx; ++x) {
        const double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
        const double d = dx * dx + dy * dy;
        if (d > 1.0) continue;
        // Adding 2 keeps the sum positive, so the cast rounds one way across the whole shape. The
        // upper left edge gives -3 and gets lighter, the centre gives 0, and the lower right edge
        // gives 2 and gets darker.
        const int k = aShade ? static_cast<int>((dx + dy + 2) * 2) - 4 : 0;
        const int speckle = ((x * 7 + y * 13) % 5 == 0) ? 2 : 0;
        // The lower limit of 1 keeps a dark colour from becoming 0, which would count as undrawn.
        Set(x, y,
            MakeRGB555(std::clamp(r - k + speckle, 1, 31), std::clamp(g - k + speckle, 1, 31),
                       std::clamp(b - k, 1, 31)));
      }
  }
  void Shadow(int cx, int cy, int rx, int ry) {
    for (int y = cy - ry; y <= cy + ry; ++y)
      for (int x = cx - rx; x <= cx + rx; ++x) {
        const double dx = double(x - cx) / rx, dy = double(y - cy) / ry;
        // The range tests must come before Get. Painted pixels are left alone, so the shadow
        // cannot darken the object itself.
        if (dx * dx + dy * dy <= 1.0 && x >= 0 && y >= 0 && x < w && y < h && Get(x, y) == 0)
          Set(x, y, client::ShadowKeyColor);
      }
  }
};

// Small repeatable noise for textures.
int Noise(int x, int y, int seed) {
  // Unsigned arithmetic wraps without undefined behaviour, so the same x, y and seed give the same
  // value from 0 to 255.
  std::uint32_t n = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2147483647u;
  n = (n ^ (n >> 13)) * 1274126177u;
  return static_cast<int>((n ^ (n >> 16)) & 255);
}

TTileSource Textured(std::uint16_t id, int r, int g, int b, int spread, int seed) {
  TTileSource t{id, 1, 1, 1, {}};
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) {
      // A spread of 2 takes the noise modulo 5 and gives -2 to 2. Green gets the full step and red
      // and blue half of it, so the brightness varies more than the hue.
      const int n = Noise(x, y, seed) % (2 * spread + 1) - spread;
      t.pixels.push_back(
          MakeRGB555(std::clamp(r + n / 2, 1, 31), std::clamp(g + n, 1, 31), std::clamp(b + n / 2, 1, 31)));
    }
  return t;
}

TTileSource Water() {
  TTileSource t{kWater, 4, 1, 1, {}};
  // Pixels run frame by frame, then by row. Lake picks frames 0 to 3, so fewer frames here would
  // leave cells naming a missing one.
  for (int f = 0; f < 4; ++f)
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x) {
        // Two sines of different slope move with f, so the crests shift between frames. The sum
        // lies within -2 to 2, and the thresholds below pick bright crests, paler flanks and plain
        // water.
        const double wave = std::sin((x + f * 8) * 0.39 + y * 0.8) + std::sin((y * 2 - f * 6) * 0.26);
        const int crest = wave > 1.3 ? 10 : wave > 0.6 ? 4 : 0;
        t.pixels.push_back(MakeRGB555(3 + crest, 9 + crest, 22 + crest / 2));
      }
  return t;
}

TTileSource Flowers() {
  TTileSource t{kFlowers, 1, 1, 1, std::vector<std::uint16_t>(32 * 24, 0)};
  const std::uint16_t colours[] = {MakeRGB555(31, 28, 6), MakeRGB555(30, 10, 14), MakeRGB555(28, 28, 31)};
  for (int i = 0; i < 7; ++i) {
    // The centre falls in columns 2 to 29 and rows 2 to 21, so the arms of the cross stay inside
    // the 32 by 24 tile without a range check.
    const int x = 2 + Noise(i, 1, 5) % 28, y = 2 + Noise(i, 2, 5) % 20;
    for (int d = -1; d <= 1; ++d) {
      t.pixels[static_cast<std::size_t>(y) * 32 + x + d] = colours[i % 3];
      t.pixels[static_cast<std::size_t>(y + d) * 32 + x] = colours[i % 3];
    }
  }
  return t;
}

TObjectSource FromCanvas(std::uint16_t id, const std::vector<TCanvas>& frames, int px, int py,
                         int delay = 0) {
  // The size comes from the first frame, so the list must not be empty and its frames must share
  // one size. The offsets count from the cell's corner: the 48 pixel wide oak takes -8 to centre
  // on 32, and its 64 rows from -40 end at 24, the cell's lower edge.
  TObjectSource o{id,
                  frames.size() > 1,
                  static_cast<std::int32_t>(frames.size()),
                  frames[0].w,
                  frames[0].h,
                  px,
                  py,
                  delay,
                  {}};
  for (const auto& f : frames) o.pixels.insert(o.pixels.end(), f.px.begin(), f.px.end());
  return o;
}

TObjectSource Oak() {
  TCanvas c(48, 64);
  c.Shadow(28, 58, 20, 5);
  c.Rect(21, 36, 27, 60, MakeRGB555(12, 7, 3));
  c.Blob(24, 24, 22, 20, 5, 17, 4);
  c.Blob(16, 20, 10, 9, 7, 20, 5);
  return FromCanvas(kOak, {c}, -8, -40);
}

TObjectSource Pine() {
  TCanvas c(32, 64);
  c.Shadow(18, 59, 13, 4);
  c.Rect(14, 48, 18, 61, MakeRGB555(11, 6, 3));
  for (int y = 2; y < 52; ++y) {
    // The remainder makes the width grow over 16 rows and then snap back, which gives tiers of
    // boughs, while y / 8 widens the lower ones. Row 15 has a half width of 14 and row 16 only 2.
    // Rows near 47 reach past the canvas and are clipped by Set.
    const int half = (y % 16) * 14 / 16 + y / 8;
    for (int x = 16 - half; x <= 16 + half; ++x) c.Set(x, y, MakeRGB555(2, 11 + (x > 16 ? 0 : 3), 6));
  }
  return FromCanvas(kPine, {c}, 0, -40);
}

TObjectSource Rock() {
  TCanvas c(32, 28);
  c.Shadow(18, 22, 14, 5);
  c.Blob(16, 15, 13, 10, 18, 18, 19);
  return FromCanvas(kRock, {c}, 0, -6);
}

TObjectSource Bush() {
  TCanvas c(32, 24);
  c.Shadow(17, 20, 13, 4);
  c.Blob(16, 13, 13, 9, 6, 19, 6);
  return FromCanvas(kBush, {c}, 0, -4);
}

TObjectSource Wall() {
  // One cell of wall, standing 24 pixels above its cell.
  TCanvas c(32, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 32; ++x) {
      // Mortar runs along every eighth row and every sixteenth column, with alternate courses
      // moved by 8: joints at 0 and 16 in one course, at 8 and 24 in the next.
      const bool joint = y % 8 == 0 || (x + (y / 8 % 2) * 8) % 16 == 0;
      c.Set(x, y, joint ? MakeRGB555(13, 12, 10) : MakeRGB555(22 + Noise(x, y, 3) % 3, 19, 14));
    }
  return FromCanvas(kWall, {c}, 0, -24);
}

TObjectSource Fire() {
  std::vector<TCanvas> frames;
  for (int f = 0; f < 4; ++f) {
    TCanvas c(32, 32);
    c.Rect(6, 26, 26, 30, MakeRGB555(10, 6, 3));
    // Width, height and colour change at different rates, so frames 0 and 3, both 7 wide, still
    // differ in height and green.
    c.Blob(16, 18 - f % 2, 7 + (f % 3), 9 + f % 2, 31, 14 + f * 3, 2, false);
    c.Blob(16, 21, 3 + f % 2, 4, 31, 29, 12, false);
    frames.push_back(c);
  }
  return FromCanvas(kFire, frames, 0, -10, 12);
}

TObjectSource Lamp() {
  std::vector<TCanvas> frames;
  for (int f = 0; f < 2; ++f) {
    TCanvas c(16, 56);
    c.Rect(7, 12, 9, 56, MakeRGB555(6, 6, 8));
    c.Blob(8, 7, 6, 6, 31, f ? 28 : 22, f ? 16 : 6, false);
    frames.push_back(c);
  }
  return FromCanvas(kLamp, frames, 8, -36, 40);
}

// Tiles keep the frame their cell names; the water's movement comes from these glints.
TObjectSource Glint() {
  std::vector<TCanvas> frames;
  for (int f = 0; f < 4; ++f) {
    TCanvas c(32, 24);
    for (int k = 0; k < 3; ++k) {
      // A streak starts at column 23 at most and is at most 7 long, so it ends by column 29. Each
      // frame moves it 5 pixels on, wrapping at 24.
      const int y = 4 + k * 7, x0 = (k * 11 + f * 5) % 24;
      for (int x = x0; x < x0 + 5 + (f + k) % 3; ++x)
        c.Set(x, y + ((x - x0) % 3 == 1 ? -1 : 0), MakeRGB555(22, 26, 31));
    }
    frames.push_back(c);
  }
  return FromCanvas(kGlint, frames, 0, 0, 15);
}

TObjectSource HouseRoof() {
  // Drawn from the house's top-left wall cell, rising over the walls.
  const int w = kHouseWidth * 32 + 16, h = kHouseHeight * 24 + 40;
  // The size is 176 by 136. With the offsets -8 and -40 the roof overhangs the 160 pixel wide
  // house by 8 on both sides, and its last row meets the house's lower edge at 136 - 40 = 96.
  TCanvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The top row is cut by 28 pixels on both sides and the cut shrinks by one a row, which
      // slopes the gable ends down to row 28.
      const int inset = std::max(0, 28 - y);
      if (x < inset || x >= w - inset) continue;
      const bool ridge = y % 10 == 0;
      c.Set(x, y, ridge ? MakeRGB555(14, 4, 3) : MakeRGB555(24 - y / 20, 7, 5 + (x / 12) % 2));
    }
  c.Rect(0, h - 6, w, h, client::ShadowKeyColor);  // eaves shadow on the ground
  return FromCanvas(kHouseRoof, {c}, -8, -40);
}

std::vector<std::uint8_t> Nvz1(const std::vector<TCanvas>& pictures) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.Bytes("NVZ1", 4), w.I32(static_cast<std::int32_t>(pictures.size())), w.I32(0), w.Zeros(1024);
  for (const auto& p : pictures) {
    w.I32(p.w), w.I32(p.h), w.I32(0), w.I32(0), w.I32(0);
    for (std::uint16_t c : p.px) w.U16(c);  // widths are multiples of 4
  }
  return out;
}

}  // namespace

std::vector<TTileSource> DemoTiles() {
  // The entries follow the order of their ids, 1 to 7. The textured tiles use different seeds, so
  // no two share a grain.
  return {Textured(kGrass, 5, 17, 5, 2, 1),
          Textured(kMeadow, 7, 19, 5, 3, 2),
          Textured(kPath, 20, 15, 9, 2, 3),
          Water(),
          Textured(kSand, 26, 23, 14, 1, 4),
          Textured(kFloor, 18, 12, 6, 1, 6),
          Flowers()};
}

std::vector<TObjectSource> DemoObjects() {
  // Listed in id order, 1 to 8, as the map cells refer to them by id.
  return {Oak(), Pine(), Rock(), Wall(), Bush(), Fire(), Lamp(), Glint()};
}

std::vector<TObjectSource> DemoRoofs() { return {HouseRoof()}; }

std::vector<std::uint8_t> DemoRainLibrary() {
  std::vector<TCanvas> pictures;
  TCanvas streak(4, 12);
  // The streak leans: rows 0 to 7 lie in column 1 and rows 8 to 11 in column 2.
  for (int y = 0; y < 12; ++y) streak.Set(1 + y / 8, y, MakeRGB555(24, 26, 31));
  pictures.push_back(streak);
  for (int r = 1; r <= 3; ++r) {
    TCanvas splash(8, 4);
    // The splash widens with r, from columns 3 and 4 to columns 1 to 6, and its two end pixels sit
    // one row higher.
    for (int x = 4 - r; x <= 3 + r; ++x)
      splash.Set(x, 3 - (x == 4 - r || x == 3 + r ? 1 : 0), MakeRGB555(24, 26, 31));
    pictures.push_back(splash);
  }
  return Nvz1(pictures);
}

std::vector<std::uint8_t> DemoSnowLibrary() {
  std::vector<TCanvas> pictures;
  // Four flakes equal the streak and its three splashes in number; a change to one library's count
  // needs the same change in the other.
  for (int i = 0; i < 4; ++i) {
    TCanvas flake(4, 4);
    flake.Rect(1, 0, 3, 4, MakeRGB555(31, 31, 31));
    // The second bar crosses the first and leaves the corners undrawn, which rounds the flake. The
    // later two flakes get one corner pixel to look less regular.
    flake.Rect(0, 1, 4, 3, MakeRGB555(29, 29, 31));
    if (i > 1) flake.Set(0, 0, MakeRGB555(26, 26, 28));
    pictures.push_back(flake);
  }
  return Nvz1(pictures);
}

}  // namespace tools::assets
