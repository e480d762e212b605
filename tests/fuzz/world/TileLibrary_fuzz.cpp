// A tile library from arbitrary bytes, scanned, then every record's frames drawn. Most inputs
// get a valid header in front (the count from the first byte) so the time goes to the records.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/world/TileCls.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file;
  if (size >= 1 && (data[0] & 0x80) == 0) {
    file = {'N', 'V', 'Z', 'T', 'I', 'L', '2', 0, static_cast<std::uint8_t>(data[0] & 7), 0, 0, 0};
    file.resize(client::TileHeaderSize, 0);
    file.insert(file.end(), data + 1, data + size);
  } else {
    file.assign(data, data + size);
  }
  client::TTileDataList tiles;
  tiles.LoadFromSources("f.til", client::MemoryOpener(file), {});
  client::TA2Image surface(64, 48);
  std::vector<std::int32_t> ids;
  for (const auto& r : tiles.Records) ids.push_back(r.Id);
  for (const std::int32_t id : ids)
    for (int f = 0; f < 3; ++f) surface.DrawImage(tiles.GetImage(id, f, f), 0, 0, true);
  tiles.ReleaseIdle(40000);
  return 0;
}
