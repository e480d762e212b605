// What the tile and object libraries share: the id index, the per-record time of last use,
// the lazily read frames and the slow release pass over them.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/image/A2Img.h"
#include "client/world/WorldFiles.h"

namespace client {

// A library or map that cannot be read; the text is the one the game shows.
class EWorldFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr int DataIdIndexSize = 5120;

// Frames of one record as pictures of aWidth x aHeight (the width rounded up to 4 with key-0
// columns); nullopt when they cannot all be read.
std::optional<std::vector<TA2Image>> ReadFrames(TDataSource& aSource, std::int64_t aOffset,
                                                std::int32_t aWidth, std::int32_t aHeight,
                                                std::int64_t aFrames, std::int32_t aPx, std::int32_t aPy);
// Bytes of aFrames frames of aWidth x aHeight words; nullopt for a negative or absurd size.
std::optional<std::int64_t> PixelBytes(std::int64_t aWidth, std::int64_t aHeight, std::int64_t aFrames);
// The first 8 bytes equal aMagic padded with zeros, letters compared without case.
bool SameMagic(std::span<const std::uint8_t> aBytes, std::string_view aMagic);
// The little-endian int32 at aOffset, 0 past the end.
std::int32_t I32At(std::span<const std::uint8_t> aBytes, std::size_t aOffset);

// aCount records of aRecordSize bytes read from a companion's body, each through aParse.
template <class TRecord, class TParse>
std::vector<TRecord> ParseRecords(std::span<const std::uint8_t> aBody, std::int32_t aCount,
                                  std::size_t aRecordSize, TParse aParse) {
  std::vector<TRecord> records;
  records.reserve(static_cast<std::size_t>(aCount));
  for (std::int32_t i = 0; i < aCount; ++i)
    records.push_back(aParse(aBody.subspan(static_cast<std::size_t>(i) * aRecordSize, aRecordSize)));
  return records;
}

template <class TRecord>
class TDataList {
 public:
  explicit TDataList(std::string aRoot) : root_(std::move(aRoot)) { IdIndex.fill(-1); }
  TDataList(const TDataList&) = delete;
  TDataList& operator=(const TDataList&) = delete;

  std::string FileName;
  std::vector<TRecord> Records;
  std::array<std::int32_t, DataIdIndexSize> IdIndex{};
  std::vector<std::int32_t> RecordLastUse;
  std::int32_t LastCheck = 0;
  std::int32_t Cursor = 0;

  void Clear() {
    Records.clear();
    RecordLastUse.clear();
    IdIndex.fill(-1);
  }
  TRecord* Find(std::int32_t aId) {
    if (aId < 0 || aId >= DataIdIndexSize || IdIndex[aId] < 0) return nullptr;
    return &Records[static_cast<std::size_t>(IdIndex[aId])];
  }
  bool PixelsLoaded(std::int32_t aId) {
    const TRecord* r = Find(aId);
    return r && !r->Frames.empty();
  }

 protected:
  // The name check and the companion lookup; aLoad(name, library, companion or null).
  template <class TLoad>
  void LoadNamed(const std::string& aFileName, TLoad aLoad) {
    if (!FileName.empty() && aFileName == FileName) return;
    const auto path = ResolveDataFile(root_, aFileName);
    if (!path) return;
    const auto hdf = ResolveDataFile(root_, CompanionName(aFileName));
    aLoad(aFileName, FileOpener(*path), hdf ? FileOpener(*hdf) : TSourceOpener());
  }
  // The index comes from the companion when there is one, else from the library itself. An
  // unreadable library leaves the list empty: it draws nothing, it does not stop the game.
  template <class TReadLibrary, class TReadCompanion>
  void LoadIndex(const std::string& aFileName, TSourceOpener aLibrary, TSourceOpener aCompanion,
                 const char* aReadError, TReadLibrary aReadLibrary, TReadCompanion aReadCompanion) {
    FileName = aFileName;
    Clear();
    opener_ = std::move(aLibrary);
    try {
      const TSourceOpener& indexFrom = aCompanion ? aCompanion : opener_;
      const std::unique_ptr<TDataSource> source = indexFrom ? indexFrom() : nullptr;
      if (!source) throw EWorldFileError(aReadError);
      Adopt(aCompanion ? aReadCompanion(*source) : aReadLibrary(*source));
    } catch (const EWorldFileError&) {
      Clear();
    }
  }
  // Frame aFrame of record aId, or aBlank when there is none or it cannot be read.
  const TA2Image* FrameImage(std::int32_t aId, std::int32_t aFrame, std::int32_t aTick,
                             const TA2Image& aBlank) {
    TRecord* record = Find(aId);
    if (!record || aFrame < 0 || aFrame >= record->FrameTotal()) return &aBlank;
    const auto* frames = Frames(*record, static_cast<std::size_t>(IdIndex[aId]), aTick);
    if (!frames || static_cast<std::size_t>(aFrame) >= frames->size()) return &aBlank;
    return &(*frames)[static_cast<std::size_t>(aFrame)];
  }
  void Adopt(std::vector<TRecord> aRecords) {
    Records = std::move(aRecords);
    RecordLastUse.assign(Records.size(), 0);
    IdIndex.fill(-1);
    for (std::size_t i = 0; i < Records.size(); ++i) {
      const std::int32_t id = Records[i].Id;
      if (id >= 0 && id < DataIdIndexSize) IdIndex[id] = static_cast<std::int32_t>(i);
    }
  }
  // The record's frames, read on first use; null when they cannot be read (tried again later).
  const std::vector<TA2Image>* Frames(TRecord& aRecord, std::size_t aPosition, std::int32_t aTick) {
    if (aRecord.Frames.empty()) {
      const std::unique_ptr<TDataSource> source = opener_ ? opener_() : nullptr;
      if (!source) return nullptr;
      auto frames = ReadFrames(*source, aRecord.PixelOffset, aRecord.Width, aRecord.Height,
                               aRecord.FrameTotal(), aRecord.Px, aRecord.Py);
      if (!frames) return nullptr;
      aRecord.Frames = std::move(*frames);
    }
    RecordLastUse[aPosition] = aTick;
    return &aRecord.Frames;
  }
  void ReleasePass(std::int32_t aTick, std::int32_t aPeriod) {
    if (FileName.empty() ||
        static_cast<std::int64_t>(aTick) <= static_cast<std::int64_t>(LastCheck) + aPeriod)
      return;
    LastCheck = aTick;
    // Five records a period, and past the last one back to the first, so that every record
    // of the library is visited in turn.
    bool wrapped = false;
    for (std::int64_t p = Cursor; p < static_cast<std::int64_t>(Cursor) + 5; ++p) {
      if (p >= static_cast<std::int64_t>(Records.size())) {
        wrapped = true;
        break;
      }
      const auto i = static_cast<std::size_t>(p);
      if (static_cast<std::int64_t>(RecordLastUse[i]) + 20000 >= aTick) continue;
      Records[i].Frames.clear();
      Records[i].Frames.shrink_to_fit();
      RecordLastUse[i] = aTick;
    }
    Cursor = wrapped ? 0 : Cursor + 5;
    if (static_cast<std::size_t>(Cursor) >= Records.size()) Cursor = 0;
  }

  std::string root_;
  TSourceOpener opener_;
};

}  // namespace client
