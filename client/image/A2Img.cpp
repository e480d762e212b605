/*
 * Converts and adjusts RGB555 colours, precomputes the shadow, dark and blend tables, and gives a
 * picture its storage, fills, trimming and bitmap loading. A picture is one block of pixels whose
 * length must equal width times height; SetSize and Adopt keep the three in step. New blocks made
 * here come from Allocate, which turns oversized or failed requests into EImageError. SetSize
 * rounds the width up to a multiple of 4 while Resize and TrimWidth do not, so rows have to be
 * stepped by the stored width. Resizing and trimming adjust Px and Py along with the pixels.
 */
#include "client/image/A2Img.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "client/image/BmpUtil.h"

namespace client {

// ---- colours and tables ----------------------------------------------------------------------

std::uint16_t ColorToRGB555(std::uint32_t colour) {
  const int r = (colour & 0xFF) >> 3, g = ((colour >> 8) & 0xFF) >> 3, b = ((colour >> 16) & 0xFF) >> 3;
  return MakeRGB555(r, g, b);
}

// Channels are lowered separately and stop at 0, so none borrows from its neighbour: (5, 3, 10)
// less 4 gives (1, 0, 6).
std::uint16_t SubtractRGB555(std::uint16_t c, int n) {
  const TRgb5 p = SplitRGB555(c);
  return MakeRGB555(std::max(p.r - n, 0), std::max(p.g - n, 0), std::max(p.b - n, 0));
}

std::uint16_t ScaleRGB555(std::uint16_t c, int percent) {
  const TRgb5 p = SplitRGB555(c);
  // The division drops the fraction, so 20 at 85 percent gives 17. Above 100 percent the clamp
  // keeps a channel from spilling into the next one.
  auto ch = [percent](int v) { return std::clamp(v * percent / 100, 0, 31); };
  return MakeRGB555(ch(p.r), ch(p.g), ch(p.b));
}

namespace {

template <typename F>
TColorTable BuildTable(F f) {
  TColorTable t{};
  // The table covers all 16-bit values, so a pixel with bit 15 set can index it without a mask.
  for (std::size_t c = 0; c < t.size(); ++c) t[c] = f(static_cast<std::uint16_t>(c));
  return t;
}

// Lightens the larger value by a share of the smaller, so the order of the arguments does not
// matter. For 16 and 8 it gives 16 * 8 / 32 + 16 = 20. With inputs of 0..31 the result stays in
// 0..31 and never falls below the larger one.
int Screen(int d, int s) {
  const int hi = std::max(d, s), lo = std::min(d, s);
  return (32 - hi) * lo / 32 + hi;
}

std::array<TBlendTable, 4> BuildBlendTables() {
  std::array<TBlendTable, 4> t{};
  for (int d = 0; d < 32; ++d)
    for (int s = 0; s < 32; ++s) {
      const int i = d * 32 + s;
      t[0][i] = static_cast<std::uint16_t>(Screen(d, s));
      // The divisor is at least 1 because s ends at 31. For d = 8 and s = 16 the dodge is 256 / 16
      // = 16, and the screen step below makes it 16 * 15 / 31 + 16 = 23.
      const int dodge = std::min(d * 32 / (32 - s), 31);
      const int hi = std::max(dodge, s), lo = std::min(dodge, s);
      t[1][i] = static_cast<std::uint16_t>(lo * (31 - hi) / 31 + hi);
      t[2][i] = static_cast<std::uint16_t>(std::max(Screen(d, s), s));
      t[3][i] = static_cast<std::uint16_t>(Screen(d, s * 2 / 3));
    }
  return t;
}

int RoundUp4(int w) {
  // Counts in whole 32-bit units of 8 bits per pixel: 5 gives 71 / 32 = 2 units, so 8, while 4
  // stays 4.
  return w <= 0 ? 0 : static_cast<int>((static_cast<std::int64_t>(w) * 8 + 31) / 32 * 4);
}

std::vector<std::uint16_t> Allocate(int w, int h, const char* failure) {
  // An empty size is no failure: it yields an empty vector, which the callers turn into a picture
  // of size 0.
  if (w <= 0 || h <= 0) return {};
  if (static_cast<std::int64_t>(w) * h > MaxImagePixels) throw EImageError(failure);
  try {
    return std::vector<std::uint16_t>(static_cast<std::size_t>(w) * h, 0);
  } catch (const std::bad_alloc&) {
    throw EImageError(failure);
  }
}

constexpr const char* kBitsFailed = "TA2Image: GemMem Failed for Bits";

}  // namespace

const TColorTable& ShadowTable() {
  // A full channel of 31 becomes 26 at 85 percent and then 23.
  static const TColorTable t =
      BuildTable([](std::uint16_t c) { return SubtractRGB555(ScaleRGB555(c, 85), 3); });
  return t;
}
const TColorTable& DarkTable4() {
  static const TColorTable t = BuildTable([](std::uint16_t c) { return SubtractRGB555(c, 4); });
  return t;
}
const TColorTable& DarkTable5() {
  static const TColorTable t = BuildTable([](std::uint16_t c) { return SubtractRGB555(c, 5); });
  return t;
}
const std::array<TBlendTable, 4>& BlendTables() {
  static const std::array<TBlendTable, 4> t = BuildBlendTables();
  return t;
}

// ---- size and copies -------------------------------------------------------------------------

TA2Image::TA2Image(int aWidth, int aHeight, int aPx, int aPy) : Px(aPx), Py(aPy) { SetSize(aWidth, aHeight); }

void TA2Image::SetSize(int aWidth, int aHeight) {
  const int w = RoundUp4(aWidth);
  const int h = std::max(aHeight, 0);
  Adopt(0, 0, {});  // a failed allocation leaves no picture, not a size without bits
  bits_ = Allocate(w, h, kBitsFailed);
  // A zero width or height gives no bits, and then both sizes must be 0 so that the bounds checks
  // reject every pixel.
  width_ = bits_.empty() ? 0 : w;
  height_ = bits_.empty() ? 0 : h;
}

// Takes over the pixels without rounding the width or checking the length; the caller must pass
// aWidth * aHeight of them.
void TA2Image::Adopt(int aWidth, int aHeight, std::vector<std::uint16_t> aBits) {
  width_ = aWidth;
  height_ = aHeight;
  bits_ = std::move(aBits);
  if (bits_.empty()) width_ = height_ = 0;
}

std::uint16_t TA2Image::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return Row(y)[x];
}

void TA2Image::SetPixel(int x, int y, std::uint16_t aColor) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Row(y)[x] = aColor;
}

// A deep copy, pixels and offsets alike; the copy constructor is deleted, so copying has to be
// asked for by name.
void TA2Image::Assign(const TA2Image& aSource) {
  if (&aSource == this) return;
  bits_ = aSource.bits_;
  width_ = aSource.width_;
  height_ = aSource.height_;
  Px = aSource.Px;
  Py = aSource.Py;
  TransparentColor = aSource.TransparentColor;
}

void TA2Image::Resize(int aWidth, int aHeight) {
  if (aWidth == width_ && aHeight == height_) return;
  const int oldW = width_, oldH = height_;
  // Allocated before anything changes, so a throw leaves the old picture whole.
  std::vector<std::uint16_t> out = Allocate(aWidth, aHeight, kBitsFailed);
  if (!out.empty() && oldW > 0 && oldH > 0) {
    for (int y = 0; y < aHeight; ++y) {
      // Picks the nearest source row at or before the scaled position, without blending; columns
      // work alike. Going from 4 to 8, position 5 reads 5 * 4 / 8 = 2.
      const std::uint16_t* src = Row(static_cast<int>(static_cast<std::int64_t>(y) * oldH / aHeight));
      std::uint16_t* dst = out.data() + static_cast<std::size_t>(y) * aWidth;
      for (int x = 0; x < aWidth; ++x) dst[x] = src[static_cast<std::int64_t>(x) * oldW / aWidth];
    }
  }
  // The offsets scale with the picture: Px of -16 becomes -8 when 32 columns shrink to 16. The
  // tests avoid dividing by an old size of 0.
  if (oldW > 0) Px = static_cast<int>(static_cast<std::int64_t>(Px) * aWidth / oldW);
  if (oldH > 0) Py = static_cast<int>(static_cast<std::int64_t>(Py) * aHeight / oldH);
  const bool none = out.empty();
  Adopt(none ? 0 : aWidth, none ? 0 : aHeight, std::move(out));
}

// ---- filling ---------------------------------------------------------------------------------

void TA2Image::Clear(std::uint16_t aColor) {
  // Clearing runs every frame on whole pictures: a byte fill when it can, else the first
  // pixel copied in doubling runs, both fast without relying on the optimiser.
  std::uint16_t* p = bits_.data();
  const std::size_t n = bits_.size();
  if (n == 0) return;
  // memset repeats one byte, so both halves of the colour must match: 0 qualifies, 0x7FFF does
  // not.
  if ((aColor & 0xFF) == (aColor >> 8)) {
    std::memset(p, aColor & 0xFF, n * sizeof *p);
    return;
  }
  p[0] = aColor;
  for (std::size_t done = 1; done < n;) {
    // A run is never longer than what is already filled, so memcpy's ranges do not overlap. For 10
    // pixels the runs are 1, 2, 4 and then the remaining 1 + 1 + 1 cut to 2 at the end.
    const std::size_t run = std::min(done, n - done);
    std::memcpy(p + done, p, run * sizeof *p);
    done += run;
  }
}

void TA2Image::FillRect(const TRect& aRect, std::uint16_t aColor) {
  const int l = std::max(aRect.Left, 0), t = std::max(aRect.Top, 0);
  const int r = std::min(aRect.Right, width_), b = std::min(aRect.Bottom, height_);
  if (l >= r || t >= b) return;
  for (int y = t; y < b; ++y) std::fill(Row(y) + l, Row(y) + r, aColor);
}

// A line that does not fit is dropped whole, not clipped as in FillRect.
void TA2Image::HLine(int x, int y, std::uint16_t aColor, int aLength) {
  if (x < 0 || aLength <= 0 || static_cast<std::int64_t>(x) + aLength >= width_ || y < 0 || y >= height_)
    return;
  std::fill(Row(y) + x, Row(y) + x + aLength, aColor);
}

void TA2Image::VLine(int x, int y, std::uint16_t aColor, int aLength) {
  if (x < 0 || x >= width_ || y < 0 || aLength <= 0 || static_cast<std::int64_t>(y) + aLength >= height_)
    return;
  for (int i = 0; i < aLength; ++i) Row(y + i)[x] = aColor;
}

// ---- trimming --------------------------------------------------------------------------------

void TA2Image::Trim() {
  // These starting bounds are inside out, so r is still -1 after the scan when no pixel differs
  // from the key.
  int l = width_, t = height_, r = -1, b = -1;
  for (int y = 0; y < height_; ++y) {
    const std::uint16_t* row = Row(y);
    for (int x = 0; x < width_; ++x)
      if (row[x] != TransparentColor) {
        l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
      }
  }
  if (r < 0) {
    SetSize(4, 4);
    return;
  }
  // The width is rounded up again: content in columns 3 to 8 is 6 wide and is kept as 8.
  const int w = RoundUp4(r - l + 1), h = b - t + 1;
  std::vector<std::uint16_t> out = Allocate(w, h, kBitsFailed);
  for (int y = 0; y < h; ++y) {
    const int n = std::min(w, width_ - l);  // columns past the old edge stay 0
    std::copy_n(Row(t + y) + l, n, out.data() + static_cast<std::size_t>(y) * w);
  }
  Px += l;
  Py += t;
  Adopt(w, h, std::move(out));
}

// Cuts blank columns at the sides, testing against 0 and not TransparentColor, and leaves the
// height alone. A margin column is kept where there is room: content in columns 5 to 9 of 32 keeps
// 4 to 10, a width of 7 that is not rounded.
void TA2Image::TrimWidth() {
  int l = width_, r = -1;
  for (int y = 0; y < height_; ++y) {
    const std::uint16_t* row = Row(y);
    for (int x = 0; x < width_; ++x)
      if (row[x] != 0) l = std::min(l, x), r = std::max(r, x);
  }
  if (r < 0) {
    SetSize(4, 4);
    return;
  }
  if (l > 1) --l;
  if (r < width_ - 1) ++r;
  const int w = r - l + 1;
  std::vector<std::uint16_t> out = Allocate(w, height_, kBitsFailed);
  for (int y = 0; y < height_; ++y) std::copy_n(Row(y) + l, w, out.data() + static_cast<std::size_t>(y) * w);
  Px += l;
  Adopt(w, height_, std::move(out));
}

// ---- loading ---------------------------------------------------------------------------------

void TA2Image::LoadFromBitmap(const TBitmapView& aBitmap) {
  // The bitmap's own key is a 24-bit colour no RGB555 pixel can equal; bit 15 keeps it so.
  TransparentColor = static_cast<std::uint16_t>(0x8000 | (aBitmap.TransparentColor & 0x7FFF));
  // Emptied first, so the early returns below leave no old picture behind.
  Adopt(0, 0, {});
  const int bytesPerPixel = aBitmap.BitCount == 24 ? 3 : aBitmap.BitCount == 32 ? 4 : 0;
  const int w = aBitmap.Width, h = aBitmap.Height;
  if (bytesPerPixel == 0 || w <= 0 || h <= 0) return;
  if (aBitmap.Stride < static_cast<std::size_t>(w) * bytesPerPixel) return;
  // The last row needs its pixels but not its padding: 3 pixels of 24 bits, a stride of 12 and 2
  // rows need 12 + 9 = 21 bytes.
  if (aBitmap.Pixels.size() < aBitmap.Stride * (h - 1) + static_cast<std::size_t>(w) * bytesPerPixel) return;
  try {
    SetSize(w, h);
  } catch (const EImageError&) {
    Adopt(0, 0, {});
    return;
  }
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = aBitmap.Pixels.data() + aBitmap.Stride * y;
    // SetSize may have widened the row, so a bitmap 30 wide fills 30 of 32 columns and the last
    // two stay 0.
    std::uint16_t* dst = Row(y);
    for (int x = 0; x < w; ++x, src += bytesPerPixel)
      dst[x] = MakeRGB555(src[2] >> 3, src[1] >> 3, src[0] >> 3);
  }
}

// Reading and decoding finish before Adopt, so if either throws, the picture keeps what it had.
void TA2Image::LoadFromBmpFile(const std::string& aName) {
  const std::vector<std::uint8_t> bytes = ReadBitmapSource(aName);
  TBmp8Picture pic = LoadBmp8FromBytes(bytes);
  Adopt(pic.Width, pic.Height, std::move(pic.Bits));
}

// Built on the first call and shared afterwards. The offsets are minus half the size, and 16912 is
// 16 in all three channels: 16384 + 512 + 16.
const TA2Image& TileHighlightImage() {
  static const TA2Image image = [] {
    TA2Image i(32, 24, -16, -12);
    i.Clear(16912);
    return i;
  }();
  return image;
}

}  // namespace client
