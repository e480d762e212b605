// Small tile, object and map files built in memory for the world tests.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "client/world/clmap.h"
#include "platform/ByteIo.h"

namespace world_test {

namespace fs = std::filesystem;

// One tile for the writers below, which store the numbers and the pixels as given without checking
// that they agree; a wrong pixel count would shift every record after it in a library.
struct Tile {
  std::int32_t id = 1;
  std::int32_t a = 1, b = 1, c = 1;
  std::int32_t w = 32, h = 24;
  std::vector<std::uint16_t> pixels;  // w * h * a * b * c
};

// Every pixel of frame f is aBase + f.
inline Tile FlatTile(std::int32_t aId, std::uint16_t aBase, std::int32_t aFrames = 1) {
  Tile t;
  t.id = aId;
  t.a = aFrames;
  for (int f = 0; f < aFrames; ++f)
    t.pixels.insert(t.pixels.end(), 32 * 24, static_cast<std::uint16_t>(aBase + f));
  return t;
}

// Writes the 113 bytes that libraries and companions share. The fields are packed without padding,
// so the single byte after the id leaves the following numbers unaligned.
inline void TileRecord(plat::ByteWriter& w, const Tile& t, std::int32_t aOffset) {
  w.I32(t.id), w.U8(0), w.I32(t.a), w.I32(t.b), w.I32(t.c), w.I32(t.w), w.I32(t.h), w.Zeros(64),
      w.I32(aOffset), w.Zeros(16), w.I32(0);
}

// Each record is followed at once by its own pixels, which is why the offset stays 0. The records
// start at byte 8 + 4 + 4096 = 4108. Another magic makes a file of the wrong kind.
inline std::vector<std::uint8_t> TileLibrary(const std::vector<Tile>& aTiles,
                                             const char* aMagic = "NVZTIL2") {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.FixedText(aMagic, 8), w.I32(static_cast<std::int32_t>(aTiles.size())), w.Zeros(4096);
  for (const Tile& t : aTiles) {
    TileRecord(w, t, 0);
    for (std::uint16_t p : t.pixels) w.U16(p);
  }
  return out;
}

// Holds records only, without pixels; each carries the offset given for it, so aOffsets needs at
// least as many entries as aTiles.
inline std::vector<std::uint8_t> TileCompanion(const std::vector<Tile>& aTiles,
                                               const std::vector<std::int32_t>& aOffsets) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.FixedText("TILHDF", 8), w.I32(static_cast<std::int32_t>(aTiles.size())), w.Zeros(4096);
  for (std::size_t i = 0; i < aTiles.size(); ++i) TileRecord(w, aTiles[i], aOffsets[i]);
  return out;
}

// Tests fill this by position, so the order of the fields must not change.
struct Object {
  std::int32_t id = 1;
  std::uint8_t anim = 0;
  std::int32_t frames = 1;
  std::int32_t w = 4, h = 4, px = 0, py = 0;
  std::int32_t delay = 0;
  std::vector<std::uint16_t> pixels;  // w * h * frames
};

inline Object FlatObject(std::int32_t aId, int aW, int aH, std::uint16_t aBase, int aFrames = 1,
                         std::uint8_t aAnim = 0, int aDelay = 0, int aPx = 0, int aPy = 0) {
  Object o{aId, aAnim, aFrames, aW, aH, aPx, aPy, aDelay, {}};
  for (int f = 0; f < aFrames; ++f)
    o.pixels.insert(o.pixels.end(), static_cast<std::size_t>(aW * aH), static_cast<std::uint16_t>(aBase + f));
  return o;
}

// A record is 329 bytes long. The frame count and the delay are stored apart from each other, with
// the size, the drawing offset and 256 zero bytes between them.
inline void ObjectRecord(plat::ByteWriter& w, const Object& o, std::int32_t aOffset) {
  w.I32(0), w.I32(o.id), w.U8(o.anim), w.I32(0), w.I32(0), w.I32(o.frames), w.I32(-1), w.I32(0), w.I32(o.w),
      w.I32(o.h), w.I32(o.px), w.I32(o.py), w.Zeros(256), w.I32(o.delay), w.I32(aOffset), w.Zeros(16),
      w.I32(0);
}

// Unlike a tile library it has no 4096 bytes after the count, so the first record starts at byte
// 12.
inline std::vector<std::uint8_t> ObjectLibrary(const std::vector<Object>& aObjects) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.FixedText("NVZOBJ3", 8), w.I32(static_cast<std::int32_t>(aObjects.size()));
  for (const Object& o : aObjects) {
    ObjectRecord(w, o, 0);
    for (std::uint16_t p : o.pixels) w.U16(p);
  }
  return out;
}

// The older library: one frame each, no animation fields.
inline std::vector<std::uint8_t> OldObjectLibrary(const std::vector<Object>& aObjects) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.FixedText("NVZOBJ2", 8), w.I32(static_cast<std::int32_t>(aObjects.size()));
  for (const Object& o : aObjects) {
    w.I32(o.id), w.I32(7), w.I32(7), w.I32(o.w), w.I32(o.h), w.I32(o.px), w.I32(o.py), w.Zeros(256),
        w.I32(o.delay), w.Zeros(16), w.I32(0);
    // Takes the first w * h pixels and drops later frames, so an object with several frames can be
    // passed in too.
    for (int i = 0; i < o.w * o.h; ++i) w.U16(o.pixels[static_cast<std::size_t>(i)]);
  }
  return out;
}

inline std::vector<std::uint8_t> ObjectCompanion(const std::vector<Object>& aObjects,
                                                 const std::vector<std::int32_t>& aOffsets) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.FixedText("OBJH3", 8), w.I32(static_cast<std::int32_t>(aObjects.size()));
  for (std::size_t i = 0; i < aObjects.size(); ++i) ObjectRecord(w, aObjects[i], aOffsets[i]);
  return out;
}

using CellAt = std::function<client::TMapCell(int x, int y)>;

// Builds a map from a function that is asked once for each cell. The header takes 28 bytes and
// each block 20 + 1600 * 12 = 19220, so a map of 80 by 40 cells has 28 + 2 * 19220 = 38468 bytes.
inline std::vector<std::uint8_t> MapFile(int aWidth, int aHeight, const CellAt& aCell,
                                         const char* aMagic = "NVZMAP2") {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.FixedText(aMagic, 8), w.Zeros(12), w.I32(aWidth), w.I32(aHeight);
  // Only whole blocks are written, while the header keeps the sizes as given; both sizes should
  // therefore be multiples of 40.
  for (int by = 0; by < aHeight / 40; ++by) {
    for (int bx = 0; bx < aWidth / 40; ++bx) {
      w.Zeros(20);
      // Cells are stored block by block, not in rows across the map: (85, 3) is in block 2, at
      // place 3 * 40 + 5 = 125 there.
      for (int y = by * 40; y < by * 40 + 40; ++y) {
        for (int x = bx * 40; x < bx * 40 + 40; ++x) {
          const client::TMapCell c = aCell(x, y);
          w.U16(c.Tile), w.U8(c.TileFrame), w.U16(c.Overlay), w.U8(c.OverlayFrame), w.U16(c.Object), w.U8(0),
              w.U16(c.Roof), w.U8(c.Flags);
        }
      }
    }
  }
  return out;
}

// A fresh folder under the test's temporary directory, removed afterwards.
class Folder {
 public:
  Folder() {
    static int serial = 0;
    // The process id keeps test programs running at the same time apart, and the counter does so
    // for folders within one program.
    path_ = fs::temp_directory_path() /
            ("eon-world-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    // A process id can come round again, so files left by an earlier run are cleared first.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() {
    // With an error code a failed removal is ignored; an exception leaving a destructor would end
    // the program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would delete the folder while the other still uses it.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  std::string Root() const { return path_.string(); }
  void Write(const std::string& aName, const std::vector<std::uint8_t>& aBytes) const {
    fs::create_directories((path_ / aName).parent_path());
    // Replaces a file of the same name, which tests use to change a map between steps. The stream
    // is a temporary and closes at the end of the statement, so the file can be read on return.
    std::ofstream(path_ / aName, std::ios::binary)
        .write(reinterpret_cast<const char*>(aBytes.data()), static_cast<std::streamsize>(aBytes.size()));
  }
  void Remove(const std::string& aName) const { fs::remove(path_ / aName); }

 private:
  fs::path path_;
};

}  // namespace world_test
