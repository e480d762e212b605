// Inspect views of the world's files: tile libraries, object libraries of both versions, their
// index companions and maps, each read by the client's own readers.
#include <algorithm>
#include <map>
#include <ostream>

#include "client/world/ObjCls.h"
#include "client/world/TileCls.h"
#include "client/world/clmap.h"
#include "platform/ByteIo.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

std::unique_ptr<client::TDataSource> Source(std::span<const std::uint8_t> bytes) {
  return client::MemoryOpener(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))();
}

template <class TRead, class TPrint>
void PrintIndex(std::span<const std::uint8_t> bytes, std::ostream& out, TRead read, TPrint print) {
  try {
    const auto records = read(*Source(bytes));
    out << records.size() << " records\n";
    for (const auto& r : records) print(r);
  } catch (const client::EWorldFileError& e) {
    out << "unreadable: " << e.what() << "\n";
  }
}

void PrintTile(std::ostream& out, const client::TTileRecord& t) {
  out << "tile " << t.Id << ": " << t.CountA << "x" << t.CountB << "x" << t.CountC << " frames of " << t.Width
      << "x" << t.Height << ", pixels at " << t.PixelOffset << "\n";
}

void PrintObject(std::ostream& out, const client::TObjectRecord& o) {
  out << "object " << o.Id << ": " << o.FrameCount << (o.AnimationType == 1 ? " looping" : " still")
      << " frames of " << o.Width << "x" << o.Height << " at " << o.Px << "," << o.Py;
  if (o.AnimationType == 1) out << ", delay " << o.FrameDelay;
  out << ", pixels at " << o.PixelOffset << "\n";
}

bool Magic(std::span<const std::uint8_t> bytes, std::string_view magic) {
  return client::SameMagic(bytes, magic);
}

void PrintMap(std::span<const std::uint8_t> bytes, std::ostream& out) {
  plat::ByteReader r(bytes);
  std::int32_t w = 0, h = 0;
  r.Seek(20), r.I32(w), r.I32(h);
  if (!r.Ok()) {
    out << "unreadable: header cut short\n";
    return;
  }
  out << w << " x " << h << " cells";
  if (w <= 0 || h <= 0 || w % 40 || h % 40) {
    out << ", not multiples of 40\n";
    return;
  }
  const std::int64_t blocks = static_cast<std::int64_t>(w / 40) * (h / 40);
  const std::int64_t need = 28 + blocks * static_cast<std::int64_t>(client::MapBlockSize);
  out << ", " << blocks << " blocks";
  if (static_cast<std::int64_t>(bytes.size()) < need)
    out << ", file short by " << need - static_cast<std::int64_t>(bytes.size()) << " bytes";
  out << "\n";
  std::int64_t blocked = 0, roofed = 0, objects = 0, roofs = 0, overlays = 0;
  std::map<int, std::int64_t> tiles;
  for (std::int64_t b = 0; b < blocks; ++b) {
    const std::uint64_t start =
        28 + static_cast<std::uint64_t>(b) * client::MapBlockSize + client::MapBlockHeaderSize;
    for (std::size_t i = 0; i < 1600 && start + (i + 1) * client::MapCellSize <= bytes.size(); ++i) {
      const auto c =
          client::ParseMapCell(bytes.subspan(start + i * client::MapCellSize, client::MapCellSize));
      ++tiles[c.Tile];
      blocked += (c.Flags & 3) != 0, roofed += (c.Flags & 4) != 0;
      objects += c.Object != 0, roofs += c.Roof != 0, overlays += c.Overlay != 0;
    }
  }
  out << "impassable " << blocked << ", roofed " << roofed << ", objects " << objects << ", roofs " << roofs
      << ", overlays " << overlays << "\n";
  out << "ground tiles:";
  for (const auto& [id, n] : tiles) out << " " << id << "x" << n;
  out << "\n";
}

const InspectRegistrar kTilView{"tile library (NVZTIL2)", [](auto b, auto) { return Magic(b, "NVZTIL2"); },
                                [](auto b, std::ostream& out) {
                                  PrintIndex(b, out, client::ReadTileLibraryIndex,
                                             [&](const auto& t) { PrintTile(out, t); });
                                },
                                10};
const InspectRegistrar kTilHdfView{
    "tile library index (TILHDF)", [](auto b, auto) { return Magic(b, "TILHDF"); },
    [](auto b, std::ostream& out) {
      PrintIndex(b, out, client::ReadTileCompanionIndex, [&](const auto& t) { PrintTile(out, t); });
    },
    10};
const InspectRegistrar kObjView{"object library (NVZOBJ3/NVZOBJ2)",
                                [](auto b, auto) { return Magic(b, "NVZOBJ3") || Magic(b, "NVZOBJ2"); },
                                [](auto b, std::ostream& out) {
                                  out << (Magic(b, "NVZOBJ2") ? "old format, " : "");
                                  PrintIndex(b, out, client::ReadObjectLibraryIndex,
                                             [&](const auto& o) { PrintObject(out, o); });
                                },
                                10};
const InspectRegistrar kObjHdfView{
    "object library index (OBJH3)", [](auto b, auto) { return Magic(b, "OBJH3"); },
    [](auto b, std::ostream& out) {
      PrintIndex(b, out, client::ReadObjectCompanionIndex, [&](const auto& o) { PrintObject(out, o); });
    },
    10};
const InspectRegistrar kMapView{"map (NVZMAP2)", [](auto b, auto) { return Magic(b, "NVZMAP2"); }, PrintMap,
                                10};

}  // namespace
}  // namespace tools::assets
