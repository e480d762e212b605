// Small waves, wave libraries and a folder to play them from, built by the tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "client/sound/WaveLoad.h"
#include "platform/ByteIo.h"
#include "platform/ProgramPath.h"
#include "tests/support/TempDir.h"

namespace sound_test {

inline plat::PcmFormat Mono16(int rate = 22050) {
  plat::PcmFormat f;
  f.channels = 1;
  f.samplesPerSec = rate;
  f.bitsPerSample = 16;
  f.blockAlign = 2;
  return f;
}

// A valid wave of `frames` 16-bit mono samples counting up from `first`.
inline std::vector<std::uint8_t> Wave(int frames = 8, int first = 0, plat::PcmFormat f = Mono16()) {
  std::vector<std::uint8_t> samples;
  plat::ByteWriter w(samples);
  for (int i = 0; i < frames * f.channels; ++i) {
    if (f.bitsPerSample == 8)
      w.U8(static_cast<std::uint8_t>(first + i));
    else
      w.I16(static_cast<std::int16_t>(first + i));
  }
  return client::BuildPcmWave(f, samples);
}

struct LibEntry {
  std::string name;
  std::vector<std::uint8_t> data;
  std::optional<std::int32_t> size = {};  // the stored size; none stores data.size()
};

inline std::vector<std::uint8_t> Library(const std::vector<LibEntry>& entries, const char* magic = "NVW0",
                                         std::int32_t count = -1) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.Bytes(magic, 4);
  w.I32(count >= 0 ? count : static_cast<std::int32_t>(entries.size()));
  for (const auto& e : entries) {
    w.FixedText(e.name, 33);
    w.I32(e.size.value_or(static_cast<std::int32_t>(e.data.size())));
    w.I32(0x5A5A5A5A);  // reserved, never read
    w.Bytes(e.data.data(), e.data.size());
  }
  return out;
}

// A temporary folder that is the current folder for the test's lifetime.
class GameFolder {
 public:
  GameFolder() : cwd_(plat::CurrentFolder()) { plat::SetCurrentFolder(dir_.Path().string()); }
  ~GameFolder() { plat::SetCurrentFolder(cwd_); }
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    const auto path = dir_.Path() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Remove(const std::string& name) const { std::filesystem::remove(dir_.Path() / name); }
  const eontest::TempDir& Dir() const { return dir_; }

 private:
  eontest::TempDir dir_;
  std::string cwd_;
};

}  // namespace sound_test
