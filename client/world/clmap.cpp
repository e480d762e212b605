/*
 * Keeps a window of map cells in memory and answers questions about single cells from it. Loading
 * reads the header for the map's size, places the window so that the wanted cell falls in its
 * middle block, and fills it block by block. SetCenter repeats this through the kept opener when
 * the centre leaves the middle block. The ground and roof passes then walk the cells around the
 * centre and draw them at 32 by 24 pixels each.
 */
#include "client/world/clmap.h"

#include "client/world/BackScrn.h"
#include "client/world/DataList.h"
#include "client/world/ObjCls.h"
#include "client/world/TileCls.h"
#include "platform/ByteIo.h"

namespace client {

namespace {

constexpr const char* kMapError = "Map ERROR";

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

TMapCell ParseMapCell(std::span<const std::uint8_t> aBytes) {
  plat::ByteReader r(aBytes);
  TMapCell c;
  std::uint8_t unused = 0;
  // The fields take 2, 1, 2, 1, 2, 1, 2 and 1 bytes, 12 in all. Byte 8 is read only to step over
  // it to the roof number.
  r.U16(c.Tile), r.U8(c.TileFrame), r.U16(c.Overlay), r.U8(c.OverlayFrame), r.U16(c.Object), r.U8(unused),
      r.U16(c.Roof), r.U8(c.Flags);
  return c;
}

TMap::TMap(std::string aRoot)
    : root_(std::move(aRoot)), cells_(static_cast<std::size_t>(MapWindowCells) * MapWindowCells) {}

void TMap::LoadMap(const std::string& aFileName, std::int32_t x, std::int32_t y) {
  const auto path = ResolveDataFile(root_, aFileName);
  if (!path) return;
  LoadMapFrom(aFileName, FileOpener(*path), x, y);
}

void TMap::LoadMapFrom(const std::string& aFileName, const TSourceOpener& aOpen, std::int32_t x,
                       std::int32_t y) {
  const std::unique_ptr<TDataSource> source = aOpen ? aOpen() : nullptr;
  if (!source) return;  // as a missing file: the previous map stays
  opener_ = aOpen;
  LoadWindow(aFileName, *source, x, y);
}

void TMap::LoadWindow(const std::string& aFileName, TDataSource& aSource, std::int32_t x, std::int32_t y) {
  FileName = aFileName;
  const auto header = ReadBlock(aSource, 0, MapHeaderSize);
  if (!header || !SameMagic(*header, "NVZMAP2")) {
    FileName.clear();  // the view draws black until a good map comes
    throw EWorldFileError(kMapError);
  }
  plat::ByteReader r(*header);
  r.Seek(20);
  r.I32(MapWidth), r.I32(MapHeight);
  // Wiping first means that blocks beyond the map's edge or unreadable ones show zero cells and
  // not leftovers of the previous window.
  std::fill(cells_.begin(), cells_.end(), TMapCell{});
  // For x = 100 the block is 2 and the window starts at 40, covering columns 40 to 159 with 80 to
  // 119 in the middle. Near the left edge, x = 10 gives -40.
  WindowX = (x / MapBlockCells) * MapBlockCells - MapBlockCells;
  WindowY = (y / MapBlockCells) * MapBlockCells - MapBlockCells;
  for (int by = y / MapBlockCells - 1; by <= y / MapBlockCells + 1; ++by)
    for (int bx = x / MapBlockCells - 1; bx <= x / MapBlockCells + 1; ++bx) LoadBlock(aSource, bx, by);
}

void TMap::LoadBlock(TDataSource& aSource, std::int32_t aBlockX, std::int32_t aBlockY) {
  const std::int32_t blocksAcross = MapWidth / MapBlockCells;
  if (aBlockX < 0 || aBlockY < 0 || aBlockX >= blocksAcross || aBlockY >= MapHeight / MapBlockCells) return;
  // Blocks are stored row by row. With 10 blocks across, block (2, 1) has index 12 and starts at
  // 28 + 12 * 19220 = 230668.
  const std::int64_t index =
      static_cast<std::int64_t>(aBlockX) + static_cast<std::int64_t>(aBlockY) * blocksAcross;
  const auto block =
      ReadBlock(aSource, MapHeaderSize + static_cast<std::uint64_t>(index) * MapBlockSize, MapBlockSize);
  if (!block) return;  // an unreadable block stays zero cells
  // Relies on LoadWindow having set the window's origin; the result is 0, 40 or 80.
  const int col0 = aBlockX * MapBlockCells - WindowX;
  const int row0 = aBlockY * MapBlockCells - WindowY;
  for (int row = 0; row < MapBlockCells; ++row) {
    for (int col = 0; col < MapBlockCells; ++col) {
      // Row 1, column 2 of a block is cell 42, at byte 20 + 42 * 12 = 524.
      const std::size_t at =
          MapBlockHeaderSize + (static_cast<std::size_t>(row) * MapBlockCells + col) * MapCellSize;
      cells_[static_cast<std::size_t>(row0 + row) * MapWindowCells + static_cast<std::size_t>(col0 + col)] =
          ParseMapCell(std::span(*block).subspan(at, MapCellSize));
    }
  }
}

void TMap::SetCenter(std::int32_t x, std::int32_t y) {
  // Set before any reload, so the new centre holds even when the reload throws.
  CenterX = x;
  CenterY = y;
  if (FileName.empty()) return;
  // A window starting at 40 has block 2 in the middle: x = 119 stays in it, x = 120 is block 3 and
  // reloads.
  if (x / MapBlockCells == WindowX / MapBlockCells + 1 && y / MapBlockCells == WindowY / MapBlockCells + 1)
    return;
  LoadMapFrom(FileName, opener_, x, y);  // a file gone bad raises "Map ERROR" to the mover
  CenterX = x;
  CenterY = y;
}

bool TMap::IsInside(std::int32_t x, std::int32_t y) const {
  return x >= 0 && y >= 0 && x < MapWidth && y < MapHeight;
}

TMapCell TMap::GetCell(std::int32_t x, std::int32_t y) const {
  if (!IsInside(x, y)) return {};
  // Widened to 64 bits so that the subtraction cannot overflow.
  const std::int64_t col = static_cast<std::int64_t>(x) - WindowX;
  const std::int64_t row = static_cast<std::int64_t>(y) - WindowY;
  if (col < 0 || row < 0 || col >= MapWindowCells || row >= MapWindowCells) return {};
  return cells_[static_cast<std::size_t>(row * MapWindowCells + col)];
}

bool TMap::CanMove(std::int32_t x, std::int32_t y) const {
  // The IsInside test is needed because GetCell answers a cell off the map with zero flags, which
  // would read as passable.
  return IsInside(x, y) && (GetCell(x, y).Flags & 3) == 0;
}

bool TMap::IsRoofed(std::int32_t x, std::int32_t y) const { return (GetCell(x, y).Flags & 4) != 0; }

std::string TMap::GetMapName() const { return LowerAscii(FileName); }

void TMap::DrawGround(TBackScreen& aScreen, TTileDataList& aTiles, std::int32_t aTick) const {
  if (FileName.empty()) {
    aScreen.Surface.Clear(0);
    return;
  }
  for (std::int32_t y = CenterY - 9; y <= CenterY + 9; ++y) {
    for (std::int32_t x = CenterX - 11; x <= CenterX + 11; ++x) {
      const TMapCell c = GetCell(x, y);
      // Skips the whole cell, its overlay included.
      if (c.Tile > DataIdIndexSize) continue;
      aScreen.DrawPlain(aTiles.GetImage(c.Tile, c.TileFrame, aTick), x * 32, y * 24, false);
      if (c.Overlay >= 1 && c.Overlay <= DataIdIndexSize)
        aScreen.DrawPlain(aTiles.GetImage(c.Overlay, c.OverlayFrame, aTick), x * 32, y * 24, true);
    }
  }
}

void TMap::DrawRoofs(TBackScreen& aScreen, TObjectDataList& aRoofs, std::int32_t aTick) const {
  // Covers 33 rows: with the centre at row 12 it runs from 35 up to 3, so roofs of higher rows are
  // drawn over those of lower ones.
  for (std::int32_t y = CenterY + 23; y >= CenterY - 9; --y) {
    for (std::int32_t x = CenterX - 11; x <= CenterX + 11; ++x) {
      const TMapCell c = GetCell(x, y);
      if (c.Roof != 0) aScreen.DrawShadowed(aRoofs.GetImage(c.Roof, 0, aTick), x * 32, y * 24);
    }
  }
}

}  // namespace client
