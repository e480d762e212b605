// 50 effects standing on a 640 x 480 frame, each with four 64 x 64 layers (a bright glow, a
// plain disc, a screen core and a darkening shadow), drawn as one frame does; beside a memcpy
// of the whole frame. items_per_second counts the layer pixels drawn (or copied).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/actors/uEffectCls.h"
#include "client/image/A2Img.h"
#include "platform/ByteIo.h"

namespace {

// Writes a one-frame effect file with a picture for each of its four layers, loads it through the
// client's effect classes, and times drawing fifty copies of it. EffectFile lays out the frame
// record and calls Picture per layer; TScene stores the file in a temporary folder, adds the
// effects and brings them to tick 11. The benchmark draws at that same tick and first checks that
// the effect did load.
constexpr int kSide = 64;
constexpr int kEffects = 50;

// A 16-bit bitmap file (tight rows, bottom-up) of a radial picture.
void Picture(plat::ByteWriter& w, int aKind) {
  w.Bytes("BM", 2), w.U32(54 + kSide * kSide * 2), w.U32(0), w.U32(54);
  w.U32(40), w.I32(kSide), w.I32(kSide), w.U16(1), w.U16(16);
  w.U32(0), w.U32(kSide * kSide * 2), w.I32(0), w.I32(0), w.U32(0), w.U32(0);
  for (int y = kSide - 1; y >= 0; --y)
    for (int x = 0; x < kSide; ++x) {
      // Distance from the middle, scaled so that 1 is the rim; the 0.5 measures from pixel
      // centres. Brightness falls from 30 in the four middle pixels to 0 at the rim.
      const double d = std::hypot(x - kSide / 2 + 0.5, y - kSide / 2 + 0.5) / (kSide / 2);
      const int v = d >= 1 ? 0 : static_cast<int>(31 * (1 - d));
      // Kind 2 is white only where v is above 20, a core of about 10 pixels radius. Kind 3 is a
      // mask of 1 and 0 and not a colour picture.
      const std::uint16_t c = aKind == 0   ? client::MakeRGB555(v, v / 2, v)
                              : aKind == 1 ? client::MakeRGB555(v / 3, v, v / 2)
                              : aKind == 2 ? (v > 20 ? client::MakeRGB555(31, 31, 31) : 0)
                                           : (v > 0 ? 1 : 0);
      w.U16(c);
    }
}

std::vector<std::uint8_t> EffectFile() {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.FixedText("EFD2", 6), w.Zeros(9), w.U8(1), w.U8(1), w.U8(1), w.U8(1), w.U8(1);
  w.Zeros(32 + 6);
  // One frame: A bright, B plain, C screen, D darkening, each centred on the point.
  std::uint8_t r[38] = {};
  // Positions inside the 38-byte record: each layer starts 9 bytes after the one before, and its
  // mode byte lies 8 bytes after its start. The -1 stands for layer D, for which no mode is
  // written.
  const int at[4] = {2, 11, 20, 29}, mode[4] = {10, 19, 28, -1}, modes[4] = {4, 1, 0, 0};
  for (int l = 0; l < 4; ++l) {
    plat::ByteWriter f(std::span<std::uint8_t>(r + at[l], 6));
    // Picture number 0, then the offset -32, -32 that centres a 64 x 64 picture. The number is 0
    // for all four because each layer counts its own pictures.
    f.I16(0), f.I16(-kSide / 2), f.I16(-kSide / 2);
    if (mode[l] >= 0) r[mode[l]] = static_cast<std::uint8_t>(modes[l]);
  }
  r[1] = 100;
  w.Bytes(r, sizeof r);
  for (int l = 0; l < 4; ++l) Picture(w, l);
  return out;
}

struct TScene {
  TScene() : root(std::filesystem::temp_directory_path() / ("bench_effects_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(root / "effect");
    const auto bytes = EffectFile();
    std::ofstream(root / "effect" / "_1.eft", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    data = std::make_unique<client::TEffectDataList>(root.string());
    effects = std::make_unique<client::TEffectList>(*data, nullptr);
    // Columns are 62 pixels apart, from 40 to 598, so neighbouring 64-pixel layers overlap by two
    // pixels.
    for (int i = 0; i < kEffects; ++i)
      effects->Add(0, 40 + (i % 10) * 62, 0, client::EffectKindAtPoint, 1, 20 + (i / 10) * 90, 0);
    // The tick must match the 11 in the benchmark's TEffectScreen, so that the effects are drawn
    // at the time they were updated to.
    effects->Update(11);
    frame = std::make_unique<client::TA2Image>(640, 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) frame->SetPixel(x, y, client::MakeRGB555(x & 31, y & 31, 12));
  }
  // The effects were built on the data, so they are released before it.
  ~TScene() {
    effects.reset();
    data.reset();
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
  std::unique_ptr<client::TEffectDataList> data;
  std::unique_ptr<client::TEffectList> effects;
  std::unique_ptr<client::TA2Image> frame;
};

void BM_Draw50EffectsFourLayers(benchmark::State& state) {
  TScene scene;
  const client::TEffectScreen screen{scene.frame.get(), 0, 0, 11};
  // Without this check a file that failed to load would give a very fast time for drawing nothing.
  if (scene.effects->Effects().size() != kEffects || !scene.effects->Effects()[0]->CurrentFrame() ||
      scene.effects->Effects()[0]->Data->LayerD().size() != 1) {
    state.SkipWithError("the effects did not load");
    return;
  }
  for (auto _ : state) {
    // The frame is not cleared between iterations, so each draw blends onto the result of the
    // last.
    scene.effects->Draw(screen, 0, 0, 0, 15);
    benchmark::ClobberMemory();
  }
  // 50 effects x 4 layers x 4096 pixels make 819,200 per iteration, transparent pixels included.
  state.SetItemsProcessed(state.iterations() * kEffects * 4 * kSide * kSide);
}
BENCHMARK(BM_Draw50EffectsFourLayers);

void BM_MemcpyFrame(benchmark::State& state) {
  const std::size_t n = 640 * 480;
  std::vector<std::uint16_t> a(n, 7), b(n);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), n * sizeof(std::uint16_t));
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_MemcpyFrame);

}  // namespace
