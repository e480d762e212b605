// Image libraries (".nvz"): NVZ1 (16-bit pixels) or NVZ0 (8-bit through a palette) from PNG
// files, PNG files back from a library, and the inspect view.
//
// PNG pixels with alpha below 128 become the transparent key 0; an opaque colour is cut to
// 5 bits per channel, near-black channels lifting to 1 as the game's loaders do, and opaque
// black is written as (1, 1, 1) so that it stays visible. Pure blue (0, 0, 255) becomes the
// shadow key. Each picture's Px/Py come from a side file beside it with the extension ".xy"
// holding two integers ("-16 -40"); without one both are 0.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "client/image/A2Img.h"
#include "platform/ByteIo.h"
#include "platform/Png.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

namespace fs = std::filesystem;

// Four bytes of magic, the image count, a zero word and 256 palette entries of 4 bytes: 4 + 4 + 4
// + 1024 = 1036.
constexpr std::size_t kHeader = 1036;

struct Picture {
  int width = 0, height = 0, px = 0, py = 0;
  std::vector<std::uint16_t> pixels;  // width * height, 0 transparent
};

// The value 0 is kept for transparent pixels, so an opaque colour that converts to 0 has to be
// moved off it.
std::uint16_t ToRgb555(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  if (a < 128) return 0;
  const std::uint16_t c = client::PaletteToRGB555(r, g, b);
  return c ? c : client::MakeRGB555(1, 1, 1);
}

// Spreads 5 bits over 8 by repeating the top bits at the bottom, so the range reaches both ends: 0
// stays 0, 16 becomes 132 and 31 becomes 255. A plain shift would stop at 248.
std::uint8_t Widen(int c5) { return static_cast<std::uint8_t>((c5 << 3) | (c5 >> 2)); }

void ReadOffsets(const fs::path& png, Picture& p) {
  // replace_extension changes the path it is called on, hence the copy: "a/walk.png" leads to
  // "a/walk.xy".
  const fs::path side = fs::path(png).replace_extension(".xy");
  if (!fs::exists(side)) return;
  std::ifstream f(side);
  if (!(f >> p.px >> p.py)) throw ToolError(side.string() + ": expected two integers \"Px Py\"");
}

Picture LoadPicture(const std::string& path) {
  plat::Png::RgbaImage img;
  try {
    // PngError is turned into ToolError because that is the one type RunTool catches.
    img = plat::Png::ReadRgba(path);
  } catch (const plat::Png::PngError& e) {
    throw ToolError(path + ": " + e.what());
  }
  Picture p;
  p.width = img.width;
  p.height = img.height;
  p.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  for (std::size_t i = 0; i < p.pixels.size(); ++i) {
    const std::uint8_t* s = &img.pixels[i * 4];
    p.pixels[i] = ToRgb555(s[0], s[1], s[2], s[3]);
  }
  ReadOffsets(path, p);
  return p;
}

// Works in two passes. The first, for 8-bit output only, numbers the colours of all pictures in
// order of first appearance, since they share one palette. The second writes the header, the
// palette and then each picture with its own size and offsets.
std::vector<std::uint8_t> EncodeNvz(const std::vector<Picture>& pictures, bool paletted) {
  std::map<std::uint16_t, std::uint8_t> index;  // colour -> palette index; 0 is the key
  // The key is entered before any pixel is seen, so that it holds index 0 whatever the pictures
  // contain.
  index[0] = 0;
  if (paletted) {
    for (const auto& p : pictures) {
      for (std::uint16_t c : p.pixels) {
        if (index.count(c)) continue;
        // The size counts the key too, so 255 real colours fit and the highest index, 255, still
        // fits a byte. The test has to come before the cast, which would turn 256 into 0.
        if (index.size() == 256) throw ToolError("more than 255 colours for an 8-bit library");
        const auto next = static_cast<std::uint8_t>(index.size());
        index.emplace(c, next);
      }
    }
  }
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.Bytes(paletted ? "NVZ0" : "NVZ1", 4);
  w.I32(static_cast<std::int32_t>(pictures.size()));
  w.I32(0);
  // Slots without a colour stay 0. A 16-bit library has only the key in the map, so its palette is
  // all zeros, but it is still written to keep the header the same length.
  std::vector<std::uint16_t> palette(256, 0);
  for (const auto& [colour, i] : index) palette[i] = colour;
  for (std::uint16_t c : palette) {
    const client::TRgb5 s = client::SplitRGB555(c);
    w.U8(Widen(s.r)), w.U8(Widen(s.g)), w.U8(Widen(s.b)), w.U8(0);
  }
  for (const auto& p : pictures) {
    w.I32(p.width), w.I32(p.height), w.I32(p.px), w.I32(p.py), w.I32(0);
    // Rows are filled up to a multiple of four pixels: width 5 is stored as 8, width 8 stays 8.
    // The width field above keeps the true width, and the filling pixels are the key 0.
    const int stride = (p.width + 3) / 4 * 4;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < stride; ++x) {
        const std::uint16_t c = x < p.width ? p.pixels[static_cast<std::size_t>(y) * p.width + x] : 0;
        if (paletted) {
          // The lookup adds nothing to the map: the first pass entered every pixel colour, and the
          // filling value 0 was there from the start.
          w.U8(index[c]);
        } else {
          w.U16(c);
        }
      }
    }
  }
  return out;
}

int RunPack(std::span<const std::string> args, std::ostream& out) {
  bool paletted = false;
  std::vector<std::string> inputs;
  for (const auto& a : args.subspan(1)) {
    if (a == "--8bit") {
      paletted = true;
    } else {
      inputs.push_back(a);
    }
  }
  // RunNvz counts words only, so "--8bit" with no picture gets this far and is caught here.
  if (inputs.empty()) throw ToolError("usage: nvz pack OUT.nvz [--8bit] IN.png...");
  std::vector<Picture> pictures;
  for (const auto& in : inputs) pictures.push_back(LoadPicture(in));
  WriteFileBytes(args[0], EncodeNvz(pictures, paletted));
  out << args[0] << ": " << pictures.size() << (paletted ? " 8-bit" : " 16-bit") << " images\n";
  return 0;
}

int RunUnpack(std::span<const std::string> args, std::ostream& out) {
  if (args.size() != 2) throw ToolError("usage: nvz unpack IN.nvz DIR");
  client::TA2ImageLib lib;
  const auto bytes = ReadFileBytes(args[0]);
  // The library is loaded whole before the folder is made, so a damaged one leaves nothing behind.
  if (!lib.LoadFromBytes(bytes)) throw ToolError(args[0] + ": not a valid image library, or damaged");
  fs::create_directories(args[1]);
  for (int i = 0; i < lib.Count(); ++i) {
    const client::TA2Image& img = *lib.Images(i);
    plat::Png::RgbaImage png;
    png.width = img.Width();
    png.height = img.Height();
    png.pixels.resize(static_cast<std::size_t>(png.width) * png.height * 4);
    for (int y = 0; y < img.Height(); ++y) {
      for (int x = 0; x < img.Width(); ++x) {
        const std::uint16_t c = img.Pixel(x, y);
        const client::TRgb5 s = client::SplitRGB555(c);
        std::uint8_t* d = &png.pixels[(static_cast<std::size_t>(y) * png.width + x) * 4];
        // Only the key 0 turns transparent. Opaque black, stored as (1, 1, 1), comes back as (8,
        // 8, 8) with full alpha.
        d[0] = Widen(s.r), d[1] = Widen(s.g), d[2] = Widen(s.b), d[3] = c ? 255 : 0;
      }
    }
    char name[16];
    // Four digits keep the files in library order when sorted by name, up to image 9999.
    std::snprintf(name, sizeof name, "%04d", i);
    const fs::path base = fs::path(args[1]) / name;
    plat::Png::WriteRgba(fs::path(base).replace_extension(".png").string(), png);
    // Same form as ReadOffsets expects beside the picture, so packing the unpacked files again
    // keeps their offsets.
    std::ofstream(fs::path(base).replace_extension(".xy")) << img.Px << ' ' << img.Py << '\n';
  }
  out << args[1] << ": " << lib.Count() << " images\n";
  return 0;
}

int RunNvz(std::span<const std::string> args, std::ostream& out) {
  if (args.size() >= 2 && args[0] == "pack") return RunPack(args.subspan(1), out);
  if (!args.empty() && args[0] == "unpack") return RunUnpack(args.subspan(1), out);
  throw ToolError("usage: nvz pack OUT.nvz [--8bit] IN.png... | nvz unpack IN.nvz DIR");
}

bool SniffNvz(std::span<const std::uint8_t> bytes, std::string_view) {
  // This also covers PrintNvz, which reads the magic and the count without checking the length
  // itself.
  if (bytes.size() < kHeader) return false;
  const auto up = [](std::uint8_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  return up(bytes[0]) == 'N' && up(bytes[1]) == 'V' && up(bytes[2]) == 'Z' &&
         (bytes[3] == '0' || bytes[3] == '1');
}

void PrintNvz(std::span<const std::uint8_t> bytes, std::ostream& out) {
  plat::ByteReader h(bytes);
  std::int32_t count = 0;
  // The count is read straight from the header so that it can be shown even when loading fails.
  // The list below goes by lib.Count() instead, the images the library really holds.
  h.Skip(4), h.I32(count);
  client::TA2ImageLib lib;
  const bool whole = lib.LoadFromBytes(bytes);
  out << (bytes[3] == '0' ? "8-bit" : "16-bit") << ", " << count << " images in the header";
  if (!whole) out << ", damaged after image " << lib.Count();
  out << "\n";
  for (int i = 0; i < lib.Count(); ++i) {
    const client::TA2Image& img = *lib.Images(i);
    out << i << ": " << img.Width() << "x" << img.Height() << " at " << img.Px << "," << img.Py << "\n";
  }
}

const CommandRegistrar kNvz{
    "nvz", "nvz pack OUT.nvz [--8bit] IN.png... | nvz unpack IN.nvz DIR   image libraries", RunNvz};
const InspectRegistrar kNvzView{"image library (NVZ)", SniffNvz, PrintNvz, 10};

}  // namespace
}  // namespace tools::assets
