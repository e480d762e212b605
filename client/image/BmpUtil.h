// Uncompressed 8-bit Windows bitmaps, from a file, from the bitmap pack or from bytes.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace client {

struct TBmp8Picture {
  int Width = 0;                    // the row width, rounded up to a multiple of 4
  int Height = 0;                   // rows, top first
  std::vector<std::uint16_t> Bits;  // Width * Height RGB555 pixels
};

// Parses a whole bitmap file. Throws EImageError with the loader's messages: "Not a valid
// bitmap file", "The image must be an 8bpp (256 color) image", "The image must be
// uncompressed (RGB encoded)", "Could not allocate memory for bitmap bits".
TBmp8Picture LoadBmp8FromBytes(std::span<const std::uint8_t> aFile);

// The bytes behind a bitmap name: a "bmps:" entry of the bitmap pack, else the file itself.
// A missing file raises "<name> File not Found".
std::vector<std::uint8_t> ReadBitmapSource(const std::string& aName);

// The whole of a data file: an absolute path as it is, any other name as a game path under the
// current folder (either separator, letters in any case). nullopt when it does not exist or
// cannot be read.
std::optional<std::vector<std::uint8_t>> ReadDataFile(const std::string& aName);
// Whether ReadDataFile finds a regular file under that name.
bool DataFileExists(const std::string& aName);

}  // namespace client
