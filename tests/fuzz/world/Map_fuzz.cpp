// A map from arbitrary bytes: header (kept valid for most inputs, the size from the first
// bytes), window at a cell from the input, walks across blocks, queries and drawing.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/world/BackScrn.h"
#include "client/world/ObjCls.h"
#include "client/world/TileCls.h"
#include "client/world/clmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::vector<std::uint8_t> file;
  if ((data[0] & 0x80) == 0) {
    file = {'N', 'V', 'Z', 'M', 'A', 'P', '2', 0};
    file.resize(20, 0);
    const std::int32_t w = 40 * (1 + (data[0] & 3)), h = 40 * (1 + ((data[0] >> 2) & 3));
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(h >> (8 * i)));
    file.insert(file.end(), data + 4, data + size);
  } else {
    file.assign(data, data + size);
  }
  const int x = data[1] - 20, y = data[2] - 20;
  client::TMap map;
  try {
    map.LoadMapFrom("f.map", client::MemoryOpener(file), x, y);
    map.SetCenter(x, y);
    map.SetCenter(x + data[3], y - data[3]);
  } catch (const client::EWorldFileError&) {
    return 0;
  }
  int sum = 0;
  for (int cy = y - 5; cy < y + 5; ++cy)
    for (int cx = x - 5; cx < x + 5; ++cx) sum += map.CanMove(cx, cy) + map.IsRoofed(cx, cy);
  client::TBackScreen screen([] { return 0; }, client::MakeRandomInt(1));
  client::TTileDataList tiles;
  client::TObjectDataList roofs;
  map.DrawGround(screen, tiles, sum);
  map.DrawRoofs(screen, roofs, sum);
  return 0;
}
