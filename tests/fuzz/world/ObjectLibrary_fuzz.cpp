// An object library of either version from arbitrary bytes; every record animated and drawn.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/world/ObjCls.h"

// Loads an object library made from the input, then draws the shadow of one frame per record. If
// the first byte's top bit is clear, a 12-byte header replaces that byte; otherwise the input is
// the whole file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file;
  if (size >= 1 && (data[0] & 0x80) == 0) {
    // A first byte of 5 gives version '3' and a header value of 2.
    const std::uint8_t version = (data[0] & 1) ? '3' : '2';
    file = {'N', 'V', 'Z', 'O', 'B', 'J', version, 0, static_cast<std::uint8_t>((data[0] >> 1) & 7), 0, 0, 0};
    file.insert(file.end(), data + 1, data + size);
  } else {
    file.assign(data, data + size);
  }
  client::TObjectDataList objects;
  objects.LoadFromSources("f.obj", client::MemoryOpener(file), {});
  client::TA2Image surface(64, 48);
  std::vector<std::int32_t> ids;
  for (const auto& r : objects.Records) ids.push_back(r.Id);
  for (const std::int32_t id : ids) {
    const client::TObjectRecord* r = objects.GetRecord(id);
    // The time is fixed, so a given input repeats exactly; an id without a record uses frame 0.
    const std::int32_t frame = r ? r->FrameAt(123456) : 0;
    const client::TA2Image* image = objects.GetImage(id, frame, 1);
    surface.DrawImageShadow(image, image->Px, image->Py, client::ShadowKeyColor, client::ShadowTable());
  }
  return 0;
}
