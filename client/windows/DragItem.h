// What a drag carries from where it started (inventory, equipment, magic page, shortcut slot,
// the world) to where it is dropped. The windows and the world input both read it.
#pragma once
#include <cstdint>

namespace client {

struct TDragItem {
  int SourceKind = 0;  // the window type of the source: 1 inventory, 2 equipment, 3 world, ...
  std::uint32_t SourceId = 0;
  int SourceX = 0, SourceY = 0;  // the source cell, for drags out of the world
  int SourceIndex = 0;           // slot, table slot or equipment part
};

}  // namespace client
