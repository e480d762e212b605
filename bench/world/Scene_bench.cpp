// One frame of the world on one core: ground and overlay on every cell, an object on every
// cell (animated), roofs on a quarter of the cells and 200 raindrops, beside a memcpy of the
// 640 x 480 frame. items_per_second counts frames.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "client/world/BackScrn.h"
#include "client/world/ObjCls.h"
#include "client/world/Scene.h"
#include "client/world/TileCls.h"
#include "client/world/clmap.h"
#include "platform/ByteIo.h"

using namespace client;

namespace {

// Writes a tile's header only. The caller must follow it at once with the pixels, 32 x 24 values
// of 16 bits for each frame.
void TileRecord(plat::ByteWriter& w, std::int32_t id, int frames) {
  w.I32(id), w.U8(0), w.I32(frames), w.I32(1), w.I32(1), w.I32(32), w.I32(24), w.Zeros(64), w.I32(0),
      w.Zeros(16), w.I32(0);
}

std::vector<std::uint8_t> Tiles() {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.FixedText("NVZTIL2", 8), w.I32(2), w.Zeros(4096);
  TileRecord(w, 1, 1);
  for (int i = 0; i < 32 * 24; ++i) w.U16(static_cast<std::uint16_t>(MakeRGB555(4, 16 + i % 3, 4)));
  TileRecord(w, 2, 1);  // an overlay: every third pixel keyed
  // 32 is not a multiple of 3, so the keyed pixels shift from row to row: columns 0, 3, 6 in the
  // first row, but 1, 4, 7 in the second, which starts at i = 32.
  for (int i = 0; i < 32 * 24; ++i) w.U16(i % 3 ? MakeRGB555(20, 14, 8) : 0);
  return out;
}

// Builds a library of one object whose frames follow the header in order, each aWidth x aHeight
// pixels written row by row.
std::vector<std::uint8_t> Objects(int aWidth, int aHeight, int aFrames, int aPy) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.FixedText("NVZOBJ3", 8), w.I32(1);
  w.I32(0), w.I32(1), w.U8(aFrames > 1 ? 1 : 0), w.I32(0), w.I32(0), w.I32(aFrames), w.I32(-1), w.I32(0),
      w.I32(aWidth), w.I32(aHeight), w.I32(0), w.I32(aPy), w.Zeros(256), w.I32(10), w.I32(0), w.Zeros(16),
      w.I32(0);
  for (int f = 0; f < aFrames; ++f)
    for (int y = 0; y < aHeight; ++y)
      for (int x = 0; x < aWidth; ++x) {
        // A sixth of the width on each side is left at 0. For width 32 that is 5 columns a side,
        // so 22 are filled; for width 96 it is 16 a side and 64 filled.
        const bool edge = x < aWidth / 6 || x >= aWidth - aWidth / 6;
        // The bottom four rows between the edges hold the shadow key. Above them f shifts the red
        // ramp, so the frames differ, and the mask keeps red within its five bits.
        w.U16(edge ? 0 : y >= aHeight - 4 ? ShadowKeyColor : MakeRGB555((x + f) & 31, 12, 6));
      }
  return out;
}

// The 120 x 120 cells are written as 3 x 3 blocks of 40 x 40, one whole block after another, not
// as map-wide rows. In each block row 10 of the 40 cells satisfy (x + y) % 4 == 0 and get a roof.
std::vector<std::uint8_t> Map() {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.FixedText("NVZMAP2", 8), w.Zeros(12), w.I32(120), w.I32(120);
  for (int by = 0; by < 3; ++by)
    for (int bx = 0; bx < 3; ++bx) {
      w.Zeros(20);
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
          w.U16(1), w.U8(0), w.U16(2), w.U8(0), w.U16(1), w.U8(0), w.U16((x + y) % 4 == 0 ? 1 : 0), w.U8(0);
    }
  return out;
}

// The screen is built with a clock that reads tick through this and with the address of rain, so a
// World must stay where it was constructed.
struct World {
  std::int32_t tick = 0;
  TA2ImageLib rain;
  TBackScreen screen{[this] { return tick; }, MakeRandomInt(1), &rain};
  TTileDataList tiles;
  TObjectDataList objects;
  TObjectDataList roofs;
  TMap map;
  TNoSceneActors actors;

  World() {
    for (int i = 0; i < 4; ++i) {
      auto drop = std::make_unique<TA2Image>(4, 12);
      drop->Clear(MakeRGB555(24, 26, 31));
      rain.AddImage(std::move(drop));
    }
    tiles.LoadFromSources("b.til", MemoryOpener(Tiles()), {});
    objects.LoadFromSources("b.obj", MemoryOpener(Objects(32, 48, 3, -24)), {});
    roofs.LoadFromSources("r.obj", MemoryOpener(Objects(96, 72, 1, -48)), {});
    map.LoadMapFrom("b.map", MemoryOpener(Map()), 60, 60);
    // The view in pixels and the map's centre in cells must name the same place: cell 60 is 60 *
    // 32 = 1920 across and 60 * 24 = 1440 down.
    screen.SetView(60 * 32, 60 * 24);
    map.SetCenter(60, 60);
    // Slow drops so that 200 of them are on screen at once.
    screen.SetWeather(true, 1, 0, 1 << 30, 50, 200);
    while (screen.Particles.size() < 200) Frame();
  }
  // Weather is drawn after the scene so that it lies on top. The constructor runs this too, until
  // 200 drops exist, so filling the sky is not timed.
  void Frame() {
    ComposeScene({screen, map, tiles, objects, roofs, actors, nullptr}, tick);
    screen.DrawWeather(&map);
    ++tick;
  }
};

void BM_ComposeView(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    world.Frame();
    benchmark::DoNotOptimize(world.screen.Surface.Bits());
  }
  // Reports the drops left after the last frame, to show whether the load held during the run.
  state.counters["drops"] = static_cast<double>(world.screen.Particles.size());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComposeView)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<std::uint16_t> from(640 * 480, 7), to(640 * 480);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::DoNotOptimize(to.data());
    // Makes the compiler treat the copied memory as read, so the memcpy is not dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
