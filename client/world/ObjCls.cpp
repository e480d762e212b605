/*
 * Builds the record list of an object library, either by walking the library file or from its
 * companion's packed table. TObjectDataList hands both readers to LoadIndex, which runs the one
 * that fits the sources given; pixels are not read then, only their offsets are kept. GetImage
 * later fetches frames from the library at those offsets. The readers report bad data by throwing
 * EWorldFileError, which LoadIndex turns into an empty list.
 */
#include "client/world/ObjCls.h"

#include "platform/ByteIo.h"

namespace client {

namespace {

constexpr const char* kBadObjects = "Not a valid Object Library File";
constexpr const char* kObjectReadError = "Object Library read error";

// A negative count is refused here because the caller casts it to unsigned for the block size.
std::int32_t CountAfter(TDataSource& aSource, std::string_view aMagic) {
  const auto header = ReadBlock(aSource, 0, ObjectHeaderSize);
  if (!header || !SameMagic(*header, aMagic)) throw EWorldFileError(kBadObjects);
  const std::int32_t count = I32At(*header, 8);
  if (count < 0) throw EWorldFileError(kObjectReadError);
  return count;
}

template <class TParse>
std::vector<TObjectRecord> Scan(TDataSource& aLibrary, std::size_t aRecordSize, TParse aParse) {
  const std::int32_t count = I32At(*ReadBlock(aLibrary, 0, ObjectHeaderSize), 8);
  if (count < 0) throw EWorldFileError(kObjectReadError);
  std::vector<TObjectRecord> records;
  std::int64_t position = ObjectHeaderSize;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto bytes = ReadBlock(aLibrary, static_cast<std::uint64_t>(position), aRecordSize);
    if (!bytes) throw EWorldFileError(kObjectReadError);
    TObjectRecord o = aParse(*bytes);
    position += static_cast<std::int64_t>(aRecordSize);
    // Pixels follow their record directly, and the offset found here replaces the parsed one. In
    // the current format the first record starts at 12 and is 329 bytes long, so its pixels start
    // at 341; one 32 x 24 frame takes 1536 bytes and puts the next record at 1877.
    o.PixelOffset = position;
    const auto pixels = PixelBytes(o.Width, o.Height, o.FrameCount);
    if (!pixels || *pixels > static_cast<std::int64_t>(aLibrary.Size()))
      throw EWorldFileError(kObjectReadError);
    position += *pixels;
    records.push_back(std::move(o));
  }
  return records;
}

}  // namespace

std::int32_t TObjectRecord::FrameAt(std::int64_t aTick) const {
  // A zero delay or count would divide by zero; such an object stays still.
  if (AnimationType != 1 || FrameDelay <= 0 || FrameCount <= 0) return 0;
  const std::int64_t step = aTick / FrameDelay;
  // With a delay of 100 and 4 frames, tick 950 is step 9 and frame 1. Adding FrameCount handles a
  // negative tick: step -1 leaves remainder -1, which becomes frame 3.
  return static_cast<std::int32_t>(((step % FrameCount) + FrameCount) % FrameCount);
}

TObjectRecord ParseObjectRecord(std::span<const std::uint8_t> aBytes) {
  TObjectRecord o;
  o.Id = I32At(aBytes, 4);
  o.AnimationType = aBytes.size() > 8 ? aBytes[8] : 0;
  o.FrameCount = I32At(aBytes, 17);
  o.Width = I32At(aBytes, 29);
  o.Height = I32At(aBytes, 33);
  o.Px = I32At(aBytes, 37);
  o.Py = I32At(aBytes, 41);
  o.FrameDelay = I32At(aBytes, 301);
  o.PixelOffset = I32At(aBytes, 305);
  return o;
}

// Type 0 with one frame makes FrameAt return 0 whatever the delay. PixelOffset stays 0 until Scan
// sets it.
TObjectRecord ParseOldObjectRecord(std::span<const std::uint8_t> aBytes) {
  TObjectRecord o;
  o.Id = I32At(aBytes, 0);
  o.AnimationType = 0;
  o.FrameCount = 1;
  o.Width = I32At(aBytes, 12);
  o.Height = I32At(aBytes, 16);
  o.Px = I32At(aBytes, 20);
  o.Py = I32At(aBytes, 24);
  o.FrameDelay = I32At(aBytes, 284);
  return o;
}

std::vector<TObjectRecord> ReadObjectLibraryIndex(TDataSource& aLibrary) {
  const auto header = ReadBlock(aLibrary, 0, ObjectHeaderSize);
  if (header && SameMagic(*header, "NVZOBJ3"))
    return Scan(aLibrary, ObjectRecordSize,
                [](std::span<const std::uint8_t> b) { return ParseObjectRecord(b); });
  if (header && SameMagic(*header, "NVZOBJ2"))
    return Scan(aLibrary, OldObjectRecordSize,
                [](std::span<const std::uint8_t> b) { return ParseOldObjectRecord(b); });
  throw EWorldFileError(kBadObjects);
}

std::vector<TObjectRecord> ReadObjectCompanionIndex(TDataSource& aCompanion) {
  const std::int32_t count = CountAfter(aCompanion, "OBJH3");
  const auto body =
      ReadBlock(aCompanion, ObjectHeaderSize, static_cast<std::uint64_t>(count) * ObjectRecordSize);
  if (!body) throw EWorldFileError(kObjectReadError);
  return ParseRecords<TObjectRecord>(*body, count, ObjectRecordSize,
                                     [](std::span<const std::uint8_t> b) { return ParseObjectRecord(b); });
}

TObjectDataList::TObjectDataList(std::string aRoot) : TDataList(std::move(aRoot)) {}

// A name equal to the loaded one, or a file that is not found, leaves the current list as it is.
void TObjectDataList::LoadFromFile(const std::string& aFileName) {
  LoadNamed(aFileName, [this](const std::string& aName, TSourceOpener aLib, TSourceOpener aHdf) {
    LoadFromSources(aName, std::move(aLib), std::move(aHdf));
  });
}

// FileName is kept even when the index cannot be read, so LoadFromFile does not retry the same
// name.
void TObjectDataList::LoadFromSources(const std::string& aFileName, TSourceOpener aLibrary,
                                      TSourceOpener aCompanion) {
  LoadIndex(aFileName, std::move(aLibrary), std::move(aCompanion), kObjectReadError, ReadObjectLibraryIndex,
            ReadObjectCompanionIndex);
}

const TA2Image* TObjectDataList::GetImage(std::int32_t aId, std::int32_t aFrame, std::int32_t aTick) {
  return FrameImage(aId, aFrame, aTick, ObjectImage);
}

}  // namespace client
