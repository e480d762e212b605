// Effect files (".eft", versions EFD0, EFD1 and EFD2) and the shared, reference-counted cache
// of loaded effect data.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "client/image/uxDibA.h"

namespace client {

// A damaged or unknown effect file; the text says what is wrong.
class EEffectFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised for an EFD0 file of 256 or more frame records (code page 950 text).
// 文件結構錯誤 [255個以上的 Data]
inline constexpr char kEffectTooManyFrames[] =
    "\xa4\xe5\xa5\xf3\xb5\xb2\xba\x63\xbf\xf9\xbb\x7e [255\xad\xd3\xa5\x48\xa4\x57\xaa\xba Data]";

enum class TEffectLayer { A = 0, B = 1, C = 2, D = 3 };

// One layer of a frame as the record holds it. Layer D has no mode of its own.
struct TEffectLayerRef {
  std::int16_t Index = -1;  // -1: none
  std::int16_t X = 0;
  std::int16_t Y = 0;
  std::uint8_t Mode = 0;
};

// A 38-byte frame record kept as stored, so converted EFD0 records can be compared byte for byte.
struct TEffectFrame {
  static constexpr std::size_t Size = 38;
  std::array<std::uint8_t, Size> Raw{};

  std::uint8_t Time() const { return Raw[1]; }  // clock units of 10 ms
  TEffectLayerRef Layer(TEffectLayer aLayer) const;
};

struct TEffectDirOffset {
  std::int16_t Dx = 0;
  std::int16_t Dy = 0;
};

class TEffectDataClass {
 public:
  std::string Name;  // the file name, "_12.eft" for effect 12
  std::array<TEffectDirOffset, 8> DirOffsets{};
  std::vector<TEffectFrame> Frames;
  std::array<std::vector<TXDib>, 4> Layers;  // A, B, C, D

  std::vector<TXDib>& LayerA() { return Layers[0]; }
  std::vector<TXDib>& LayerB() { return Layers[1]; }
  std::vector<TXDib>& LayerC() { return Layers[2]; }
  std::vector<TXDib>& LayerD() { return Layers[3]; }
  const std::vector<TXDib>& LayerA() const { return Layers[0]; }
  const std::vector<TXDib>& LayerB() const { return Layers[1]; }
  const std::vector<TXDib>& LayerC() const { return Layers[2]; }
  const std::vector<TXDib>& LayerD() const { return Layers[3]; }
  const std::vector<TXDib>& LayerOf(TEffectLayer aLayer) const { return Layers[static_cast<int>(aLayer)]; }

  // Version of the file last read: 0, 1 or 2; -1 when nothing was read.
  int Version = -1;

  // Empties the data (no frames, no pictures, zero offsets); the name stays.
  void Clear();
  // Reads a whole file. On any fault the data is left empty and EEffectFileError is raised.
  void LoadFromBytes(std::span<const std::uint8_t> aBytes);
};

// The effect data of one folder, loaded once and shared by every running effect.
class TEffectDataList {
 public:
  // aFolder is a game path (".\effect\") found under aRoot case-insensitively.
  explicit TEffectDataList(std::string aRoot = ".", std::string aFolder = ".\\effect\\");
  TEffectDataList(const TEffectDataList&) = delete;
  TEffectDataList& operator=(const TEffectDataList&) = delete;

  // The entry named aName (exact) with its count raised, else a new one read from the folder
  // with count 1. A missing or unreadable file gives empty data. Never null.
  TEffectDataClass* Acquire(const std::string& aName);
  // Frees entries whose count has already fallen to 0 and lowers the count of aData's entry.
  void Release(const TEffectDataClass* aData);

  struct TEntry {
    std::unique_ptr<TEffectDataClass> Data;
    int RefCount = 0;
  };
  const std::vector<TEntry>& Entries() const { return entries_; }
  // The count of the entry named aName; -1 when there is none.
  int RefCount(const std::string& aName) const;

 private:
  std::unique_ptr<TEffectDataClass> Load(const std::string& aName) const;

  std::string root_;
  std::string folder_;
  std::vector<TEntry> entries_;
};

}  // namespace client
