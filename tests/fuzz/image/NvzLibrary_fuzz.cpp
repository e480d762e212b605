// NVZ0/NVZ1 library loading from arbitrary bytes, then every image drawn once. Most inputs get
// a valid 1036-byte header put in front (kind and count from the first bytes) so the fuzzer
// spends its time on the image records; the rest are loaded as they are.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/image/A2Img.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file;
  if (size >= 2 && (data[0] & 0x80) == 0) {
    const char kind = (data[0] & 1) ? '1' : '0';
    file = {'N', 'V', 'Z', static_cast<std::uint8_t>(kind), data[1], 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 1024; ++i) file.push_back(static_cast<std::uint8_t>(i * 37));
    file.insert(file.end(), data + 2, data + size);
  } else {
    file.assign(data, data + size);
  }
  client::TA2ImageLib lib;
  lib.LoadFromBytes(file);
  client::TA2Image surface(64, 48);
  for (int i = 0; i < lib.Count() && i < 16; ++i) {
    const client::TA2Image* image = lib.Images(i);
    surface.DrawImageShadow(image, image->Px, image->Py, client::ShadowKeyColor, client::ShadowTable());
    client::TA2Image copy;
    copy.Assign(*image);
    copy.Trim();
  }
  return 0;
}
