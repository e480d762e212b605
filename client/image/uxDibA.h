// TXDib: the plain RGB555 picture that effect frames are loaded into (no offsets, no key).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {
class ByteReader;
}  // namespace plat

namespace client {

class TXDib {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::uint16_t* Bits() const { return bits_.data(); }
  const std::uint16_t* Row(int y) const { return bits_.data() + static_cast<std::size_t>(y) * width_; }
  std::uint16_t Pixel(int x, int y) const;  // 0 outside

  void Clear();
  // Takes aWidth x aHeight pixels, top row first; a size that does not match empties the picture.
  void SetPixels(int aWidth, int aHeight, std::vector<std::uint16_t> aBits);
  // Reads one Windows bitmap file (8, 16 or 24 bits) from the reader's position; leaves the
  // reader after it. Anything unreadable leaves the picture empty; returns whether bits came.
  bool LoadFromStream(plat::ByteReader& aStream);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint16_t> bits_;
};

}  // namespace client
