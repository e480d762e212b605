/*
 * Builds the world's binary files in memory and loads the pictures that go into them.
 * LoadPngPicture turns a PNG into 16-bit colours and Cut takes a strip of columns from it. The
 * library encoders write a header, then a record and its pixels for each entry; the companion
 * encoders write the same records without pixels, with offsets that still point into the library.
 * The record sizes 113 and 329 are repeated as plain numbers in the encoders, so a change to a
 * record writer must be carried into both encoders that use it.
 */
#include "tools/assets/WorldFormats.h"

#include <sstream>

#include "platform/ByteIo.h"
#include "platform/Png.h"
#include "tools/assets/Registry.h"

namespace tools::assets {

namespace {

// Writes exactly 113 bytes: 25 up to the frame size, 64 zeros, the 4-byte offset, 16 zeros and a
// last 4. The comma operator runs the calls from left to right, so their order here is the order
// in the file.
void TileRecord(plat::ByteWriter& w, const TTileSource& t, std::int64_t offset) {
  w.I32(t.id), w.U8(0), w.I32(t.a), w.I32(t.b), w.I32(t.c), w.I32(32), w.I32(24), w.Zeros(64),
      w.I32(static_cast<std::int32_t>(offset)), w.Zeros(16), w.I32(0);
}

// Writes exactly 329 bytes, 256 of them the zero run. The offset is where the object's pixels
// start in the library.
void ObjectRecord(plat::ByteWriter& w, const TObjectSource& o, std::int64_t offset) {
  w.I32(0), w.I32(o.id), w.U8(o.animated ? 1 : 0), w.I32(0), w.I32(0), w.I32(o.frames), w.I32(-1), w.I32(0),
      w.I32(o.width), w.I32(o.height), w.I32(o.px), w.I32(o.py), w.Zeros(256), w.I32(o.delay),
      w.I32(static_cast<std::int32_t>(offset)), w.Zeros(16), w.I32(0);
}

void Pixels(plat::ByteWriter& w, const std::vector<std::uint16_t>& pixels) {
  for (std::uint16_t p : pixels) w.U16(p);
}

// Two bytes a pixel, counted in 64 bits so that a large total reaches CheckOffset without
// wrapping. One 32 x 24 frame is 1536 bytes.
std::int64_t TileBytes(const TTileSource& t) { return static_cast<std::int64_t>(t.pixels.size()) * 2; }
std::int64_t ObjectBytes(const TObjectSource& o) { return static_cast<std::int64_t>(o.pixels.size()) * 2; }

// Must run before the offset is narrowed to 32 bits in a record, as a larger value would turn into
// a wrong position.
void CheckOffset(std::int64_t offset) {
  if (offset > INT32_MAX) throw ToolError("library larger than 2 GB: the index cannot point past it");
}

}  // namespace

std::vector<std::uint8_t> EncodeTileLibrary(const std::vector<TTileSource>& tiles) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.FixedText("NVZTIL2", 8), w.I32(static_cast<std::int32_t>(tiles.size())), w.Zeros(4096);
  for (const auto& t : tiles) {
    // The record is not written yet, so its 113 bytes are added to reach the pixels. After the
    // 4108-byte header the first tile's pixels start at 4221; if it has one frame, the second
    // tile's start at 5870.
    const std::int64_t offset = static_cast<std::int64_t>(out.size()) + 113;
    CheckOffset(offset);
    TileRecord(w, t, offset);
    Pixels(w, t.pixels);
  }
  return out;
}

std::vector<std::uint8_t> EncodeTileCompanion(const std::vector<TTileSource>& tiles) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.FixedText("TILHDF", 8), w.I32(static_cast<std::int32_t>(tiles.size())), w.Zeros(4096);
  // Repeats the library's layout by arithmetic: 8 bytes of text, a 4-byte count and 4096 zeros.
  // Each step adds the record and then the pixels the library holds, though no pixels are written
  // here.
  std::int64_t offset = 4108;
  for (const auto& t : tiles) {
    offset += 113;
    CheckOffset(offset);
    TileRecord(w, t, offset);
    offset += TileBytes(t);
  }
  return out;
}

std::vector<std::uint8_t> EncodeObjectLibrary(const std::vector<TObjectSource>& objects, bool old) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.FixedText(old ? "NVZOBJ2" : "NVZOBJ3", 8), w.I32(static_cast<std::int32_t>(objects.size()));
  for (const auto& o : objects) {
    if (old) {
      // The old record has no fields for a frame count or the animated flag, so such an object is
      // refused, not cut down. It has no pixel offset either, which is why this branch makes no
      // offset check.
      if (o.frames != 1 || o.animated)
        throw ToolError("object " + std::to_string(o.id) + ": the old library format holds one still frame");
      w.I32(o.id), w.I32(0), w.I32(0), w.I32(o.width), w.I32(o.height), w.I32(o.px), w.I32(o.py),
          w.Zeros(256), w.I32(o.delay), w.Zeros(16), w.I32(0);
    } else {
      // The header is 12 bytes, so the first object's pixels start at 341.
      const std::int64_t offset = static_cast<std::int64_t>(out.size()) + 329;
      CheckOffset(offset);
      ObjectRecord(w, o, offset);
    }
    Pixels(w, o.pixels);
  }
  return out;
}

// Its offsets follow the NVZOBJ3 layout, so it matches a library written with old set to false.
std::vector<std::uint8_t> EncodeObjectCompanion(const std::vector<TObjectSource>& objects) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.FixedText("OBJH3", 8), w.I32(static_cast<std::int32_t>(objects.size()));
  std::int64_t offset = 12;
  for (const auto& o : objects) {
    offset += 329;
    CheckOffset(offset);
    ObjectRecord(w, o, offset);
    offset += ObjectBytes(o);
  }
  return out;
}

// The file is made of 40 x 40 blocks, left to right and top to bottom, each with 20 zero bytes
// before its cells. The cells come from a row-major array that must hold width * height entries.
// In a map 80 wide, cell (45, 3) is read from index 285 and written in the second block.
std::vector<std::uint8_t> EncodeMap(const TMapSource& map) {
  if (map.width <= 0 || map.height <= 0 || map.width % 40 || map.height % 40)
    throw ToolError("map size must be positive multiples of 40, not " + std::to_string(map.width) + " x " +
                    std::to_string(map.height));
  std::vector<std::uint8_t> out;
  out.reserve(28 + static_cast<std::size_t>(map.width / 40) * (map.height / 40) * client::MapBlockSize);
  plat::ByteWriter w(out);
  w.FixedText("NVZMAP2", 8), w.Zeros(12), w.I32(map.width), w.I32(map.height);
  for (int by = 0; by < map.height / 40; ++by) {
    for (int bx = 0; bx < map.width / 40; ++bx) {
      w.Zeros(20);
      for (int y = by * 40; y < by * 40 + 40; ++y) {
        for (int x = bx * 40; x < bx * 40 + 40; ++x) {
          const client::TMapCell& c = map.cells[static_cast<std::size_t>(y) * map.width + x];
          // A cell takes 12 bytes, counting the constant zero between Object and Roof; dropping
          // that byte would shift all that follows.
          w.U16(c.Tile), w.U8(c.TileFrame), w.U16(c.Overlay), w.U8(c.OverlayFrame), w.U16(c.Object), w.U8(0),
              w.U16(c.Roof), w.U8(c.Flags);
        }
      }
    }
  }
  return out;
}

TPngPicture LoadPngPicture(const std::string& path) {
  plat::Png::RgbaImage img;
  try {
    img = plat::Png::ReadRgba(path);
  } catch (const std::exception& e) {
    // Reader errors are rethrown as ToolError with the path in front, so callers handle one error
    // type.
    throw ToolError(path + ": " + e.what());
  }
  TPngPicture picture{img.width, img.height, {}};
  picture.pixels.reserve(static_cast<std::size_t>(img.width) * img.height);
  for (std::size_t i = 0; i < static_cast<std::size_t>(img.width) * img.height; ++i) {
    const std::uint8_t* s = &img.pixels[i * 4];
    std::uint16_t c = 0;
    if (s[3] >= 128) {
      c = (s[0] == 0 && s[1] == 0 && s[2] == 255) ? client::ShadowKeyColor
                                                  : client::PaletteToRGB555(s[0], s[1], s[2]);
      // 0 already stands for a see-through pixel, so an opaque colour that converts to 0 is
      // lifted; otherwise solid black would become a hole.
      if (c == 0) c = client::MakeRGB555(1, 1, 1);
    }
    picture.pixels.push_back(c);
  }
  return picture;
}

// Makes no bounds check: x + w must not exceed the picture's width. In a picture 64 wide,
// Cut(picture, 32, 32) starts its second row at index 96.
std::vector<std::uint16_t> Cut(const TPngPicture& picture, int x, int w) {
  std::vector<std::uint16_t> out;
  out.reserve(static_cast<std::size_t>(w) * picture.height);
  for (int y = 0; y < picture.height; ++y)
    for (int i = 0; i < w; ++i)
      out.push_back(picture.pixels[static_cast<std::size_t>(y) * picture.width + x + i]);
  return out;
}

// Plain words keep their order, so callers can take them by position. Only the first "=" splits:
// "a=" yields an empty value, which IntWord refuses, and "=3" yields an empty key that the caller
// has to reject.
TWords SplitWords(const std::string& line) {
  TWords words;
  std::istringstream in(line);
  for (std::string word; in >> word;) {
    const auto eq = word.find('=');
    if (eq == std::string::npos)
      words.plain.push_back(word);
    else
      words.keyed.emplace_back(word.substr(0, eq), word.substr(eq + 1));
  }
  return words;
}

// "12x" stops after two of three characters and is refused; text without digits or a number too
// large for int makes stoi throw and ends in the same message. Range limits are left to the
// caller.
int IntWord(const std::string& text, const std::string& file, std::size_t line, const char* what) {
  try {
    std::size_t used = 0;
    const int v = std::stoi(text, &used);
    if (used == text.size()) return v;
  } catch (const std::exception&) {
  }
  throw ToolError(file + ":" + std::to_string(line) + ": " + what + " must be a whole number, not \"" + text +
                  "\"");
}

}  // namespace tools::assets
