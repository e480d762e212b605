// The effect file loader on arbitrary bytes; then the same bytes as a file of the effect folder,
// played and drawn with every layer in every direction. Most inputs get a magic put in front
// (the version from the first byte) so the fuzzer spends its time past the header; the rest
// are loaded as they are.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/actors/uEffectCls.h"
#include "client/image/A2Img.h"

namespace {

// A folder of this process, removed when it ends.
struct TFolder {
  TFolder()
      : root((std::filesystem::temp_directory_path() / ("fuzz_effects_" + std::to_string(::getpid())))
                 .string()) {
    std::filesystem::create_directories(root + "/effect");
  }
  ~TFolder() { std::filesystem::remove_all(root); }
  std::string root;
};

const std::string& Folder() {
  static const TFolder folder;
  return folder.root;
}

void Play(const std::vector<std::uint8_t>& file, std::uint8_t kind) {
  // Odd kinds also take the blend of effects 3000-3011.
  const std::int32_t number = kind % 2 ? 3007 : 7;
  std::ofstream(Folder() + "/effect/_" + std::to_string(number) + ".eft", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  client::TEffectDataList list(Folder());
  client::TEffectClass e(list);
  client::TA2Image surface(48, 40);
  e.Start(kind % 3, 20, 0, 1, kind, number, 10);
  for (std::int32_t now = 1; e.Active && now < 300; now += 11) {
    for (int d = 0; d <= 8; ++d) e.Draw({&surface, 0, -24, now}, d, 24, 20, 15);
    e.Tick(now % 9, now);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file;
  if (size >= 1 && data[0] < 0xC0) {
    file = {'E', 'F', 'D', static_cast<std::uint8_t>('0' + data[0] % 3), 0, 0};
    file.insert(file.end(), data + 1, data + size);
  } else {
    file.assign(data, data + size);
  }
  Play(file, size >= 2 ? data[1] % 7 : 0);
  client::TEffectDataClass d;
  try {
    d.LoadFromBytes(file);
  } catch (const client::EEffectFileError&) {
    if (!d.Frames.empty() || d.Version != -1) __builtin_trap();
    return 0;
  }
  if (d.Version < 0 || d.Version > 2 || d.Frames.size() > 255) __builtin_trap();
  if (d.Version == 0 && (!d.LayerC().empty() || !d.LayerD().empty())) __builtin_trap();
  client::TA2Image surface(48, 40);
  for (const auto& f : d.Frames) {
    for (int l = 0; l < 4; ++l) {
      const auto ref = f.Layer(static_cast<client::TEffectLayer>(l));
      const auto& pictures = d.Layers[l];
      if (ref.Index < 0 || ref.Index >= static_cast<int>(pictures.size())) continue;
      const client::TXDib* dib = &pictures[static_cast<std::size_t>(ref.Index)];
      if (l == 3)
        surface.DrawXDib(dib, ref.X, ref.Y, true);
      else
        surface.DrawXDibBlend(dib, ref.X, ref.Y, client::BlendTables()[ref.Mode % 4]);
    }
  }
  return 0;
}
