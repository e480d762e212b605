/*
 * Turns the bytes of an effect file into frames, direction offsets and four lists of pictures.
 * LoadFromBytes reads the magic and passes the same reader to ReadEfd0 or ReadNewer, whose order
 * of reads is the file layout. Old records are rewritten into the 38-byte form while loading, so
 * TEffectFrame::Layer has one layout to decode. Short reads and negative counts raise
 * EEffectFileError.
 */
#include "client/actors/uEffectData.h"

#include <string>

#include "platform/ByteIo.h"

namespace client {

namespace {

constexpr std::size_t kEfd0RecordSize = 47;
constexpr int kMaxEfd0Frames = 255;

// Where each layer's fields sit in a 38-byte record: index, x, y, mode (-1: no mode byte).
struct TLayerFields {
  int Index, X, Y, Mode;
};
// The rows follow the order of TEffectLayer, whose value is the index used by Layer.
constexpr TLayerFields kLayerFields[4] = {
    {2, 4, 6, 10}, {11, 13, 15, 19}, {20, 22, 24, 28}, {29, 31, 33, -1}};

std::int16_t I16At(const std::array<std::uint8_t, TEffectFrame::Size>& r, int at) {
  // Low byte first; the cast restores the sign, so FE FF becomes 65534 and then -2.
  return static_cast<std::int16_t>(r[at] | (r[at + 1] << 8));
}

void PutI16(std::array<std::uint8_t, TEffectFrame::Size>& r, int at, std::int16_t v) {
  r[at] = static_cast<std::uint8_t>(v & 0xFF);
  r[at + 1] = static_cast<std::uint8_t>((static_cast<std::uint16_t>(v) >> 8) & 0xFF);
}

[[noreturn]] void Bad(const std::string& aWhat) { throw EEffectFileError("Effect file: " + aWhat); }

void Need(bool aOk, const char* aWhat) {
  if (!aOk) Bad(std::string("too short for the ") + aWhat);
}

// The magic is a zero-padded text in six bytes.
int ReadVersion(plat::ByteReader& r) {
  std::string magic;
  Need(r.FixedText(magic, 6), "header");
  if (magic == "EFD0") return 0;
  if (magic == "EFD1") return 1;
  if (magic == "EFD2") return 2;
  Bad("unknown magic");
}

TEffectFrame ReadRecord(plat::ByteReader& r) {
  TEffectFrame f;
  Need(r.Bytes(f.Raw.data(), f.Raw.size()), "frame records");
  return f;
}

// An older 47-byte record in the layout of the newer ones; layers C and D off.
TEffectFrame ConvertEfd0Record(std::span<const std::uint8_t> s) {
  const auto i16 = [&](int at) { return static_cast<std::int16_t>(s[at] | (s[at + 1] << 8)); };
  TEffectFrame f;
  auto& r = f.Raw;
  r[0] = s[0];
  r[1] = s[35];
  // The old record keeps its picture indexes at 39 for layer A and 43 for layer B, well behind the
  // positions.
  PutI16(r, 2, i16(39));
  PutI16(r, 4, i16(1));
  PutI16(r, 6, i16(5));
  r[10] = s[33];
  PutI16(r, 11, i16(43));
  PutI16(r, 13, i16(9));
  PutI16(r, 15, i16(13));
  r[19] = s[34];
  // An index of -1 makes Draw skip the layer; left at zero, it would name picture 0. Byte 29 does
  // the same for layer D.
  PutI16(r, 20, -1);
  r[28] = 3;
  PutI16(r, 29, -1);
  for (int at : {8, 9, 17, 18, 26, 27, 35, 36}) r[at] = 1;
  r[37] = 11;
  return f;
}

void ReadPictures(plat::ByteReader& r, std::vector<TXDib>& aLayer, std::int64_t aCount, char aName) {
  for (std::int64_t i = 0; i < aCount; ++i) {
    TXDib dib;
    if (!dib.LoadFromStream(r))
      Bad("picture " + std::to_string(i) + " of layer " + aName +
          " is not a readable 8, 16 or 24-bit bitmap");
    aLayer.push_back(std::move(dib));
  }
}

void ReadNewer(plat::ByteReader& r, TEffectDataClass& d, int aVersion) {
  std::uint8_t frames = 0, counts[4] = {};
  // The chain runs left to right, so it also fixes the field order: the frame count, then the
  // picture counts of A to D.
  Need(r.Skip(9) && r.U8(frames) && r.U8(counts[0]) && r.U8(counts[1]) && r.U8(counts[2]) && r.U8(counts[3]),
       "header");
  for (auto& o : d.DirOffsets) Need(r.I16(o.Dx) && r.I16(o.Dy), "direction offsets");
  // Without this skip the frame records of a version 2 file would be read six bytes early.
  if (aVersion == 2) Need(r.Skip(6), "header");
  for (int i = 0; i < frames; ++i) d.Frames.push_back(ReadRecord(r));
  for (int l = 0; l < 4; ++l) ReadPictures(r, d.Layers[l], counts[l], static_cast<char>('A' + l));
}

void ReadEfd0(plat::ByteReader& r, TEffectDataClass& d) {
  std::int32_t frames = 0, countA = 0, countB = 0;
  Need(r.I32(frames) && r.I32(countA) && r.I32(countB), "header");
  // 255 frames pass and 256 are refused, before any record is read.
  if (frames > kMaxEfd0Frames) throw EEffectFileError(kEffectTooManyFrames);
  if (frames < 0 || countA < 0 || countB < 0) Bad("negative count in the header");
  Need(r.Skip(33), "header");
  for (auto& o : d.DirOffsets) {
    std::int32_t dx = 0, dy = 0;
    Need(r.I32(dx) && r.I32(dy), "direction offsets");
    // The file holds 32-bit offsets here and only the low 16 bits are kept, so 70000 would become
    // 4464.
    o = {static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy)};
  }
  for (int i = 0; i < frames; ++i) {
    std::span<const std::uint8_t> rec;
    Need(r.View(rec, kEfd0RecordSize), "frame records");
    d.Frames.push_back(ConvertEfd0Record(rec));
  }
  ReadPictures(r, d.LayerA(), countA, 'A');
  ReadPictures(r, d.LayerB(), countB, 'B');
}

}  // namespace

TEffectLayerRef TEffectFrame::Layer(TEffectLayer aLayer) const {
  const TLayerFields& f = kLayerFields[static_cast<int>(aLayer)];
  TEffectLayerRef l;
  l.Index = I16At(Raw, f.Index);
  l.X = I16At(Raw, f.X);
  l.Y = I16At(Raw, f.Y);
  l.Mode = f.Mode < 0 ? 0 : Raw[f.Mode];
  return l;
}

void TEffectDataClass::Clear() {
  DirOffsets = {};
  Frames.clear();
  for (auto& l : Layers) l.clear();
  Version = -1;
}

void TEffectDataClass::LoadFromBytes(std::span<const std::uint8_t> aBytes) {
  // The readers append to the lists, so a second load must start from empty ones.
  Clear();
  plat::ByteReader r(aBytes);
  try {
    const int version = ReadVersion(r);
    if (version == 0)
      ReadEfd0(r, *this);
    else
      ReadNewer(r, *this, version);
    // Set last, so Version stays -1 unless the whole file was read.
    Version = version;
  } catch (const EEffectFileError&) {
    Clear();
    throw;
  }
}

}  // namespace client
