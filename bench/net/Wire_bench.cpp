// Wire throughput in message bytes per second: a message goes through PutPacket (encode and
// frame), out of the sender's ring, into the receiver, through the scanner (decode) and out
// of the packet queue. memcpy of the same bytes runs beside it for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "client/net/uCrypt.h"
#include "client/net/uPackets.h"

namespace {

// Takes everything the sender offers and hands it straight to the receiver.
struct Loopback : client::TPacketSocket {
  client::TPacketReceiver* rx;
  int SendBuf(std::span<const std::uint8_t> data) override {
    rx->PutData(data.data(), static_cast<int>(data.size()));
    return static_cast<int>(data.size());
  }
};

void BM_WireRoundTrip(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  // The payload is the message behind its u16 length.
  std::vector<std::uint8_t> payload(size + 2);
  payload[0] = static_cast<std::uint8_t>(size);
  payload[1] = static_cast<std::uint8_t>(size >> 8);
  for (int i = 0; i < size; ++i) payload[i + 2] = static_cast<std::uint8_t>(i * 131 + 7);
  client::TPacketSender tx("Sender", 65535);
  client::TPacketReceiver rx("Receiver", 65535);
  Loopback sock;
  sock.rx = &rx;
  tx.SetSocket(&sock);
  std::uint8_t packet[client::kMaxPlainPacket];
  std::uint32_t seq = 0;
  for (auto _ : state) {
    tx.PutPacket(seq++, 0, size + 2, payload.data(), 0);
    tx.SetWritable(true);
    tx.Update();
    rx.Update();
    int len = 0;
    rx.GetPacket(packet, len);
    benchmark::DoNotOptimize(packet);
    benchmark::DoNotOptimize(len);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}

// The codec alone, in plain-packet bytes per second, to see what the framing adds.
void BM_Encode6(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  std::vector<std::uint8_t> src(size),
      dst(static_cast<std::size_t>(client::EncodedSize(static_cast<int>(size))));
  for (std::size_t i = 0; i < size; ++i) src[i] = static_cast<std::uint8_t>(i * 131 + 7);
  for (auto _ : state) {
    benchmark::DoNotOptimize(client::Encode6(src, dst));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

void BM_Decode6(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  std::vector<std::uint8_t> src(size),
      sym(static_cast<std::size_t>(client::EncodedSize(static_cast<int>(size))));
  for (std::size_t i = 0; i < size; ++i) src[i] = static_cast<std::uint8_t>(i * 131 + 7);
  client::Encode6(src, sym);
  std::vector<std::uint8_t> dst(sym.size() / 4 * 3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(client::Decode6(sym, dst));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

void BM_Memcpy(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  std::vector<std::uint8_t> src(size, 0x5A), dst(size);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), size);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

// Message sizes: a short request, a typical world message, a long chat line, the largest.
BENCHMARK(BM_WireRoundTrip)->Arg(10)->Arg(64)->Arg(512)->Arg(4094);
BENCHMARK(BM_Memcpy)->Arg(10)->Arg(64)->Arg(512)->Arg(4094);
// The largest plain packet.
BENCHMARK(BM_Encode6)->Arg(4104);
BENCHMARK(BM_Decode6)->Arg(4104);

}  // namespace
