// The map: a 120 x 120 window of cells (3 x 3 blocks of 40 x 40) around the player, read from
// the ".map" file again whenever the player walks into another block.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/world/WorldFiles.h"

namespace client {

class TBackScreen;
class TTileDataList;
class TObjectDataList;

inline constexpr int MapBlockCells = 40;
inline constexpr int MapWindowCells = 120;
inline constexpr std::size_t MapHeaderSize = 28;
inline constexpr std::size_t MapCellSize = 12;
inline constexpr std::size_t MapBlockHeaderSize = 20;
inline constexpr std::size_t MapBlockSize = MapBlockHeaderSize + MapBlockCells * MapBlockCells * MapCellSize;

struct TMapCell {
  std::uint16_t Tile = 0;
  std::uint8_t TileFrame = 0;
  std::uint16_t Overlay = 0;
  std::uint8_t OverlayFrame = 0;
  std::uint16_t Object = 0;
  std::uint16_t Roof = 0;
  std::uint8_t Flags = 0;  // bits 0 and 1 impassable, bit 2 under a roof

  bool operator==(const TMapCell&) const = default;
};

TMapCell ParseMapCell(std::span<const std::uint8_t> aBytes);

class TMap {
 public:
  // Map files are looked up as game paths under aRoot.
  explicit TMap(std::string aRoot = ".");

  std::string FileName;
  std::int32_t MapWidth = 100, MapHeight = 100;
  std::int32_t WindowX = 0, WindowY = 0;
  std::int32_t CenterX = 12, CenterY = 12;

  // Nothing when the file is missing; a wrong magic or a header read error clears FileName
  // and throws EWorldFileError("Map ERROR").
  void LoadMap(const std::string& aFileName, std::int32_t x, std::int32_t y);
  // The same from an opener (for files that are not game paths); nothing when it opens nothing.
  void LoadMapFrom(const std::string& aFileName, const TSourceOpener& aOpen, std::int32_t x, std::int32_t y);
  // Reloads the window when (x, y) lies outside its middle block.
  void SetCenter(std::int32_t x, std::int32_t y);

  TMapCell GetCell(std::int32_t x, std::int32_t y) const;
  bool CanMove(std::int32_t x, std::int32_t y) const;
  bool IsRoofed(std::int32_t x, std::int32_t y) const;
  bool IsInside(std::int32_t x, std::int32_t y) const;
  std::int32_t Width() const { return MapWidth; }
  std::int32_t Height() const { return MapHeight; }
  std::string GetMapName() const;

  // The 23 x 19 cells around the centre: ground opaque, overlays with key 0.
  void DrawGround(TBackScreen& aScreen, TTileDataList& aTiles, std::int32_t aTick) const;
  // Roof frames of the rows below to above the centre, bottom row first, shadowed.
  void DrawRoofs(TBackScreen& aScreen, TObjectDataList& aRoofs, std::int32_t aTick) const;

 private:
  void LoadWindow(const std::string& aFileName, TDataSource& aSource, std::int32_t x, std::int32_t y);
  void LoadBlock(TDataSource& aSource, std::int32_t aBlockX, std::int32_t aBlockY);

  std::string root_;
  TSourceOpener opener_;
  std::vector<TMapCell> cells_;  // MapWindowCells^2, row-major
};

}  // namespace client
