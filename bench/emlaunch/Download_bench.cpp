// The updater's transfer against its floors, in one run over the same bytes: plain loopback
// TCP (no protocol, no disk, no hash), SHA-256 alone, and writing the files durably. A download
// receives, writes to the part file and hashes, so it should cost little more than the largest.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "emlaunch/uPatchDownload.h"
#include "platform/BlockingTcp.h"
#include "platform/Crypto.h"
#include "tools/patchserver/PatchServer.h"

namespace {

namespace fs = std::filesystem;
// Runs a patch server inside the process and downloads from it, once as a single 256 MiB file and
// once as 2000 files of 16 KiB (32,768,000 bytes). Served owns the server, its folder of files and
// the stage folder the downloads go to. The loopback, hash and disk benchmarks take their sizes as
// arguments, so that each download can be set beside the same number of bytes.
constexpr std::size_t kBig = 256u << 20;
constexpr int kSmallCount = 2000;
constexpr std::size_t kSmallSize = 16384;

// Each generator value gives four bytes, lowest first, and the inner bound cuts the last one
// short: for n = 6 the second value gives two bytes. The same seed gives the same bytes in every
// run.
std::vector<std::uint8_t> Bytes(std::size_t n, std::uint32_t seed) {
  std::vector<std::uint8_t> out(n);
  std::mt19937 gen(seed);
  for (std::size_t i = 0; i < n; i += 4) {
    const std::uint32_t v = gen();
    for (std::size_t k = 0; k < 4 && i + k < n; ++k) out[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
  }
  return out;
}

// Server, content and stage of one set of files. The root is named by process id only, so two
// instances in one process share it.
struct Served {
  fs::path root = fs::temp_directory_path() / ("emlaunch-bench-" + std::to_string(::getpid()));
  fs::path stage = root / "stage";
  std::vector<emlaunch::TEntry> entries;
  std::unique_ptr<tools::TPatchServer> server;

  // Starts from an empty root, and the folders exist before the server starts.
  Served() {
    fs::remove_all(root);
    fs::create_directories(root / "files");
    fs::create_directories(stage);
    tools::TPatchServerOptions options;
    options.root = root.string();
    server = std::make_unique<tools::TPatchServer>(options);
    server->Start();
  }
  // The server stops before its files are deleted.
  ~Served() {
    server->Stop();
    fs::remove_all(root);
  }
  // Stores the content under its SHA-256 in hex, while the entry keeps the path, digest and size
  // the updater works from. Equal contents would end up as one file.
  void Add(const std::string& path, const std::vector<std::uint8_t>& content) {
    const std::string hex = plat::Crypto::HexLower(plat::Crypto::Sha256(content));
    std::ofstream(root / "files" / hex, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    entries.push_back({path, hex, static_cast<std::int64_t>(content.size()), false});
  }
  // Each iteration starts without finished or partial files, so nothing from the one before is
  // there to build on. The clearing is inside the timed loop.
  void ClearStage() {
    fs::remove_all(stage);
    fs::create_directories(stage);
  }
};

// The benchmark function may be called several times while the iteration count is being found; the
// static object and the empty check make and hash the 256 MiB only once.
Served& BigServed() {
  static Served s;
  if (s.entries.empty()) s.Add("data/big.bin", Bytes(kBig, 1));
  return s;
}

// Seeds 100 to 2099 give the files different contents, and so different digests and names on the
// server.
Served& SmallServed() {
  static Served s;
  if (s.entries.empty()) {
    for (int i = 0; i < kSmallCount; ++i) s.Add("data/f" + std::to_string(i), Bytes(kSmallSize, 100 + i));
  }
  return s;
}

void BM_DownloadOneBigFile(benchmark::State& state) {
  Served& s = BigServed();
  const emlaunch::TEntry& e = s.entries.front();
  const emlaunch::TPath part = emlaunch::Utf8ToUtf16((s.stage / (e.Digest + ".part")).string());
  for (auto _ : state) {
    s.ClearStage();
    emlaunch::DownloadFile("127.0.0.1", s.server->Port(), e, {}, part);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBig));
}

// A batch is made anew for each iteration and gets all its jobs before RunBatch.
void BM_DownloadSmallFiles(benchmark::State& state) {
  Served& s = SmallServed();
  for (auto _ : state) {
    s.ClearStage();
    emlaunch::TDownloadBatch batch("127.0.0.1", s.server->Port(), emlaunch::Utf8ToUtf16(s.stage.string()), {},
                                   {}, {});
    for (const auto& e : s.entries) batch.AddJob(e);
    batch.RunBatch();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSmallCount * kSmallSize));
}

// The same number of bytes through one loopback connection, straight into a buffer.
void BM_RawLoopback(benchmark::State& state) {
  const std::size_t total = static_cast<std::size_t>(state.range(0));
  const std::vector<std::uint8_t> chunk = Bytes(65536, 3);
  plat::BlockingListener listener;
  // Port 0 lets the system pick a free port, read back through Port() below. Listening starts
  // before any connect, so the client cannot arrive too early.
  listener.Listen("127.0.0.1", 0);
  for (auto _ : state) {
    std::thread sender([&] {
      plat::BlockingSocket s = listener.Accept(5000);
      for (std::size_t sent = 0; sent < total; sent += chunk.size()) {
        plat::SendAllWithin(s, std::span(chunk.data(), std::min(chunk.size(), total - sent)), 60000);
      }
    });
    plat::BlockingSocket client;
    bool modeFailed = false;
    client.Create(modeFailed);
    std::uint32_t address = 0;
    plat::IsDottedIpv4("127.0.0.1", address);
    client.StartConnect(address, listener.Port());
    std::vector<std::uint8_t> into(65536);
    for (std::size_t got = 0; got < total;) {
      // Never asks for more than is still to come; an exact receive past the total would wait for
      // bytes the sender does not send.
      const std::size_t n = std::min(into.size(), total - got);
      plat::ReceiveExactWithin(client, std::span(into.data(), n), 60000);
      got += n;
    }
    // The thread uses locals by reference and accepts on the shared listener, so it must end
    // before the next iteration starts another.
    sender.join();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}

void BM_Sha256(benchmark::State& state) {
  const std::size_t total = static_cast<std::size_t>(state.range(0));
  const std::vector<std::uint8_t> chunk = Bytes(65536, 4);
  for (auto _ : state) {
    plat::Crypto::Sha256Context ctx;
    // Hashes the same 64 KiB again and again, so memory use stays small whatever the total: 256
    // MiB takes 4096 updates.
    for (std::size_t done = 0; done < total; done += chunk.size()) {
      ctx.Update(chunk.data(), std::min(chunk.size(), total - done));
    }
    benchmark::DoNotOptimize(ctx.Finish());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}

// The disk's share: the same bytes written into that many new files, each flushed, the folder
// flushed once, as a finished download leaves them.
void BM_WriteFiles(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const auto size = static_cast<std::size_t>(state.range(1));
  // At most 1 MiB is kept and written repeatedly: the big file takes 256 writes, a 16 KiB file
  // just one.
  const std::vector<std::uint8_t> bytes = Bytes(std::min<std::size_t>(size, 1u << 20), 5);
  const fs::path dir = fs::temp_directory_path() / ("emlaunch-bench-disk-" + std::to_string(::getpid()));
  for (auto _ : state) {
    // O_EXCL fails on an existing name, so the files of the last iteration must be gone first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (std::size_t i = 0; i < count; ++i) {
      const int fd =
          ::open((dir / ("f" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) {
        state.SkipWithError("cannot create a file");
        // Leaves only the loop over files; the error set above ends the measuring itself.
        break;
      }
      for (std::size_t done = 0; done < size;) {
        const std::size_t n = std::min(bytes.size(), size - done);
        if (::write(fd, bytes.data(), n) != static_cast<ssize_t>(n)) state.SkipWithError("write failed");
        done += n;
      }
      ::fsync(fd);
      ::close(fd);
    }
    // Flushing a file does not by itself make its name in the folder durable, so the folder is
    // opened and flushed as well.
    const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(d);
    ::close(d);
  }
  fs::remove_all(dir);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * count * size));
}

}  // namespace

// Real time is used because much of the work happens in other threads or waits for the disk, which
// this thread's CPU time would miss. The big download has to be finished before the small one
// begins: both fixtures use the same root, and building the second clears it.
BENCHMARK(BM_DownloadOneBigFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawLoopback)->Arg(kBig)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sha256)->Arg(kBig)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteFiles)->Args({1, kBig})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DownloadSmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawLoopback)->Arg(kSmallCount* kSmallSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sha256)->Arg(kSmallCount* kSmallSize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteFiles)->Args({kSmallCount, kSmallSize})->Unit(benchmark::kMillisecond)->UseRealTime();
