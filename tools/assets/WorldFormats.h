// Writers of the world's files (tile and object libraries, their index companions, maps) and
// the pictures they are made from. The client's own readers check them in the tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "client/image/A2Img.h"
#include "client/world/clmap.h"

namespace tools::assets {

struct TTileSource {
  std::int32_t id = 0;
  std::int32_t a = 1, b = 1, c = 1;
  std::vector<std::uint16_t> pixels;  // a * b * c frames of 32 x 24
};

struct TObjectSource {
  std::int32_t id = 0;
  bool animated = false;
  std::int32_t frames = 1;
  std::int32_t width = 0, height = 0, px = 0, py = 0;
  std::int32_t delay = 0;
  std::vector<std::uint16_t> pixels;  // frames * width * height
};

// A map in memory, row-major cells.
struct TMapSource {
  std::int32_t width = 0, height = 0;  // multiples of 40
  std::vector<client::TMapCell> cells;
  client::TMapCell& At(int x, int y) { return cells[static_cast<std::size_t>(y) * width + x]; }
};

std::vector<std::uint8_t> EncodeTileLibrary(const std::vector<TTileSource>& tiles);
std::vector<std::uint8_t> EncodeTileCompanion(const std::vector<TTileSource>& tiles);
// NVZOBJ3, or NVZOBJ2 (one still frame each; refuses animated or multi-frame objects).
std::vector<std::uint8_t> EncodeObjectLibrary(const std::vector<TObjectSource>& objects, bool old = false);
std::vector<std::uint8_t> EncodeObjectCompanion(const std::vector<TObjectSource>& objects);
std::vector<std::uint8_t> EncodeMap(const TMapSource& map);

// A PNG as RGB555: alpha below 128 is the key 0, opaque black becomes (1, 1, 1), near-black
// channels lift to 1, pure blue (0, 0, 255) is the shadow key. ToolError names the file.
struct TPngPicture {
  int width = 0, height = 0;
  std::vector<std::uint16_t> pixels;  // rows top first
};
TPngPicture LoadPngPicture(const std::string& path);
// Columns [x, x + w) of a picture as a pixel run, rows top first.
std::vector<std::uint16_t> Cut(const TPngPicture& picture, int x, int w);

// "key=value" words of a description line after its leading fields.
struct TWords {
  std::vector<std::string> plain;  // words without "="
  std::vector<std::pair<std::string, std::string>> keyed;
};
TWords SplitWords(const std::string& line);
// An integer word; ToolError naming the file and line otherwise.
int IntWord(const std::string& text, const std::string& file, std::size_t line, const char* what);

}  // namespace tools::assets
