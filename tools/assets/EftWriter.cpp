/*
 * Turns effect pictures and frame lists held in memory into the bytes of an effect file, and PNGs
 * into the pictures it embeds. EncodeEffectFile checks the whole source before writing a byte,
 * then lays down the header, the direction offsets, fixed-size frame records and the pictures as
 * complete bitmaps, layer by layer. The writers behind the check narrow values with plain casts,
 * so they depend on it having passed. Frames name pictures by position within a layer, so pictures
 * must be written in vector order.
 */
#include "tools/assets/EftWriter.h"

#include <map>

#include "client/image/A2Img.h"
#include "platform/ByteIo.h"
#include "platform/Png.h"
#include "tools/assets/Registry.h"

namespace tools::assets {

namespace {

// Versions 1 and 2 store each count in a single byte. Check applies the same limit to version 0,
// although its counts take 32 bits.
constexpr int kMaxCount = 255;
constexpr const char* kLayerNames = "ABCD";

// Repeats the top bits in the low ones so the full range is reached: 31 gives 248 | 7 = 255, 16
// gives 128 | 4 = 132, and 0 stays 0.
std::uint8_t Widen(int c5) { return static_cast<std::uint8_t>((c5 << 3) | (c5 >> 2)); }

bool FitsI16(int v) { return v >= -32768 && v <= 32767; }

void CheckPicture(const TEftPicture& p, const std::string& where) {
  if (p.width <= 0 || p.height <= 0 || p.pixels.size() != static_cast<std::size_t>(p.width) * p.height)
    throw ToolError(where + ": a picture needs a size and one pixel per place");
  if (p.bits != 8 && p.bits != 16 && p.bits != 24) throw ToolError(where + ": pictures are 8, 16 or 24 bits");
}

void CheckFrame(const TEftSource& s, const TEftFrame& f, std::size_t n) {
  const std::string where = "frame " + std::to_string(n);
  if (f.time < 0 || f.time > 255) throw ToolError(where + ": the time must be 0 to 255 clock units");
  for (int l = 0; l < 4; ++l) {
    const TEftLayerUse& u = f.layers[l];
    const std::string layer = where + " layer " + kLayerNames[l];
    // A layer that is off skips the remaining checks; the record writers put 0 in place of its
    // offsets and mode.
    if (u.index < 0) continue;
    if (s.version == 0 && l >= 2) throw ToolError(layer + ": version 0 files hold layers A and B only");
    // Check has already limited the layer to 255 pictures, so the cast cannot overflow and an
    // accepted index fits the 16-bit field.
    if (u.index >= static_cast<int>(s.layers[l].size()))
      throw ToolError(layer + ": picture " + std::to_string(u.index) + " does not exist (the layer has " +
                      std::to_string(s.layers[l].size()) + ")");
    if (!FitsI16(u.x) || !FitsI16(u.y)) throw ToolError(layer + ": offsets must fit 16 bits");
    // Layer D is held to this range too, although WriteRecord has no byte for its mode.
    if (u.mode < 0 || u.mode > 255) throw ToolError(layer + ": the mode must be 0 to 255");
  }
}

void Check(const TEftSource& s) {
  if (s.version < 0 || s.version > 2) throw ToolError("the version must be 0, 1 or 2");
  if (s.frames.size() > kMaxCount) throw ToolError("at most 255 frames");
  for (int l = 0; l < 4; ++l) {
    const std::string layer = std::string("layer ") + kLayerNames[l];
    if (s.layers[l].size() > kMaxCount) throw ToolError(layer + ": at most 255 pictures");
    if (s.version == 0 && l >= 2 && !s.layers[l].empty())
      throw ToolError(layer + ": version 0 files hold layers A and B only");
    for (std::size_t i = 0; i < s.layers[l].size(); ++i)
      CheckPicture(s.layers[l][i], layer + " picture " + std::to_string(i));
  }
  for (const auto& [dx, dy] : s.dirs)
    if (!FitsI16(dx) || !FitsI16(dy)) throw ToolError("direction offsets must fit 16 bits");
  // Runs after the layer sizes are checked, because CheckFrame compares picture indices against
  // them.
  for (std::size_t i = 0; i < s.frames.size(); ++i) CheckFrame(s, s.frames[i], i);
}

// The 38-byte record; the bytes the game does not read stay 0.
void WriteRecord(plat::ByteWriter& w, const TEftFrame& f) {
  std::array<std::uint8_t, 38> r{};
  // Stores the low byte first. A negative value keeps its two's complement form, so the index -1
  // of a layer that is off becomes FF FF.
  const auto put = [&](int at, int v) {
    r[at] = static_cast<std::uint8_t>(v & 0xFF);
    r[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  };
  r[1] = static_cast<std::uint8_t>(f.time);
  // Each layer takes 16-bit index, x and y, with two unread bytes before the mode: A has them at
  // 2, 4 and 6 and its mode at 10, and B starts at 11. D starts at 29 and has no mode byte.
  const int base[4] = {2, 11, 20, 29}, mode[3] = {10, 19, 28};
  for (int l = 0; l < 4; ++l) {
    const TEftLayerUse& u = f.layers[l];
    put(base[l], u.index < 0 ? -1 : u.index);
    put(base[l] + 2, u.index < 0 ? 0 : u.x);
    put(base[l] + 4, u.index < 0 ? 0 : u.y);
    if (l < 3) r[mode[l]] = static_cast<std::uint8_t>(u.index < 0 ? 0 : u.mode);
  }
  w.Bytes(r.data(), r.size());
}

// The older 47-byte record: only the fields the game converts are set.
void WriteRecord0(plat::ByteWriter& w, const TEftFrame& f) {
  std::array<std::uint8_t, 47> r{};
  const auto put = [&](int at, int v) {
    r[at] = static_cast<std::uint8_t>(v & 0xFF);
    r[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  };
  const TEftLayerUse &a = f.layers[0], &b = f.layers[1];
  // Each put fills two bytes of a field whose neighbours lie four apart, so the upper two bytes
  // stay 0 for negative values as well.
  put(1, a.index < 0 ? 0 : a.x), put(5, a.index < 0 ? 0 : a.y);
  put(9, b.index < 0 ? 0 : b.x), put(13, b.index < 0 ? 0 : b.y);
  r[33] = static_cast<std::uint8_t>(a.index < 0 ? 0 : a.mode);
  r[34] = static_cast<std::uint8_t>(b.index < 0 ? 0 : b.mode);
  r[35] = static_cast<std::uint8_t>(f.time);
  put(39, a.index < 0 ? -1 : a.index), put(43, b.index < 0 ? -1 : b.index);
  w.Bytes(r.data(), r.size());
}

// The pictures carry no separate length or index here; the counts in the file header tell how many
// belong to each layer.
void WritePictures(plat::ByteWriter& w, const TEftSource& s, int aLayers) {
  for (int l = 0; l < aLayers; ++l)
    for (const auto& p : s.layers[l]) {
      const auto bmp = EncodeEffectBitmap(p);
      w.Bytes(bmp.data(), bmp.size());
    }
}

}  // namespace

std::vector<std::uint8_t> EncodeEffectBitmap(const TEftPicture& p) {
  // Repeats the check made by Check because this function can also be called by itself, with a
  // picture nothing has tested.
  CheckPicture(p, "picture");
  std::map<std::uint16_t, std::uint8_t> palette;
  if (p.bits == 8) {
    // Colours get indices in order of first appearance: pixels 7, 3, 7 give 7 index 0 and 3 index
    // 1. The size is tested before inserting, so index 255 is the last one handed out and the cast
    // never wraps.
    for (const std::uint16_t c : p.pixels) {
      if (palette.count(c)) continue;
      if (palette.size() == 256) throw ToolError("an 8-bit picture has at most 256 colours");
      palette.emplace(c, static_cast<std::uint8_t>(palette.size()));
    }
  }
  // The palette stays empty at 16 and 24 bits, so the table then takes no space and the pixel data
  // starts at byte 54.
  const std::uint32_t tableBytes = static_cast<std::uint32_t>(palette.size()) * 4;
  // No rounding up to four bytes: a row of 5 pixels at 24 bits takes 15 bytes, not 16. The sizes
  // in the header must agree with the packed rows written below.
  const std::uint32_t rowBytes = static_cast<std::uint32_t>(p.width) * static_cast<std::uint32_t>(p.bits) / 8;
  const std::uint32_t dataBytes = rowBytes * static_cast<std::uint32_t>(p.height);
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  // 54 is the 14-byte file header plus the 40-byte info header. A 3 x 2 picture at 8 bits with two
  // colours comes to 54 + 8 + 6 = 68 bytes.
  w.Bytes("BM", 2), w.U32(54 + tableBytes + dataBytes), w.U32(0), w.U32(54 + tableBytes);
  w.U32(40), w.I32(p.width), w.I32(p.height), w.U16(1), w.U16(static_cast<std::uint16_t>(p.bits));
  // The first field is the compression, 0 for none. At 16 bits that means 5-5-5 pixels, which is
  // why the RGB555 values can be stored unchanged.
  w.U32(0), w.U32(dataBytes), w.I32(0), w.I32(0), w.U32(static_cast<std::uint32_t>(palette.size())), w.U32(0);
  // The map is sorted by colour, not by index, so it is turned round first to write the table in
  // index order.
  std::vector<std::uint16_t> byIndex(palette.size());
  for (const auto& [c, i] : palette) byIndex[i] = c;
  for (const std::uint16_t c : byIndex) {
    const auto s = client::SplitRGB555(c);
    // Bitmap colour entries run blue, green, red, then a reserved byte.
    w.U8(Widen(s.b)), w.U8(Widen(s.g)), w.U8(Widen(s.r)), w.U8(0);
  }
  // Bottom-up rows, packed without padding: the game's effect loader reads them that way.
  for (int y = p.height - 1; y >= 0; --y)
    for (int x = 0; x < p.width; ++x) {
      const std::uint16_t c = p.pixels[static_cast<std::size_t>(y) * p.width + x];
      const auto s = client::SplitRGB555(c);
      if (p.bits == 8)
        w.U8(palette[c]);
      else if (p.bits == 16)
        w.U16(c);
      else
        w.U8(Widen(s.b)), w.U8(Widen(s.g)), w.U8(Widen(s.r));
    }
  return out;
}

std::vector<std::uint8_t> EncodeEffectFile(const TEftSource& s) {
  Check(s);
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.FixedText("EFD" + std::to_string(s.version), 6);
  // Version 0 has 32-bit counts and direction offsets, counts for two layers only, and the 47-byte
  // records. The later versions use bytes and 16-bit values instead.
  if (s.version == 0) {
    w.I32(static_cast<std::int32_t>(s.frames.size()));
    w.I32(static_cast<std::int32_t>(s.layers[0].size()));
    w.I32(static_cast<std::int32_t>(s.layers[1].size()));
    w.Zeros(33);
    for (const auto& [dx, dy] : s.dirs) w.I32(dx), w.I32(dy);
    for (const auto& f : s.frames) WriteRecord0(w, f);
    WritePictures(w, s, 2);
    return out;
  }
  w.Zeros(9);
  w.U8(static_cast<std::uint8_t>(s.frames.size()));
  for (const auto& l : s.layers) w.U8(static_cast<std::uint8_t>(l.size()));
  for (const auto& [dx, dy] : s.dirs)
    w.I16(static_cast<std::int16_t>(dx)), w.I16(static_cast<std::int16_t>(dy));
  // These six bytes, between the directions and the frames, are the only difference in layout
  // between versions 1 and 2.
  if (s.version == 2) w.Zeros(6);
  for (const auto& f : s.frames) WriteRecord(w, f);
  WritePictures(w, s, 4);
  return out;
}

// The depth is stored without a test here; an unsupported one is rejected when the picture is
// encoded.
TEftPicture LoadEffectPicture(const std::string& aPath, int aBits) {
  plat::Png::RgbaImage img;
  try {
    img = plat::Png::ReadRgba(aPath);
  } catch (const plat::Png::PngError& e) {
    throw ToolError(aPath + ": " + e.what());
  }
  TEftPicture p;
  p.width = img.width;
  p.height = img.height;
  p.bits = aBits;
  // Resizing fills the pixels with 0, the transparent value, so the loop can simply skip places
  // with low alpha.
  p.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  for (std::size_t i = 0; i < p.pixels.size(); ++i) {
    const std::uint8_t* s = &img.pixels[i * 4];
    if (s[3] < 128) continue;
    const std::uint16_t c = client::PaletteToRGB555(s[0], s[1], s[2]);
    // A visible colour that converts to 0 would turn transparent, so it is replaced by a
    // near-black.
    p.pixels[i] = c ? c : client::MakeRGB555(1, 1, 1);
  }
  return p;
}

}  // namespace tools::assets
