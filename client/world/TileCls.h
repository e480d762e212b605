// The tile library (".til", NVZTIL2) with its optional index companion (".hdf", TILHDF): the
// index is read at load, a tile's pixels the first time it is drawn.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/world/DataList.h"

namespace client {

inline constexpr std::size_t TileHeaderSize = 4108;
inline constexpr std::size_t TileRecordSize = 113;

struct TTileRecord {
  std::int32_t Id = 0;
  std::int32_t CountA = 0, CountB = 0, CountC = 0;
  std::int32_t Width = 0, Height = 0;
  std::int64_t PixelOffset = 0;
  std::int32_t Px = 0, Py = 0;   // always 0: tiles are drawn at the cell corner
  std::vector<TA2Image> Frames;  // empty until drawn

  // A·B·C, or -1 (no frame at all) when a count is negative or the product too large.
  std::int64_t FrameTotal() const;
};

// One 113-byte record as stored; the pixel offset is the stored one.
TTileRecord ParseTileRecord(std::span<const std::uint8_t> aBytes);
// The records of a library (scanned, offsets computed) or of its companion (offsets as
// stored). Throws EWorldFileError: "Not a valid Tile Library File" for a wrong magic, a read
// error text otherwise.
std::vector<TTileRecord> ReadTileLibraryIndex(TDataSource& aLibrary);
std::vector<TTileRecord> ReadTileCompanionIndex(TDataSource& aCompanion);

class TTileDataList : public TDataList<TTileRecord> {
 public:
  static constexpr std::int32_t ReleasePeriod = 30000;

  // Files are looked up as game paths under aRoot.
  explicit TTileDataList(std::string aRoot = ".");

  // Nothing when the file is missing or already loaded; a bad file leaves the list empty.
  void LoadFromFile(const std::string& aFileName);
  // The same from openers (aCompanion may be empty): the library is opened again for pixels.
  void LoadFromSources(const std::string& aFileName, TSourceOpener aLibrary, TSourceOpener aCompanion);
  // Frame aFrame of tile aId, or the blank tile; valid until the next call.
  const TA2Image* GetImage(std::int32_t aId, std::int32_t aFrame, std::int32_t aTick);
  void ReleaseIdle(std::int32_t aTick) { ReleasePass(aTick, ReleasePeriod); }

  TA2Image TileImage{32, 24};  // the blank tile
};

}  // namespace client
