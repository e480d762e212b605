// Index companions from arbitrary bytes, each beside a library of the same bytes, so that the
// companions' offsets and sizes point anywhere in it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/world/ObjCls.h"
#include "client/world/TileCls.h"

// Wraps the input in a tile or object index header, pairs that index with a library holding the
// whole input, then loads the two and draws an image for each record's id. The first byte serves
// twice: it picks the kind and a header value, and it is also the library's first byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool tiles = data[0] & 1;
  // Eight zeros, so the shorter magic ends up zero-padded.
  std::vector<std::uint8_t> index(8, 0);
  const char* magic = tiles ? "TILHDF" : "OBJH3";
  for (int i = 0; magic[i]; ++i) index[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(magic[i]);
  // Low byte of a four-byte little-endian value from 0 to 7: a first byte of 0x0B selects tiles
  // and gives 5.
  index.push_back(static_cast<std::uint8_t>((data[0] >> 1) & 7));
  index.insert(index.end(), {0, 0, 0});
  if (tiles) index.resize(client::TileHeaderSize, 0);
  index.insert(index.end(), data + 1, data + size);
  const std::vector<std::uint8_t> library(data, data + size);
  client::TA2Image surface(64, 48);
  if (tiles) {
    client::TTileDataList list;
    list.LoadFromSources("f.til", client::MemoryOpener(library), client::MemoryOpener(index));
    std::vector<std::int32_t> ids;
    for (const auto& r : list.Records) ids.push_back(r.Id);
    for (const std::int32_t id : ids) surface.DrawImage(list.GetImage(id, 0, 0), 0, 0, false);
  } else {
    client::TObjectDataList list;
    list.LoadFromSources("f.obj", client::MemoryOpener(library), client::MemoryOpener(index));
    // Ids are copied out first, so no GetImage call runs while Records is being iterated.
    std::vector<std::int32_t> ids;
    for (const auto& r : list.Records) ids.push_back(r.Id);
    for (const std::int32_t id : ids) surface.DrawImage(list.GetImage(id, 1, 0), 0, 0, true);
  }
  return 0;
}
