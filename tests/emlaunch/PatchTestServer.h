// Test helpers for the update protocol: a scratch folder, a server folder with content
// files, a clock that runs a hundred times faster than the real one, and the in-process server.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "emlaunch/uPatchManifest.h"
#include "emlaunch/uPatchNet.h"
#include "platform/Clock.h"
#include "platform/Crypto.h"
#include "tools/patchserver/PatchServer.h"

namespace emtest {

namespace fs = std::filesystem;

inline std::vector<std::uint8_t> RandomBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<std::uint8_t> out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(gen());
  return out;
}

inline std::string HexOf(const std::vector<std::uint8_t>& bytes) {
  return plat::Crypto::HexLower(plat::Crypto::Sha256(bytes));
}

inline void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One folder per test process under the system's temporary folder (the updater refuses client
// folders of more than 120 characters, which a deep build folder soon reaches); removed at exit
// when every test passed, kept for a look otherwise.
class ScratchRoot {
 public:
  ScratchRoot() {
    std::string pattern = (fs::temp_directory_path() / "emnet-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
    dir_ = pattern;
  }
  ~ScratchRoot() {
    if (!::testing::UnitTest::GetInstance()->Failed()) {
      std::error_code ignored;
      fs::remove_all(dir_, ignored);
    }
  }
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
};

// A fresh folder for one fixture.
inline fs::path ScratchDir(const std::string& name) {
  static const ScratchRoot root;
  fs::path dir = root.Dir() / (name + "-" + std::to_string(std::random_device{}()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return fs::canonical(dir);
}

inline tools::THostile Hostile(tools::THostileMode mode, int requests = -1, std::string digest = {}) {
  tools::THostile h;
  h.mode = mode;
  h.requests = requests;
  h.digest = std::move(digest);
  return h;
}

inline emlaunch::TPath PathOf(const fs::path& p) { return emlaunch::Utf8ToUtf16(p.string()); }

// Real time, `factor` times faster: by default a 10-second budget passes in half a second.
class FastClock final : public plat::Clock {
 public:
  explicit FastClock(std::uint64_t factor = 20) : factor_(factor) {}
  std::uint64_t NowMs() const override { return (plat::MonotonicMs() - start_) * factor_ + 1000000; }
  std::uint64_t Factor() const { return factor_; }

 private:
  std::uint64_t factor_;
  std::uint64_t start_ = plat::MonotonicMs();
};

// Installs a clock for every network budget while in scope.
class ScopedNetClock {
 public:
  explicit ScopedNetClock(const FastClock& clock) { emlaunch::SetNetworkClock(&clock, clock.Factor()); }
  ~ScopedNetClock() { emlaunch::SetNetworkClock(nullptr); }
};

// A server folder with content files, served by an in-process server on an ephemeral port.
class ServedFolder {
 public:
  explicit ServedFolder(const std::string& name, const plat::Clock* clock = nullptr)
      : root_(ScratchDir(name)) {
    fs::create_directories(root_ / "files");
    tools::TPatchServerOptions options;
    options.root = root_.string();
    options.clock = clock;
    server_ = std::make_unique<tools::TPatchServer>(options);
    server_->Start();
  }
  // Stores the content and returns its entry.
  emlaunch::TEntry AddFile(const std::string& path, const std::vector<std::uint8_t>& content) {
    const std::string hex = HexOf(content);
    WriteBytes(root_ / "files" / hex, content);
    emlaunch::TEntry e;
    e.Path = path;
    e.Digest = hex;
    e.Size = static_cast<std::int64_t>(content.size());
    return e;
  }
  void Publish(const std::string& channel, const std::vector<std::uint8_t>& envelope) {
    WriteBytes(root_ / (channel + ".eup"), envelope);
  }
  tools::TPatchServer& Server() { return *server_; }
  int Port() const { return server_->Port(); }
  const fs::path& Root() const { return root_; }

 private:
  fs::path root_;
  std::unique_ptr<tools::TPatchServer> server_;
};

}  // namespace emtest
