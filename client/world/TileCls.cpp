/*
 * Turns a tile library into a list of records and serves frames from it. The library is walked
 * record by record, because its pixels lie between the records, while the companion is one block
 * of records read in a single step. Both readers check magic and count through the same helper and
 * report trouble by throwing EWorldFileError. Loading and frame lookup go through the base list,
 * which is handed the two readers and the blank tile.
 */
#include "client/world/TileCls.h"

#include "platform/ByteIo.h"

namespace client {

namespace {

constexpr const char* kBadTiles = "Not a valid Tile Library File";
constexpr const char* kTileReadError = "Tile Library read error";

// The count and the bytes after a header of aHeaderSize whose magic is aMagic.
std::int32_t ReadHeader(TDataSource& aSource, std::size_t aHeaderSize, std::string_view aMagic) {
  const auto header = ReadBlock(aSource, 0, aHeaderSize);
  if (!header) {
    // Too short for even the magic counts as a wrong file, a cut header as a read error.
    const auto magic = ReadBlock(aSource, 0, 8);
    throw EWorldFileError(magic && SameMagic(*magic, aMagic) ? kTileReadError : kBadTiles);
  }
  if (!SameMagic(*header, aMagic)) throw EWorldFileError(kBadTiles);
  const std::int32_t count = I32At(*header, 8);
  // Zero passes and gives an empty list; only a negative count is refused.
  if (count < 0) throw EWorldFileError(kTileReadError);
  return count;
}

}  // namespace

std::int64_t TTileRecord::FrameTotal() const {
  // The signs are tested before multiplying, because two negative counts would give a plausible
  // product: -2, -3 and 1 make 6.
  if (CountA < 0 || CountB < 0 || CountC < 0) return -1;
  std::int64_t n = 0;
  if (__builtin_mul_overflow(static_cast<std::int64_t>(CountA), CountB, &n) ||
      __builtin_mul_overflow(n, CountC, &n))
    return -1;
  return n;
}

TTileRecord ParseTileRecord(std::span<const std::uint8_t> aBytes) {
  TTileRecord t;
  // Id takes bytes 0 to 3, byte 4 is skipped, five numbers fill bytes 5 to 24, and the offset sits
  // at 89 to 92.
  t.Id = I32At(aBytes, 0);
  t.CountA = I32At(aBytes, 5);
  t.CountB = I32At(aBytes, 9);
  t.CountC = I32At(aBytes, 13);
  t.Width = I32At(aBytes, 17);
  t.Height = I32At(aBytes, 21);
  t.PixelOffset = I32At(aBytes, 89);
  return t;
}

std::vector<TTileRecord> ReadTileLibraryIndex(TDataSource& aLibrary) {
  const std::int32_t count = ReadHeader(aLibrary, TileHeaderSize, "NVZTIL2");
  std::vector<TTileRecord> records;
  std::int64_t position = TileHeaderSize;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto bytes = ReadBlock(aLibrary, static_cast<std::uint64_t>(position), TileRecordSize);
    if (!bytes) throw EWorldFileError(kTileReadError);
    TTileRecord t = ParseTileRecord(*bytes);
    position += TileRecordSize;
    // Replaces the stored offset with the place just after the record. The first record starts at
    // 4108, so its pixels start at 4221; with 1000 pixel bytes the next record is read at 5221.
    t.PixelOffset = position;
    const auto pixels = PixelBytes(t.Width, t.Height, t.FrameTotal());
    if (!pixels || *pixels > static_cast<std::int64_t>(aLibrary.Size()))
      throw EWorldFileError(kTileReadError);
    position += *pixels;
    records.push_back(std::move(t));
  }
  return records;
}

std::vector<TTileRecord> ReadTileCompanionIndex(TDataSource& aCompanion) {
  const std::int32_t count = ReadHeader(aCompanion, TileHeaderSize, "TILHDF");
  // The product is formed in 64 bits, and ReadBlock compares it with the file's size before
  // allocating, so an inflated count fails without taking memory.
  const auto body = ReadBlock(aCompanion, TileHeaderSize, static_cast<std::uint64_t>(count) * TileRecordSize);
  if (!body) throw EWorldFileError(kTileReadError);
  return ParseRecords<TTileRecord>(*body, count, TileRecordSize,
                                   [](std::span<const std::uint8_t> b) { return ParseTileRecord(b); });
}

TTileDataList::TTileDataList(std::string aRoot) : TDataList(std::move(aRoot)) {}

void TTileDataList::LoadFromFile(const std::string& aFileName) {
  LoadNamed(aFileName, [this](const std::string& aName, TSourceOpener aLib, TSourceOpener aHdf) {
    LoadFromSources(aName, std::move(aLib), std::move(aHdf));
  });
}

void TTileDataList::LoadFromSources(const std::string& aFileName, TSourceOpener aLibrary,
                                    TSourceOpener aCompanion) {
  LoadIndex(aFileName, std::move(aLibrary), std::move(aCompanion), kTileReadError, ReadTileLibraryIndex,
            ReadTileCompanionIndex);
}

const TA2Image* TTileDataList::GetImage(std::int32_t aId, std::int32_t aFrame, std::int32_t aTick) {
  return FrameImage(aId, aFrame, aTick, TileImage);
}

}  // namespace client
