// Pixels per second of the sprite draws on typical sizes, beside a memcpy of the same bytes
// (items_per_second is pixels per second in every row).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "client/image/A2Img.h"

using namespace client;

namespace {

// Draws a generated sprite at the top left of one shared 640 x 480 surface, once per iteration,
// through each drawing method of the image class. Run holds the common loop and takes the draw as
// a lambda; the blend has its own loop, as its source is a TXDib. Sizes registers every benchmark
// with the same four sizes, so the rows can be compared with the memcpy.
constexpr int kSizes[][2] = {{32, 24}, {64, 96}, {128, 128}, {640, 480}};

// A sprite-like picture: a transparent border, a body, and a band of shadow pixels.
TA2Image Sprite(int w, int h) {
  TA2Image s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // For 64 x 96 the border takes columns 0 to 9 and 54 to 63 and rows 0 to 8, and the shadow
      // takes rows 84 to 95. Where they meet the border wins.
      const bool border = x < w / 6 || x >= w - w / 6 || y < h / 10;
      const bool shadow = y >= h - h / 8;
      std::uint16_t v = MakeRGB555((x * 3) & 31, y & 31, (x ^ y) & 31);
      if ((x + y) % 3 == 0) v = MakeRGB555(0, (x + y) & 31, 0);  // dyeable greens
      // A body colour that happens to equal 0 or the shadow key becomes 1, so it cannot pass for
      // transparent or shadow. At x = 40, y = 56 the sum is 96, which gives green 0, and the pixel
      // is stored as 1.
      s.SetPixel(x, y, border ? 0 : shadow ? ShadowKeyColor : (v == 0 || v == ShadowKeyColor ? 1 : v));
    }
  return s;
}

// Built on first use and then shared, so each draw lands on what earlier ones left. The largest
// sprite covers it exactly.
TA2Image& Surface() {
  static TA2Image surface = [] {
    TA2Image s(640, 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) s.SetPixel(x, y, MakeRGB555(x & 31, y & 31, 12));
    return s;
  }();
  return surface;
}

// The sprite is made outside the timed loop. Every pixel of it counts as an item, also those a
// draw skips.
template <typename F>
void Run(benchmark::State& state, F draw) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const TA2Image sprite = Sprite(w, h);
  for (auto _ : state) {
    draw(Surface(), sprite);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * sprite.Width() * sprite.Height());
}

void BM_Memcpy(benchmark::State& state) {
  // Counts pixels, not bytes; the copy moves two bytes for each.
  const std::size_t n = static_cast<std::size_t>(state.range(0)) * state.range(1);
  std::vector<std::uint16_t> a(n, 7), b(n);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), n * sizeof(std::uint16_t));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

void BM_DrawImageOpaque(benchmark::State& s) {
  Run(s, [](TA2Image& d, const TA2Image& i) { d.DrawImage(&i, 0, 0, false); });
}
void BM_DrawImageKeyed(benchmark::State& s) {
  Run(s, [](TA2Image& d, const TA2Image& i) { d.DrawImage(&i, 0, 0, true); });
}
void BM_DrawImageShadow(benchmark::State& s) {
  Run(s, [](TA2Image& d, const TA2Image& i) { d.DrawImageShadow(&i, 0, 0, ShadowKeyColor, ShadowTable()); });
}
void BM_DrawImageDyed(benchmark::State& s) {
  Run(s, [](TA2Image& d, const TA2Image& i) { d.DrawImageDyed(&i, 0, 0, MakeRGB555(31, 10, 4), 1); });
}
void BM_DrawImageLighten(benchmark::State& s) {
  Run(s, [](TA2Image& d, const TA2Image& i) { d.DrawImageLighten(&i, 0, 0, 40); });
}
// The pixels are copied from the same sprite, read as one run of width x height values, so the
// blend works on the same picture as the other draws.
void BM_DrawXDibBlend(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const TA2Image sprite = Sprite(w, h);
  TXDib dib;
  dib.SetPixels(sprite.Width(), sprite.Height(),
                std::vector<std::uint16_t>(sprite.Bits(), sprite.Bits() + sprite.Width() * sprite.Height()));
  for (auto _ : state) {
    Surface().DrawXDibBlend(&dib, 0, 0, BlendTables()[0]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * dib.Width() * dib.Height());
}

// Called by Apply at registration; each pair becomes range(0), the width, and range(1), the
// height.
void Sizes(benchmark::internal::Benchmark* b) {
  for (const auto& s : kSizes) b->Args({s[0], s[1]});
}

}  // namespace

BENCHMARK(BM_Memcpy)->Apply(Sizes);
BENCHMARK(BM_DrawImageOpaque)->Apply(Sizes);
BENCHMARK(BM_DrawImageKeyed)->Apply(Sizes);
BENCHMARK(BM_DrawImageShadow)->Apply(Sizes);
BENCHMARK(BM_DrawImageDyed)->Apply(Sizes);
BENCHMARK(BM_DrawImageLighten)->Apply(Sizes);
BENCHMARK(BM_DrawXDibBlend)->Apply(Sizes);
