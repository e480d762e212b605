/*
 * Reads a whole map once into one byte of flags per cell, so later questions about a cell are
 * plain array lookups. Load finds the file and FromSource walks the reader across it; a map that
 * was not loaded has width 0, and Passable and Roofed then answer for an open field.
 */
#include "tools/devserver/DevWorldMap.h"

#include "client/world/clmap.h"

namespace tools::devserver {

TDevWorldMap TDevWorldMap::Load(const std::string& root, const std::string& file) {
  const auto path = client::ResolveDataFile(root, file);
  if (!path) return {};
  return FromSource(file, client::FileOpener(*path));
}

// The reader holds 3 x 3 blocks around a centre; centres one window apart cover the map.
TDevWorldMap TDevWorldMap::FromSource(const std::string& file, const client::TSourceOpener& open) {
  TDevWorldMap out;
  client::TMap map;
  // This first load is for the name and the size, which the flag array needs before the windows
  // are read.
  map.LoadMapFrom(file, open, client::MapBlockCells, client::MapBlockCells);
  if (map.FileName.empty() || map.Width() <= 0 || map.Height() <= 0) return out;
  out.width_ = map.Width();
  out.height_ = map.Height();
  out.flags_.assign(static_cast<std::size_t>(out.width_) * static_cast<std::size_t>(out.height_), 0);
  const std::int32_t step = client::MapWindowCells;
  // A centre one block in puts the window's edge at cell 0. The inner loops stop at the map's
  // edge, because the last window can reach past it.
  for (std::int32_t cy = client::MapBlockCells; cy - client::MapBlockCells < out.height_; cy += step) {
    for (std::int32_t cx = client::MapBlockCells; cx - client::MapBlockCells < out.width_; cx += step) {
      map.LoadMapFrom(file, open, cx, cy);
      for (std::int32_t y = cy - client::MapBlockCells; y < cy + 2 * client::MapBlockCells && y < out.height_;
           ++y)
        for (std::int32_t x = cx - client::MapBlockCells;
             x < cx + 2 * client::MapBlockCells && x < out.width_; ++x)
          out.flags_[static_cast<std::size_t>(y) * out.width_ + x] =
              static_cast<std::uint8_t>((map.CanMove(x, y) ? 1 : 0) | (map.IsRoofed(x, y) ? 2 : 0));
    }
  }
  return out;
}

bool TDevWorldMap::Passable(std::int32_t x, std::int32_t y) const {
  // Tested before Loaded, so these limits bound the open field too.
  if (x < 0 || y < 0 || x > 0xffff || y > 0xffff) return false;
  if (!Loaded()) return true;
  if (x >= width_ || y >= height_) return false;
  return (flags_[static_cast<std::size_t>(y) * width_ + x] & 1) != 0;
}

bool TDevWorldMap::Roofed(std::int32_t x, std::int32_t y) const {
  if (!Loaded() || x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return (flags_[static_cast<std::size_t>(y) * width_ + x] & 2) != 0;
}

}  // namespace tools::devserver
