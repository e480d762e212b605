// LZRW1-KH on one 30,000-byte chunk of a captured screen, beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "client/image/NorvaleZip.h"

namespace {

// A bitmap-like chunk: rows of a few flat colours with some noise, as a game screen has.
std::vector<std::uint8_t> ScreenChunk() {
  std::mt19937 rng(7);
  std::vector<std::uint8_t> v(client::TNorvaleZip::ChunkSize);
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = (rng() % 8 == 0) ? static_cast<std::uint8_t>(rng()) : static_cast<std::uint8_t>(i / 640);
  return v;
}

void BM_Compress(benchmark::State& state) {
  const auto chunk = ScreenChunk();
  client::Lzrw1khHashTable hash;
  for (auto _ : state) benchmark::DoNotOptimize(client::Lzrw1khCompress(chunk, hash));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chunk.size()));
}

void BM_Decompress(benchmark::State& state) {
  const auto chunk = ScreenChunk();
  client::Lzrw1khHashTable hash;
  const auto packed = client::Lzrw1khCompress(chunk, hash);
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    client::Lzrw1khDecompress(packed, chunk.size(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chunk.size()));
}

void BM_Memcpy(benchmark::State& state) {
  const auto chunk = ScreenChunk();
  std::vector<std::uint8_t> out(chunk.size());
  for (auto _ : state) {
    std::memcpy(out.data(), chunk.data(), chunk.size());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * chunk.size()));
}

BENCHMARK(BM_Compress);
BENCHMARK(BM_Decompress);
BENCHMARK(BM_Memcpy);

}  // namespace
