// Small effect files built byte by byte for the tests: bitmaps, frame records, the three file
// versions, and a folder to load them from.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ByteIo.h"

namespace effect_test {

using Bytes = std::vector<std::uint8_t>;

// A Windows bitmap file with tightly packed rows, as the effect loader reads them.
// 16 bits: the words as given; 24 bits: each RGB555 channel widened to 8 bits.
inline Bytes Bitmap(int w, int h, const std::vector<std::uint16_t>& px, int bits = 16, bool bottomUp = true) {
  const int rowBytes = w * bits / 8;
  Bytes out;
  plat::ByteWriter o(out);
  o.Bytes("BM", 2);
  o.U32(static_cast<std::uint32_t>(54 + rowBytes * h));
  o.U32(0);
  o.U32(54);
  o.U32(40), o.I32(w), o.I32(bottomUp ? h : -h), o.U16(1), o.U16(static_cast<std::uint16_t>(bits));
  o.U32(0), o.U32(static_cast<std::uint32_t>(rowBytes * h)), o.I32(0), o.I32(0), o.U32(0), o.U32(0);
  for (int r = 0; r < h; ++r) {
    const int y = bottomUp ? h - 1 - r : r;
    for (int x = 0; x < w; ++x) {
      const std::uint16_t c = px[static_cast<std::size_t>(y * w + x)];
      if (bits == 16) {
        o.U16(c);
      } else {
        const auto widen = [](int c5) { return static_cast<std::uint8_t>((c5 << 3) | (c5 >> 2)); };
        o.U8(widen(c & 31)), o.U8(widen((c >> 5) & 31)), o.U8(widen((c >> 10) & 31));
      }
    }
  }
  return out;
}

// One layer of a record: picture index, offsets, mode.
struct L {
  std::int16_t index = -1, x = 0, y = 0;
  std::uint8_t mode = 0;
};

// A 38-byte record; the unread bytes carry `fill` so that reading them would show.
inline std::array<std::uint8_t, 38> Record(std::uint8_t time, L a, L b = {}, L c = {}, L d = {},
                                           std::uint8_t fill = 0xEE) {
  std::array<std::uint8_t, 38> r;
  r.fill(fill);
  const auto put = [&](int at, std::int16_t v) {
    r[at] = static_cast<std::uint8_t>(v & 0xFF);
    r[at + 1] = static_cast<std::uint8_t>((static_cast<std::uint16_t>(v) >> 8) & 0xFF);
  };
  r[1] = time;
  const int base[4] = {2, 11, 20, 29};
  const L layers[4] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) {
    put(base[i], layers[i].index);
    put(base[i] + 2, layers[i].x);
    put(base[i] + 4, layers[i].y);
  }
  r[10] = a.mode, r[19] = b.mode, r[28] = c.mode;
  return r;
}

struct Efd {
  int version = 2;
  std::array<std::pair<int, int>, 8> dirs{};
  std::vector<std::array<std::uint8_t, 38>> records;  // versions 1 and 2
  std::vector<Bytes> records0;                        // version 0: 47-byte records
  std::array<std::vector<Bytes>, 4> pictures;         // A, B, C, D
};

// The file; unread header bytes are filled with 0xEE.
inline Bytes Encode(const Efd& e) {
  Bytes out;
  plat::ByteWriter o(out);
  const std::string magic = "EFD" + std::to_string(e.version);
  o.FixedText(magic, 6);
  if (e.version == 0) {
    o.I32(static_cast<std::int32_t>(e.records0.size()));
    o.I32(static_cast<std::int32_t>(e.pictures[0].size()));
    o.I32(static_cast<std::int32_t>(e.pictures[1].size()));
    for (int i = 0; i < 33; ++i) o.U8(0xEE);
    for (const auto& [dx, dy] : e.dirs) o.I32(dx), o.I32(dy);
    for (const auto& r : e.records0) o.Bytes(r.data(), r.size());
    for (int l = 0; l < 2; ++l)
      for (const auto& p : e.pictures[l]) o.Bytes(p.data(), p.size());
    return out;
  }
  for (int i = 0; i < 9; ++i) o.U8(0xEE);
  o.U8(static_cast<std::uint8_t>(e.records.size()));
  for (const auto& l : e.pictures) o.U8(static_cast<std::uint8_t>(l.size()));
  for (const auto& [dx, dy] : e.dirs)
    o.I16(static_cast<std::int16_t>(dx)), o.I16(static_cast<std::int16_t>(dy));
  if (e.version == 2)
    for (int i = 0; i < 6; ++i) o.U8(0xEE);
  for (const auto& r : e.records) o.Bytes(r.data(), r.size());
  for (const auto& l : e.pictures)
    for (const auto& p : l) o.Bytes(p.data(), p.size());
  return out;
}

// A one-row picture of the given pixels.
inline Bytes Row(const std::vector<std::uint16_t>& px, int bits = 16) {
  return Bitmap(static_cast<int>(px.size()), 1, px, bits);
}

// A fresh client folder; effect files go to its "effect" folder. Removed at the end of the test.
class EffectFolder {
 public:
  EffectFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("effects_") + std::to_string(::getpid()) + "_" + info->test_suite_name() +
                       "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    root_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~EffectFolder() { std::filesystem::remove_all(root_); }
  std::string Root() const { return root_.string(); }
  void Write(const std::string& name, const Bytes& bytes, const std::string& folder = "effect") const {
    std::filesystem::create_directories(root_ / folder);
    std::ofstream(root_ / folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Effect number n as "_n.eft".
  void WriteEffect(int n, const Efd& e) const { Write("_" + std::to_string(n) + ".eft", Encode(e)); }

 private:
  std::filesystem::path root_;
};

}  // namespace effect_test
