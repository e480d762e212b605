// Object libraries (".obj", NVZOBJ3 and the older NVZOBJ2) with the NVZOBJ3 index companion
// (".hdf", OBJH3): the standing objects of the map cells and the roofs.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/world/DataList.h"

namespace client {

inline constexpr std::size_t ObjectHeaderSize = 12;
inline constexpr std::size_t ObjectRecordSize = 329;
inline constexpr std::size_t OldObjectRecordSize = 308;

struct TObjectRecord {
  std::int32_t Id = 0;
  std::uint8_t AnimationType = 0;  // 1 loops through the frames
  std::int32_t FrameCount = 0;
  std::int32_t Width = 0, Height = 0;
  std::int32_t Px = 0, Py = 0;
  std::int32_t FrameDelay = 0;  // clock units a frame
  std::int64_t PixelOffset = 0;
  std::vector<TA2Image> Frames;  // empty until drawn

  std::int64_t FrameTotal() const { return FrameCount; }  // negative: no frame at all
  // The frame shown at aTick: looping objects step every FrameDelay, the others stay on 0.
  std::int32_t FrameAt(std::int64_t aTick) const;
};

// One 329-byte record as stored.
TObjectRecord ParseObjectRecord(std::span<const std::uint8_t> aBytes);
// One 308-byte NVZOBJ2 record as the current record: one still frame.
TObjectRecord ParseOldObjectRecord(std::span<const std::uint8_t> aBytes);
// The records of a library of either version (scanned) or of an OBJH3 companion (offsets as
// stored). Throws EWorldFileError: "Not a valid Object Library File" for a wrong magic.
std::vector<TObjectRecord> ReadObjectLibraryIndex(TDataSource& aLibrary);
std::vector<TObjectRecord> ReadObjectCompanionIndex(TDataSource& aCompanion);

class TObjectDataList : public TDataList<TObjectRecord> {
 public:
  static constexpr std::int32_t ReleasePeriod = 40000;

  explicit TObjectDataList(std::string aRoot = ".");

  void LoadFromFile(const std::string& aFileName);
  void LoadFromSources(const std::string& aFileName, TSourceOpener aLibrary, TSourceOpener aCompanion);
  // Frame aFrame of object aId with the record's size and offsets, or the blank picture;
  // valid until the next call.
  const TA2Image* GetImage(std::int32_t aId, std::int32_t aFrame, std::int32_t aTick);
  const TObjectRecord* GetRecord(std::int32_t aId) { return Find(aId); }
  void ReleaseIdle(std::int32_t aTick) { ReleasePass(aTick, ReleasePeriod); }

  TA2Image ObjectImage{32, 24};  // the blank picture
};

}  // namespace client
