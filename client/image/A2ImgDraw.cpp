// The draws of one picture onto another. Each clips once, then runs row loops with no per-pixel
// bounds checks; the keyed copies and the shadow draw select eight pixels at a time.
#include <algorithm>
#include <cstring>

#include "client/image/A2Img.h"

namespace client {

namespace {

// The overlap of a srcW x srcH picture placed at (x, y) with a dstW x dstH one.
struct TClip {
  // dx, dy is the first shared pixel in the destination and sx, sy the same pixel in the source; w
  // and h are positive once ClipTo has returned true.
  int dx, dy, sx, sy, w, h;
};

// Works in 64 bits, so x + srcW cannot overflow for an x near the limits of int. A source 10 wide
// at x = -3 on a destination 100 wide gives l = 0 and r = 7, hence dx = 0, sx = 3, w = 7.
bool ClipTo(int dstW, int dstH, int srcW, int srcH, std::int64_t x, std::int64_t y, TClip& c) {
  const std::int64_t l = std::max<std::int64_t>(x, 0), t = std::max<std::int64_t>(y, 0);
  const std::int64_t r = std::min<std::int64_t>(x + srcW, dstW), b = std::min<std::int64_t>(y + srcH, dstH);
  // An empty overlap returns before c is written, so callers must not read c after false. Past
  // this point each difference lies within one of the two sizes, which makes the narrowing casts
  // lossless.
  if (l >= r || t >= b) return false;
  c = {static_cast<int>(l),     static_cast<int>(t),     static_cast<int>(l - x),
       static_cast<int>(t - y), static_cast<int>(r - l), static_cast<int>(b - t)};
  return true;
}

// Runs f(destRow, sourceRow, count, destY) over the clipped rows.
template <typename Src, typename F>
void ForRows(TA2Image& dst, const Src& src, int x, int y, F f) {
  TClip c;
  if (src.Width() <= 0 || !ClipTo(dst.Width(), dst.Height(), src.Width(), src.Height(), x, y, c)) return;
  // Both pointers are already moved to the first shared pixel, so a callback indexes source and
  // destination alike from 0 to count - 1.
  for (int j = 0; j < c.h; ++j) f(dst.Row(c.dy + j) + c.dx, src.Row(c.sy + j) + c.sx, c.w, c.dy + j);
}

// Drawing a picture onto itself reads from a copy.
TA2Image Copy(const TA2Image& aImage) {
  TA2Image copy;
  copy.Assign(aImage);
  return copy;
}

// Eight pixels in one 128-bit register, through the GCC/Clang vector extension.
typedef std::uint16_t V8 __attribute__((vector_size(16)));
inline V8 Load(const std::uint16_t* p) {
  // Going through memcpy lets p have any alignment; clipped rows can start at any pixel.
  V8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store(std::uint16_t* p, V8 v) { std::memcpy(p, &v, sizeof v); }
inline V8 Splat(std::uint16_t x) { return V8{x, x, x, x, x, x, x, x}; }
template <typename M>
inline bool Any(M mask) {
  std::uint64_t half[2];
  std::memcpy(half, &mask, sizeof half);
  return (half[0] | half[1]) != 0;
}

typedef std::int16_t S8 __attribute__((vector_size(16)));
inline S8 SplatS(std::int16_t x) { return S8{x, x, x, x, x, x, x, x}; }
// Each lane limited to 0..31, by masks (no vector ?: needed).
inline S8 Clamp31(S8 v) {
  // A vector comparison gives all ones or all zeros per lane, so its result serves directly as a
  // mask: -3 becomes 0, 40 becomes 31 and 17 passes unchanged.
  const S8 low = v<0, high = v> 31;
  return (v & ~(low | high)) | (SplatS(31) & high);
}

// d = s wherever s != key, eight at a time.
inline void KeyedCopy(std::uint16_t* __restrict d, const std::uint16_t* __restrict s, int n,
                      std::uint16_t key) {
  const V8 keyV = Splat(key);
  int i = 0;
  // A row of 29 pixels takes one pass of 16, one of 8 and then 5 single pixels.
  for (; i + 16 <= n; i += 16) {
    const V8 a = Load(s + i), b = Load(s + i + 8);
    // Lanes equal to the key are all ones here. Each store writes the full block, so those lanes
    // must be refilled with the destination's own pixels.
    const V8 keepA = reinterpret_cast<V8>(a == keyV), keepB = reinterpret_cast<V8>(b == keyV);
    Store(d + i, (a & ~keepA) | (Load(d + i) & keepA));
    Store(d + i + 8, (b & ~keepB) | (Load(d + i + 8) & keepB));
  }
  for (; i + 8 <= n; i += 8) {
    const V8 sv = Load(s + i);
    const V8 keep = reinterpret_cast<V8>(sv == keyV);
    Store(d + i, (sv & ~keep) | (Load(d + i) & keep));
  }
  for (; i < n; ++i) d[i] = s[i] != key ? s[i] : d[i];
}

// With the shifts 0, 5 and 10 used here bit 15 is never read.
inline int Ch(std::uint16_t v, int shift) { return (v >> shift) & 31; }

}  // namespace

void TA2Image::DrawImage(const TA2Image* aImage, int x, int y, bool aTransparent) {
  if (!aImage) return;
  // The row loops need source and destination memory that does not overlap (memcpy and __restrict
  // both demand it). The nested call gets a different address and so takes the normal path; the
  // other draws repeat this pattern.
  if (aImage == this) {
    const TA2Image copy = Copy(*this);
    DrawImage(&copy, x, y, aTransparent);
    return;
  }
  if (!aTransparent) {
    ForRows(*this, *aImage, x, y, [](std::uint16_t* d, const std::uint16_t* s, int n, int) {
      std::memcpy(d, s, static_cast<std::size_t>(n) * sizeof(std::uint16_t));
    });
    return;
  }
  // The key is the constant 0 here, whereas the dyed, shadow, lighten and ripple draws skip the
  // source's own TransparentColor.
  ForRows(*this, *aImage, x, y,
          [](std::uint16_t* d, const std::uint16_t* s, int n, int) { KeyedCopy(d, s, n, 0); });
}

// The source serves only as a mask: any non-zero pixel is painted in aColor, whatever its own
// colour. The glyphs of the text functions are drawn this way.
void TA2Image::DrawSilhouette(const TA2Image* aImage, int x, int y, std::uint16_t aColor) {
  if (!aImage) return;
  if (aImage == this) {
    const TA2Image copy = Copy(*this);
    DrawSilhouette(&copy, x, y, aColor);
    return;
  }
  ForRows(*this, *aImage, x, y,
          [aColor](std::uint16_t* __restrict d, const std::uint16_t* __restrict s, int n, int) {
            for (int i = 0; i < n; ++i) d[i] = s[i] != 0 ? aColor : d[i];
          });
}

void TA2Image::DrawImageDyed(const TA2Image* aImage, int x, int y, std::uint16_t aColor, int aBright) {
  if (!aImage) return;
  if (aImage == this) {
    const TA2Image copy = Copy(*this);
    DrawImageDyed(&copy, x, y, aColor, aBright);
    return;
  }
  // Only pure greens are dyed, so the result depends on the green level alone.
  const TRgb5 c = SplitRGB555(aColor);
  // One entry per green level, used for the pixels left over after the blocks of eight. It must
  // give the same result as the vector code below.
  std::array<std::uint16_t, 32> dye{};
  for (int g = 0; g < 32; ++g) {
    // Counting levels from 1 lets the brightest green reproduce the dye exactly: g = 31 gives (32
    // * v) >> 5 = v. With g = 15 a channel of 20 becomes (16 * 20) >> 5 = 10.
    const int l = g + 1;
    auto ch = [&](int v) { return std::clamp(aBright + ((l * v) >> 5), 0, 31); };
    const std::uint16_t v = MakeRGB555(ch(c.r), ch(c.g), ch(c.b));
    // A dyed pixel of 0 would vanish in a later draw that uses 0 as its key, so it becomes 1
    // instead.
    dye[g] = v == 0 ? 1 : v;
  }
  const std::uint16_t key = aImage->TransparentColor;
  // The same rule eight at a time; a brightness beyond +-32 changes nothing after clamping.
  const S8 bright = SplatS(static_cast<std::int16_t>(std::clamp(aBright, -32, 32)));
  const S8 cr = SplatS(static_cast<std::int16_t>(c.r)), cg = SplatS(static_cast<std::int16_t>(c.g)),
           cb = SplatS(static_cast<std::int16_t>(c.b));
  // The product is at most 32 * 31 = 992 and the sum stays within -32..63, so nothing overflows a
  // signed 16-bit lane.
  auto channel = [&bright](S8 l, S8 colour) { return Clamp31(bright + ((l * colour) >> 5)); };
  ForRows(*this, *aImage, x, y,
          [&](std::uint16_t* __restrict d, const std::uint16_t* __restrict s, int n, int) {
            const V8 keyV = Splat(key), zero = Splat(0);
            int i = 0;
            for (; i + 8 <= n; i += 8) {
              const V8 v = Load(s + i);
              const S8 l = reinterpret_cast<S8>((v >> 5) & 31) + 1;
              V8 dyed = reinterpret_cast<V8>((channel(l, cr) << 10) | (channel(l, cg) << 5) | channel(l, cb));
              dyed |= reinterpret_cast<V8>(dyed == zero) & 1;  // never the key 0
              // The mask covers the two outer channels, so a lane is pure when both are zero:
              // 0x03E0 is dyed, 0x03E1 is copied unchanged.
              const V8 pure = reinterpret_cast<V8>((v & 0x7C1F) == zero);
              const V8 out = (dyed & pure) | (v & ~pure);
              // The key is compared with the source pixel, not the dyed one, so a dyed colour that
              // happens to equal the key is still drawn.
              const V8 keep = reinterpret_cast<V8>(v == keyV);
              Store(d + i, (out & ~keep) | (Load(d + i) & keep));
            }
            for (; i < n; ++i) {
              const std::uint16_t v = s[i];
              // The key test has to come first, because a key of 0 would otherwise pass as a pure
              // green and be dyed.
              if (v == key) continue;
              d[i] = (v & 0x7C1F) ? v : dye[(v >> 5) & 31];
            }
          });
}

// Pixels of the source's key are skipped, pixels of aKeyColor replace the destination pixel by its
// table entry, and the rest are copied. The table is indexed by the whole destination pixel, so it
// needs an entry for each value found there.
void TA2Image::DrawImageShadow(const TA2Image* aImage, int x, int y, std::uint16_t aKeyColor,
                               const TColorTable& aTable) {
  if (!aImage) return;
  if (aImage == this) {
    const TA2Image copy = Copy(*this);
    DrawImageShadow(&copy, x, y, aKeyColor, aTable);
    return;
  }
  const std::uint16_t key = aImage->TransparentColor;
  const std::uint16_t* table = aTable.data();
  ForRows(
      *this, *aImage, x, y,
      [key, aKeyColor, table](std::uint16_t* __restrict d, const std::uint16_t* __restrict s, int n, int) {
        // Shadow pixels are a small part of a sprite: eight at a time, a block without any
        // is a plain keyed select; a block with some takes the table one pixel at a time.
        const V8 keyV = Splat(key), shadowV = Splat(aKeyColor);
        int i = 0;
        for (; i + 8 <= n; i += 8) {
          const V8 sv = Load(s + i);
          if (Any(sv == shadowV)) {
            for (int k = i; k < i + 8; ++k) {
              const std::uint16_t v = s[k];
              // The key is tested before the shadow colour; if the two are equal the pixel is
              // skipped and casts no shadow.
              if (v != key) d[k] = v == aKeyColor ? table[d[k]] : v;
            }
            continue;
          }
          const V8 keep = reinterpret_cast<V8>(sv == keyV);
          Store(d + i, (sv & ~keep) | (Load(d + i) & keep));
        }
        for (; i < n; ++i) {
          const std::uint16_t v = s[i];
          if (v != key) d[i] = v == aKeyColor ? table[d[i]] : v;
        }
      });
}

void TA2Image::DrawImageLighten(const TA2Image* aImage, int x, int y, int aPercent) {
  if (!aImage) return;
  if (aImage == this) {
    const TA2Image copy = Copy(*this);
    DrawImageLighten(&copy, x, y, aPercent);
    return;
  }
  // The percentage is the part of the gap to the source that remains: 0 takes the brighter source
  // channel as it is, 100 leaves the destination alone. 50 becomes 32768 in 16-bit fixed point.
  const int a = std::clamp(aPercent, 0, 100) * 65536 / 100;
  const std::uint16_t key = aImage->TransparentColor;
  ForRows(*this, *aImage, x, y,
          [a, key](std::uint16_t* __restrict d, const std::uint16_t* __restrict s, int n, int) {
            for (int i = 0; i < n; ++i) {
              const std::uint16_t v = s[i];
              if (v == key || v == ShadowKeyColor) continue;
              const std::uint16_t w = d[i];
              int out = 0;
              for (int shift = 0; shift <= 10; shift += 5) {
                // With dc = 10, sc = 20 and a = 32768 the channel becomes ((-10 * 32768) >> 16) +
                // 20 = 15. Each channel is decided separately, so one pixel may mix raised and
                // untouched channels.
                const int dc = Ch(w, shift), sc = Ch(v, shift);
                // Moves towards the source and never below the destination (arithmetic shift).
                out |= (dc < sc ? (((dc - sc) * a) >> 16) + sc : dc) << shift;
              }
              d[i] = static_cast<std::uint16_t>(out);
            }
          });
}

// The source only marks which pixels are affected; its colours never reach the destination. Each
// marked pixel is replaced by one from the same destination row, aShift columns away, plus aAdd.
void TA2Image::DrawImageRipple(const TA2Image* aImage, int x, int y, int aShift, std::uint16_t aAdd) {
  if (!aImage) return;
  if (aImage == this) {
    const TA2Image copy = Copy(*this);
    DrawImageRipple(&copy, x, y, aShift, aAdd);
    return;
  }
  const std::uint16_t key = aImage->TransparentColor;
  const int width = width_;
  TClip c;
  if (aImage->Width() <= 0 || !ClipTo(width_, height_, aImage->Width(), aImage->Height(), x, y, c)) return;
  for (int j = 0; j < c.h; ++j) {
    // The pointer is to the start of the whole row, since a sample may lie outside the clipped
    // span; this is why ForRows is not used.
    std::uint16_t* row = Row(c.dy + j);
    const std::uint16_t* s = aImage->Row(c.sy + j) + c.sx;
    for (int i = 0; i < c.w; ++i) {
      const std::uint16_t v = s[i];
      if (v == key || v == ShadowKeyColor) continue;
      // The sample stays inside the row: past an edge it repeats the edge pixel.
      const std::int64_t from =
          std::clamp<std::int64_t>(static_cast<std::int64_t>(c.dx) + i + aShift, 0, width - 1);
      row[c.dx + i] = static_cast<std::uint16_t>(row[from] + aAdd);
    }
  }
}

void TA2Image::DrawImageDither(const TA2Image* aImage, int x, int y, int aLevel, bool aTransparent) {
  if (!aImage) return;
  if (aImage == this) {
    const TA2Image copy = Copy(*this);
    DrawImageDither(&copy, x, y, aLevel, aTransparent);
    return;
  }
  if (aLevel <= 0) {
    DrawImage(aImage, x, y, aTransparent);
    return;
  }
  // The spacing of the drawn pixels, both across and down: one pixel in 4, 16 or 64 is copied, so
  // a higher level gives a sparser picture.
  const int e = aLevel == 1 ? 2 : aLevel == 2 ? 4 : 8;
  TClip c;
  if (aImage->Width() <= 0 || !ClipTo(width_, height_, aImage->Width(), aImage->Height(), x, y, c)) return;
  for (int j = 0; j < c.h; ++j) {
    const int row = c.dy + j;
    if (row % e != 0) continue;
    // Every other drawn row is shifted by half a step. With e = 2 the starts alternate 1, 0; with
    // e = 4 they are 3, 1; with e = 8 they are 4, 0.
    int start = row % (2 * e) == 0 ? e / 2 : 0;
    if (e == 4) ++start;
    std::uint16_t* d = Row(row) + c.dx;
    const std::uint16_t* s = aImage->Row(c.sy + j) + c.sx;
    // Only full steps count: a width of 10 with e = 4 draws two pixels in a row, at 3 and 7 or at
    // 1 and 5.
    const int count = c.w / e;
    for (int k = 0, i = start; k < count && i < c.w; ++k, i += e) d[i] = s[i];
  }
}

void TA2Image::DrawXDib(const TXDib* aDib, int x, int y, bool aDarken) {
  if (!aDib) return;
  if (!aDarken) {
    ForRows(*this, *aDib, x, y,
            [](std::uint16_t* d, const std::uint16_t* s, int n, int) { KeyedCopy(d, s, n, 0); });
    return;
  }
  // When darkening, the source is just a mask: where it is non-zero the destination pixel is
  // looked up in the table, and the source colour is ignored.
  const std::uint16_t* table = ShadowTable().data();
  ForRows(*this, *aDib, x, y,
          [table](std::uint16_t* __restrict d, const std::uint16_t* __restrict s, int n, int) {
            for (int i = 0; i < n; ++i)
              if (s[i] != 0) d[i] = table[d[i]];
          });
}

void TA2Image::DrawXDibBlend(const TXDib* aDib, int x, int y, const TBlendTable& aTable) {
  if (!aDib) return;
  // The table is read at destination channel * 32 + source channel, so it needs 1024 entries;
  // destination 3 and source 5 read entry 101.
  const std::uint16_t* t = aTable.data();
  ForRows(
      *this, *aDib, x, y, [t](std::uint16_t* __restrict d, const std::uint16_t* __restrict s, int n, int) {
        for (int i = 0; i < n; ++i) {
          const std::uint16_t v = s[i], w = d[i];
          // A zero source pixel is normally transparent, but over a destination pixel of
          // ShadowKeyColor it is blended like any other.
          if (v == 0 && w != ShadowKeyColor) continue;
          d[i] = static_cast<std::uint16_t>((t[Ch(w, 10) * 32 + Ch(v, 10)] << 10) |
                                            (t[Ch(w, 5) * 32 + Ch(v, 5)] << 5) | t[Ch(w, 0) * 32 + Ch(v, 0)]);
        }
      });
}

// Fills aDest with the part of this picture that starts at (x, y). Pixels of aDest that fall
// outside this picture keep their old contents.
void TA2Image::GetImage(TA2Image& aDest, int x, int y) const {
  if (&aDest == this) {
    Copy(*this).GetImage(aDest, x, y);
    return;
  }
  TClip c;
  // Reading from (x, y) equals placing this picture at (-x, -y): with x = 40, destination column 0
  // gets source column 40. The negation is done in 64 bits so the lowest int survives it.
  if (width_ <= 0 || !ClipTo(aDest.Width(), aDest.Height(), width_, height_, -static_cast<std::int64_t>(x),
                             -static_cast<std::int64_t>(y), c))
    return;
  for (int j = 0; j < c.h; ++j)
    std::memcpy(aDest.Row(c.dy + j) + c.dx, Row(c.sy + j) + c.sx,
                static_cast<std::size_t>(c.w) * sizeof(std::uint16_t));
}

}  // namespace client
