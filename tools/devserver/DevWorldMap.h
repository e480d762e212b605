// The map the world is played on, as the client reads it: passability of every cell, taken
// through the client's own map reader window by window. Without a map file the world is an
// open field as wide as a cell number reaches.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "client/world/WorldFiles.h"

namespace tools::devserver {

class TDevWorldMap {
 public:
  TDevWorldMap() = default;
  // A missing file gives the open field; a bad one throws the client's map error.
  static TDevWorldMap Load(const std::string& root, const std::string& file);
  static TDevWorldMap FromSource(const std::string& file, const client::TSourceOpener& open);

  bool Loaded() const { return width_ > 0; }
  bool Passable(std::int32_t x, std::int32_t y) const;
  bool Roofed(std::int32_t x, std::int32_t y) const;
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }

 private:
  std::int32_t width_ = 0, height_ = 0;
  std::vector<std::uint8_t> flags_;  // bit 0 passable, bit 1 roofed
};

}  // namespace tools::devserver
