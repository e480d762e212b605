// The server's busiest traffic through the message table on one core: 200 characters on the
// map, each moving, turning, acting and showing its health once per batch (800 messages read
// through their layouts and applied to the character list). Beside it a memcpy of the same
// bytes, the floor any handling sits on.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "client/actors/ActorHandlers.h"
#include "client/actors/CharList.h"
#include "client/actors/uEffectData.h"
#include "client/net/uMessageRouter.h"
#include "client/net/uServerMessages.h"

using namespace client;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Encodes a fixed batch of server messages once, then times sending it through the router into a
// live character list. TTraffic registers the handlers, dispatches one show message per character
// to fill the list, and only then builds the batch. Both benchmarks use the same fixture, so the
// dispatch and the copy handle identical bytes. The sprite and effect classes get an empty folder
// as their root.
constexpr int kCharacters = 200;

// The lambdas capture this, so the object must not move. The list is built on the services, and
// the router's handlers work on the list, so both must exist before the first Dispatch.
struct TTraffic {
  TTraffic() : root(fs::temp_directory_path() / ("eon-dispatch-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(root);
    sprites = std::make_unique<TNvzClass>(
        ".\\sprite\\", [this] { return tick; }, root.string(), [] { return std::uint64_t{1} << 32; });
    effects = std::make_unique<TEffectDataList>(root.string());
    services = std::make_unique<TActorServices>(TActorServices{*sprites, animations, *effects,
                                                               [this] { return tick; }, MakeRandomInt(3),
                                                               nullptr, nullptr, nullptr, nullptr});
    list = std::make_unique<TCharList>(*services);
    // Must come before the show messages below, which reach the list only through these handlers.
    RegisterActorHandlers(router, *list, {{}, [this] { return tick; }});
    for (int i = 0; i < kCharacters; ++i) {
      TSmShow show;
      show.id = static_cast<std::uint32_t>(i + 1);
      // A block of 20 columns and 10 rows starting at cell 40, 40: index 25 stands at 45, 41.
      show.x = static_cast<std::uint16_t>(40 + i % 20), show.y = static_cast<std::uint16_t>(40 + i / 20);
      show.display = "walker";
      show.feature[0] = i % 2 ? 3 : 1, show.feature[37] = 1;
      router.Dispatch(show.Build());
    }
    for (int i = 0; i < kCharacters; ++i) {
      const auto id = static_cast<std::uint32_t>(i + 1);
      const auto x = static_cast<std::uint16_t>(40 + i % 20), y = static_cast<std::uint16_t>(40 + i / 20);
      // The move goes to a fixed cell, x + 1, and not one further each time, so the batch can be
      // replayed without end and the characters stay where they are. The turn after it names that
      // same cell.
      batch.push_back(TSmMove{SM_MOVE, id, 2, static_cast<std::uint16_t>(x + 1), y}.Build());
      batch.push_back(TSmMove{SM_TURN, id, 6, static_cast<std::uint16_t>(x + 1), y}.Build());
      batch.push_back(TSmAction{id, 30, {0, 0, 0}}.Build());
      batch.push_back(TSmHealthBar{id, 1, static_cast<std::uint8_t>(i % 100)}.Build());
    }
    // The sum gives the byte rate and also the exact size of the copy's target buffer.
    for (const Bytes& m : batch) bytes += m.size();
  }
  ~TTraffic() {
    list.reset();
    fs::remove_all(root);
  }

  fs::path root;
  std::int32_t tick = 1000;
  std::unique_ptr<TNvzClass> sprites;
  std::unique_ptr<TEffectDataList> effects;
  TAnimater animations{"/nonexistent"};
  std::unique_ptr<TActorServices> services;
  std::unique_ptr<TCharList> list;
  TMessageRouter router;
  std::vector<Bytes> batch;
  std::size_t bytes = 0;
};

// One iteration is the whole batch and one tick of the list, so the time per message includes its
// share of Update.
void BM_DispatchCharacterTraffic(benchmark::State& state) {
  TTraffic t;
  for (auto _ : state) {
    for (const Bytes& m : t.batch) t.router.Dispatch(m);
    ++t.tick;
    t.list->Update(t.tick);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.batch.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(t.bytes));
}

// Copies message by message, as the router reads them, and packs them end to end; the offset
// finishes at exactly t.bytes.
void BM_MemcpyOfTheTraffic(benchmark::State& state) {
  TTraffic t;
  std::vector<std::uint8_t> out(t.bytes);
  for (auto _ : state) {
    std::size_t at = 0;
    for (const Bytes& m : t.batch) {
      std::memcpy(out.data() + at, m.data(), m.size());
      at += m.size();
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(t.batch.size()));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(t.bytes));
}

}  // namespace

BENCHMARK(BM_DispatchCharacterTraffic);
BENCHMARK(BM_MemcpyOfTheTraffic);
