/*
 * Checks PNG encoding and decoding, in memory and through files. Pictures from the encoders go
 * back through DecodeRgba, which gives four bytes per pixel in the order red, green, blue, alpha.
 * Other colour types and unusable dimensions are assembled chunk by chunk with HandMadePng. Bad
 * data and impossible sizes must end in PngError, not in a picture.
 */
#include "platform/Png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>

namespace {

using namespace plat::Png;
using Bytes = std::vector<std::uint8_t>;

// PNG integers are big-endian: 0x01020304 goes out as 01 02 03 04.
void PutBe32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers type and data but not the length, so
// those two are joined in one buffer first.
void PutChunk(Bytes& out, const char type[5], const Bytes& data) {
  PutBe32(out, static_cast<std::uint32_t>(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBe32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// A PNG assembled by hand, for colour types our writer never produces.
Bytes HandMadePng(std::uint32_t w, std::uint32_t h, std::uint8_t colourType, const Bytes& rawRows,
                  const Bytes& palette = {}, const Bytes& trns = {}) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes ihdr;
  PutBe32(ihdr, w);
  PutBe32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, colourType, 0, 0, 0});
  PutChunk(png, "IHDR", ihdr);
  // PNG wants the palette before its transparency list and both before the image data, so the
  // order of these calls matters.
  if (!palette.empty()) PutChunk(png, "PLTE", palette);
  if (!trns.empty()) PutChunk(png, "tRNS", trns);
  // compressBound gives a worst-case size and compress lowers it to what it used. Without the
  // resize below, leftover zero bytes would end up in the IDAT chunk.
  uLongf size = compressBound(static_cast<uLong>(rawRows.size()));
  Bytes z(size);
  EXPECT_EQ(compress(z.data(), &size, rawRows.data(), static_cast<uLong>(rawRows.size())), Z_OK);
  z.resize(size);
  PutChunk(png, "IDAT", z);
  PutChunk(png, "IEND", {});
  return png;
}

TEST(PngRgb555, ChannelsWidenToFullRangeAndPitchPaddingIsSkipped) {
  // Two rows of three pixels, pitch 4 words; the fourth word of each row is padding.
  const std::uint16_t pixels[] = {0x7FFF, 0x7C00, 0x03E0, 0xDEAD,  //
                                  0x001F, 0x0421, 0x0000, 0xBEEF};
  // Were the pitch ignored, 0xDEAD would turn up as the first pixel of the second row.
  const RgbaImage img = DecodeRgba(EncodeRgb555(pixels, 3, 2, 4));
  ASSERT_EQ(img.width, 3);
  ASSERT_EQ(img.height, 2);
  // Five bits widen to eight so that 31 becomes 255 and 1 becomes 8: 0x0421 holds 1 in each
  // channel and gives 8, 8, 8.
  const Bytes want = {255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255,  //
                      0,   0,   255, 255, 8,   8, 8, 255, 0, 0,   0, 255};
  EXPECT_EQ(img.pixels, want);
  // The top bit of a pixel is not colour.
  const std::uint16_t high[] = {0x8000 | 0x001F};
  EXPECT_EQ(DecodeRgba(EncodeRgb555(high, 1, 1, 1)).pixels, (Bytes{0, 0, 255, 255}));
}

TEST(PngRgb, PackedRowsRoundTripWithOpaqueAlpha) {
  // Three pixels per row: a size that leaves no row on a four-byte boundary.
  const Bytes rgb = {1, 2, 3, 250, 251, 252, 0, 128, 255,  //
                     9, 8, 7, 6,   5,   4,   3, 2,   1};
  const RgbaImage img = DecodeRgba(EncodeRgb(rgb, 3, 2));
  ASSERT_EQ(img.width, 3);
  ASSERT_EQ(img.height, 2);
  Bytes want;
  for (std::size_t i = 0; i < rgb.size(); i += 3)
    want.insert(want.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  EXPECT_EQ(img.pixels, want);
  // 3 x 2 pixels need 18 bytes, so 17 is one short.
  EXPECT_THROW(EncodeRgb(Bytes(17), 3, 2), PngError);
  EXPECT_THROW(EncodeRgb({}, 0, 0), PngError);
}

TEST(PngRgba, RoundTripsExactlyThroughMemoryAndFiles) {
  RgbaImage img;
  img.width = 17;
  img.height = 5;
  // The step of 37 is odd, so the 340 bytes run through all 256 values, and alpha varies too.
  for (int i = 0; i < img.width * img.height * 4; ++i)
    img.pixels.push_back(static_cast<std::uint8_t>(i * 37 + 11));
  EXPECT_EQ(DecodeRgba(EncodeRgba(img)).pixels, img.pixels);

  const char* out = std::getenv("EON_TEST_OUTPUT");
  const auto dir = std::filesystem::path(out ? out : std::filesystem::temp_directory_path().string());
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "roundtrip.png").string();
  WriteRgba(path, img);
  const RgbaImage back = ReadRgba(path);
  EXPECT_EQ(back.width, img.width);
  EXPECT_EQ(back.height, img.height);
  EXPECT_EQ(back.pixels, img.pixels);

  const std::uint16_t frame[] = {0x7C00, 0x001F};
  // Same path as before: the 17 x 5 picture must be fully replaced by this one of 2 x 1.
  WriteRgb555(path, frame, 2, 1, 2);
  EXPECT_EQ(ReadRgba(path).pixels, (Bytes{255, 0, 0, 255, 0, 0, 255, 255}));
  EXPECT_THROW(ReadRgba((dir / "missing.png").string()), PngError);
  EXPECT_THROW(WriteRgba((dir / "no-such-dir" / "x.png").string(), img), PngError);
}

TEST(PngRead, OtherColourTypesBecomeRgba) {
  // Each row starts with filter byte 0.
  const Bytes grey = HandMadePng(2, 1, 0, {0, 0, 200});
  EXPECT_EQ(DecodeRgba(grey).pixels, (Bytes{0, 0, 0, 255, 200, 200, 200, 255}));
  // The row holds the palette indexes 2, 0, 1. The transparency list covers entries 0 and 1 with
  // alpha 0 and 128; entry 2 lies beyond it and stays opaque.
  const Bytes palette = HandMadePng(3, 1, 3, {0, 2, 0, 1}, {10, 20, 30, 40, 50, 60, 70, 80, 90}, {0, 128});
  EXPECT_EQ(DecodeRgba(palette).pixels, (Bytes{70, 80, 90, 255, 10, 20, 30, 0, 40, 50, 60, 128}));
}

TEST(PngRead, BadFilesAreRefusedWithAReason) {
  RgbaImage img{4, 4, Bytes(64, 0x55)};
  const Bytes good = EncodeRgba(img);
  Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  Bytes corrupt = good;
  // The closing IEND chunk takes 12 bytes and the checksum before it 4, so 20 from the end still
  // falls in the data.
  corrupt[good.size() - 20] ^= 0xFF;  // inside the image data: its checksum no longer matches
  Bytes badSignature = good;
  badSignature[1] = 'Q';
  // The 20001 bytes of the wide picture are one complete row, a filter byte and 20000 samples, so
  // its width is what gets it refused.
  struct Case {
    const char* name;
    Bytes data;
  } cases[] = {
      {"empty", {}},
      {"signature only", Bytes(good.begin(), good.begin() + 8)},
      {"bad signature", badSignature},
      {"truncated", truncated},
      {"corrupt data", corrupt},
      {"too wide", HandMadePng(20000, 1, 0, Bytes(20001, 0))},
      {"too many pixels", HandMadePng(8000, 8000, 0, {0})},
      {"zero width", HandMadePng(0, 1, 0, {0})},
  };
  for (const auto& c : cases) {
    try {
      DecodeRgba(c.data);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const PngError& e) {
      // A reason of 8 characters or fewer counts as none. An exception of another type is not
      // caught here and fails the test.
      EXPECT_GT(std::string(e.what()).size(), 8u) << c.name;
    }
  }
}

TEST(PngWrite, RefusesImpossiblePictures) {
  const std::uint16_t px[4] = {};
  EXPECT_THROW(EncodeRgb555(px, 0, 1, 1), PngError);
  EXPECT_THROW(EncodeRgb555(px, 2, 1, 1), PngError);  // pitch below width
  EXPECT_THROW(EncodeRgb555(nullptr, 1, 1, 1), PngError);
  // 2 x 2 pixels need 16 bytes, so 15 is one short.
  EXPECT_THROW(EncodeRgba(RgbaImage{2, 2, Bytes(15)}), PngError);
  EXPECT_THROW(EncodeRgba(RgbaImage{}), PngError);
}

}  // namespace
