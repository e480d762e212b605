/*
 * Paints the demo effects pixel by pixel and writes each as an .eft file. Radial is the base of
 * the glows and rings, Flat gives plain ellipses, and Centred places a stored picture in a frame.
 * Each effect fills a layer's pictures before its frames, because Centred reads the picture's size
 * by index.
 */
#include "tools/assets/DemoWorldEffects.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "client/image/A2Img.h"
#include "tools/assets/EftWriter.h"
#include "tools/assets/Registry.h"

namespace tools::assets {

namespace {

namespace fs = std::filesystem;

struct TTint {
  double r, g, b;
};

// A square picture of side 2·r whose pixel at distance d (0 centre, 1 edge) has the tint
// scaled by shape(d); 0 and below stays transparent.
TEftPicture Radial(int r, TTint t, const std::function<double(double)>& shape, int bits = 16) {
  TEftPicture p;
  p.width = p.height = 2 * r;
  p.bits = bits;
  p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // Distance is taken at pixel centres: with r = 6, pixel (0, 5) gives hypot(-5.5, -0.5) / 6 =
      // 0.92. In the corners d passes 1, so shape must cope with that.
      const double d = std::hypot(x - r + 0.5, y - r + 0.5) / r;
      const double k = std::clamp(shape(d), 0.0, 1.0);
      const auto ch = [&](double c) { return static_cast<int>(std::lround(c * k)); };
      p.pixels[static_cast<std::size_t>(y) * p.width + x] = client::MakeRGB555(ch(t.r), ch(t.g), ch(t.b));
    }
  return p;
}

// Half way out a quarter of the strength is left. Without the d >= 1 test the square would grow
// again in the corners.
TEftPicture Glow(int r, TTint t, double strength = 1, int bits = 16) {
  return Radial(
      r, t, [strength](double d) { return d >= 1 ? 0 : strength * (1 - d) * (1 - d); }, bits);
}

// Brightest at distance at, fading linearly to nothing width away on both sides: 0.7 and 0.3 light
// the band from 0.4 to 1.
TEftPicture Ring(int r, double at, double width, TTint t, int bits = 16) {
  return Radial(
      r, t, [=](double d) { return 1 - std::abs(d - at) / width; }, bits);
}

// A flat ellipse (ground rings and shadows) of one colour.
TEftPicture Flat(int w, int h, std::uint16_t c, double inner = 0) {
  TEftPicture p;
  p.width = w;
  p.height = h;
  p.pixels.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // u and v run from -1 to 1 and d is a squared distance, so inner, a fraction of the radius,
      // is squared too: 0.7 cuts out d below 0.49.
      const double u = (x + 0.5) / w * 2 - 1, v = (y + 0.5) / h * 2 - 1, d = u * u + v * v;
      p.pixels[static_cast<std::size_t>(y) * w + x] = d < 1 && d >= inner * inner ? c : 0;
    }
  return p;
}

// A layer use that centres picture i of `pictures` at (0, dy) from the effect's point.
TEftLayerUse Centred(const std::vector<TEftPicture>& pictures, int i, int dy, int mode) {
  const TEftPicture& p = pictures[static_cast<std::size_t>(i)];
  return {i, -p.width / 2, dy - p.height / 2, mode};
}

constexpr int kBody = -36;  // the middle of a figure above its cell's centre

TEftSource HitSpark() {
  TEftSource s;
  s.version = 0;
  for (int i = 0; i < 4; ++i) s.layers[0].push_back(Glow(6 + 3 * i, {31, 26, 8}, 1.0 - 0.2 * i));
  s.layers[1] = {Flat(6, 6, client::MakeRGB555(31, 31, 24))};
  for (int i = 0; i < 4; ++i) {
    TEftFrame f;
    f.time = 6;
    f.layers[0] = Centred(s.layers[0], i, kBody, 3);
    // The core shows in the first two frames only, while the glow goes on widening from radius 6
    // to 15.
    if (i < 2) f.layers[1] = Centred(s.layers[1], 0, kBody, 1);
    s.frames.push_back(f);
  }
  return s;
}

TEftSource Flare() {
  TEftSource s;
  s.version = 1;
  for (int i = 0; i < 6; ++i) s.layers[0].push_back(Ring(8 + 2 * i, 0.7, 0.3, {6, 31, 12}, 24));
  s.layers[2] = {Glow(5, {24, 31, 24}), Glow(3, {24, 31, 24})};
  for (int i = 0; i < 6; ++i) {
    TEftFrame f;
    f.time = 5;
    f.layers[0] = Centred(s.layers[0], i, kBody, 2);
    f.layers[2] = Centred(s.layers[2], i % 2, kBody, 4);
    s.frames.push_back(f);
  }
  return s;
}

TEftSource Burst(int aGlowMode) {
  TEftSource s;
  s.version = 2;
  // Slightly ahead of the figure in the direction it faces.
  const std::pair<int, int> dirs[8] = {{0, -3}, {2, -2}, {3, 0}, {2, 2}, {0, 3}, {-2, 2}, {-3, 0}, {-2, -2}};
  std::copy(std::begin(dirs), std::end(dirs), s.dirs.begin());
  for (int i = 0; i < 8; ++i) s.layers[0].push_back(Glow(8 + 2 * i, {28, 10, 31}, 1.0 - 0.1 * i));
  for (int i = 0; i < 4; ++i)
    s.layers[1].push_back(Flat(20 + 6 * i, 8 + 2 * i, client::MakeRGB555(18, 6, 24), 0.7));
  s.layers[2] = {Glow(4, {31, 31, 31}), Glow(2, {31, 31, 31})};
  s.layers[3] = {Flat(28, 10, 1)};
  for (int i = 0; i < 8; ++i) {
    TEftFrame f;
    f.time = 4;
    f.layers[0] = Centred(s.layers[0], i, kBody, aGlowMode);
    // Only four rings exist, so frames 3 to 7 hold the last one; a plain i would index past the
    // end.
    f.layers[1] = Centred(s.layers[1], std::min(i, 3), 0, 1);
    f.layers[2] = Centred(s.layers[2], i % 2, kBody - 4 - i, 0);
    // Shifted after Centred, which sets the whole entry. The spark swaps sides each frame and
    // climbs a pixel at a time.
    f.layers[2].x += (i % 2 ? 5 : -5);
    if (i < 6) f.layers[3] = Centred(s.layers[3], 0, 2, 0);
    s.frames.push_back(f);
  }
  return s;
}

TEftSource Aura() {
  TEftSource s;
  s.version = 2;
  for (int i = 0; i < 4; ++i) s.layers[0].push_back(Glow(18, {8, 18, 31}, 0.5 + 0.12 * i));
  s.layers[1] = {Flat(34, 12, client::MakeRGB555(4, 10, 22), 0.75)};
  for (int i = 0; i < 8; ++i) {
    TEftFrame f;
    f.time = 8;
    // Picks pictures 0 1 2 3 3 2 1 0, so the glow swells and sinks and a loop joins without a
    // jump.
    f.layers[0] = Centred(s.layers[0], i < 4 ? i : 7 - i, kBody + 4, 3);
    f.layers[1] = Centred(s.layers[1], 0, 0, 0);
    s.frames.push_back(f);
  }
  return s;
}

}  // namespace

void WriteDemoEffects(const std::string& dir) {
  const fs::path folder = fs::path(dir) / "effect";
  fs::create_directories(folder);
  const std::pair<int, TEftSource> effects[] = {
      {1, HitSpark()}, {2, Flare()}, {3, Burst(4)}, {3001, Burst(3)}, {5, Aura()}};
  for (const auto& [number, source] : effects)
    WriteFileBytes((folder / ("_" + std::to_string(number) + ".eft")).string(), EncodeEffectFile(source));
}

}  // namespace tools::assets
