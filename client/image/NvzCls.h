// Sprite archives: libraries of the sprite folder loaded on first use and released when idle,
// the fixed interface libraries, and the animation tables of characters (".nvd").
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/image/A2Img.h"
#include "client/text/TextNotice.h"

namespace client {

// Bytes of physical memory available now.
using TMemoryQuery = std::function<std::uint64_t()>;
// The game clock (10 ms units).
using TTickSource = std::function<std::int32_t()>;

class TNvzClass {
 public:
  static constexpr std::uint64_t PreloadMemoryFloor = 15000000;
  static constexpr std::int32_t SweepInterval = 30000;
  static constexpr std::int32_t IdleTime = 20000;
  static constexpr std::int32_t ReleaseLimit = 3;

  // aPath is the sprite folder as a game path (".\sprite\"), aRoot the client folder it and
  // "item.nvz"/"newmagic.nvz" are found in. Loads those two, then preloads. Every library it
  // loads gets aServices.
  TNvzClass(std::string aPath, TTickSource aClock, std::string aRoot = ".", TMemoryQuery aAvailable = {},
            const TImageLibServices& aServices = {});
  // Releases idle libraries, writes the preload list, frees the rest.
  ~TNvzClass();
  TNvzClass(const TNvzClass&) = delete;
  TNvzClass& operator=(const TNvzClass&) = delete;

  // The library for a file of the sprite folder, by exact name; null when the file is missing.
  // ECharacterResourceError from the data-file policy propagates.
  TA2ImageLib* GetLib(const std::string& aName, std::int32_t aTick);
  TA2Image* GetItemImage(int aIndex) const { return ItemLib.Images(aIndex); }
  TA2Image* GetMagicImage(int aIndex) const { return MagicLib.Images(aIndex); }
  // Called every frame; releases a few idle libraries at most every SweepInterval.
  void Sweep(std::int32_t aTick);
  void Clear() { Libraries.clear(); }

  std::int32_t LastSweep = 0;
  std::string Path;
  std::vector<std::pair<std::string, std::unique_ptr<TA2ImageLib>>> Libraries;
  TA2ImageLib ItemLib;
  TA2ImageLib MagicLib;
  std::vector<std::string> PreloadNames;
  std::int32_t ReleaseCount = 0;

 private:
  std::optional<std::string> Resolve(const std::string& aGamePath) const;
  void Preload();
  void AddLoaded(const std::string& aName, const std::string& aFile);
  void WritePreloadList() const;

  TImageLibServices services_;
  std::string root_;
  TTickSource clock_;
  TMemoryQuery available_;
};

// One fixed library (".\ect\munetc.nvz" and the like); empty when its file is missing.
class TEtcNvzClass {
 public:
  explicit TEtcNvzClass(const std::string& aFileName, const std::string& aRoot = ".",
                        const TImageLibServices& aServices = {});
  TA2Image* Get(int aIndex) const { return Lib.Images(aIndex); }
  TA2ImageLib Lib;
};

inline constexpr int MaxAnimationFrames = 26;

struct TAnimationRecord {
  std::int32_t Action = 0;
  std::int32_t Direction = 0;
  std::int32_t FrameCount = 0;
  std::int32_t FrameTime = 0;
  std::array<std::int32_t, MaxAnimationFrames> Frames{};
  std::array<std::int32_t, MaxAnimationFrames> FramePx{};
  std::array<std::int32_t, MaxAnimationFrames> FramePy{};
};

struct TAnimationTable {
  std::string Name;  // "<number>.nvd"
  std::vector<TAnimationRecord> Records;
};

// 0 for a text that names no action ("HIT10R" is 51); compared without case.
std::int32_t ActionCodeOf(std::string_view aText);
// "DR_0" ... "DR_7" give 0 ... 7; anything else 0.
std::int32_t DirectionCodeOf(std::string_view aText);
// Reads a table from the bytes of an ".nvd" record file named aFileName.
// Notices about a damaged table go to aNotices (empty: stderr).
TAnimationTable ReadAnimationTable(const std::string& aFileName, std::span<const std::uint8_t> aBytes,
                                   const TTextNoticeSink& aNotices = {});

class TAnimater {
 public:
  static constexpr int MaxTableNumber = 150;

  // Reads every "<n>.nvd" (n = 0 ... 150) that exists in the client folder.
  explicit TAnimater(const std::string& aRoot = ".", const TTextNoticeSink& aNotices = {});
  // The table of that number, else the first one; throws std::out_of_range with none at all.
  const TAnimationTable& GetAnimation(int aNumber) const;
  // Whether the first table holds a record of the action.
  bool HasAction(std::int32_t aAction) const;

  std::vector<TAnimationTable> Tables;
};

}  // namespace client
