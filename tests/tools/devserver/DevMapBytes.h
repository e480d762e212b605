// A map file built in memory: blocks x blocks of open ground with the given cells flagged
// (bits 0 and 1 impassable, bit 2 under a roof).
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "client/world/clmap.h"
#include "platform/ByteIo.h"

namespace devtest {

struct FlaggedCell {
  int x, y;
  std::uint8_t flags;
};

inline std::vector<std::uint8_t> MapBytes(int blocks, const std::vector<FlaggedCell>& cells) {
  const int size = blocks * client::MapBlockCells;
  std::vector<std::uint8_t> out(
      client::MapHeaderSize + static_cast<std::size_t>(blocks * blocks) * client::MapBlockSize, 0);
  const char magic[] = "NVZMAP2";
  std::copy(magic, magic + 7, out.begin());
  plat::ByteWriter header(std::span<std::uint8_t>(out.data() + 20, 8));
  header.I32(size);
  header.I32(size);
  for (const auto& c : cells) {
    const int bx = c.x / client::MapBlockCells, by = c.y / client::MapBlockCells;
    const int col = c.x % client::MapBlockCells, row = c.y % client::MapBlockCells;
    const std::size_t at = client::MapHeaderSize +
                           static_cast<std::size_t>(bx + by * blocks) * client::MapBlockSize +
                           client::MapBlockHeaderSize +
                           static_cast<std::size_t>(row * client::MapBlockCells + col) * client::MapCellSize;
    out[at + 11] = c.flags;
  }
  return out;
}

}  // namespace devtest
