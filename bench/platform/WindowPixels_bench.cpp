// Pixels per second of turning the 640x480 RGB555 picture into the texture's 32-bit pixels,
// beside memcpy of the same source bytes and of the same destination bytes (items_per_second
// is pixels per second in every row; bytes_per_second counts the bytes each one reads).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/WindowPixels.h"
#include "platform/WindowPresent.h"

namespace {

constexpr int kW = 640, kH = 480;

std::vector<std::uint16_t> Picture() {
  std::vector<std::uint16_t> p(static_cast<std::size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      p[static_cast<std::size_t>(y) * kW + x] = static_cast<std::uint16_t>((x * 7 + y * 13) & 0x7FFF);
  return p;
}

void BM_ConvertRgb555(benchmark::State& state) {
  const auto src = Picture();
  std::vector<std::uint32_t> dst(src.size());
  const auto red = state.range(0) ? plat::RedAt::Low : plat::RedAt::High;
  for (auto _ : state) {
    plat::ConvertRgb555(src.data(), kW, dst.data(), kW, kW, kH, red);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
  state.SetBytesProcessed(state.iterations() * kW * kH * 2);
}
BENCHMARK(BM_ConvertRgb555)->Arg(0)->Arg(1);

// The same 16-bit bytes copied: the floor a conversion cannot beat.
void BM_MemcpySource(benchmark::State& state) {
  const auto src = Picture();
  std::vector<std::uint16_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 2);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
  state.SetBytesProcessed(state.iterations() * kW * kH * 2);
}
BENCHMARK(BM_MemcpySource);

// As many bytes as the conversion writes.
void BM_MemcpyDestination(benchmark::State& state) {
  const std::vector<std::uint32_t> src(static_cast<std::size_t>(kW) * kH, 0xFF102030u);
  std::vector<std::uint32_t> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 4);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
  state.SetBytesProcessed(state.iterations() * kW * kH * 4);
}
BENCHMARK(BM_MemcpyDestination);

// What an unchanged frame costs: the comparison with the kept picture.
void BM_UnchangedFrameCheck(benchmark::State& state) {
  const auto src = Picture();
  plat::PresentState s;
  s.TakePicture(src.data(), kW, kH, kW);
  for (auto _ : state) benchmark::DoNotOptimize(s.TakePicture(src.data(), kW, kH, kW));
  state.SetItemsProcessed(state.iterations() * kW * kH);
  state.SetBytesProcessed(state.iterations() * kW * kH * 2);
}
BENCHMARK(BM_UnchangedFrameCheck);

}  // namespace
