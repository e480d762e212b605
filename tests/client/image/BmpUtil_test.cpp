// 8-bit bitmap loading (padded rows, both row orders, every error message) and TXDib streams.
#include "client/image/BmpUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/image/A2Img.h"
#include "client/image/LoginBitmapPack.h"
#include "eon/Deploy.h"
#include "platform/ByteIo.h"

using namespace client;

namespace {

// The fields may contradict one another: Build writes them as they stand, so a test can describe a
// damaged file by changing a single field.
struct Bmp {
  int w = 3;
  std::int32_t h = 2;  // positive: bottom-up
  int bits = 8;
  std::uint32_t compression = 0;
  // With 0 the header keeps 0 while Build still writes 256 entries.
  std::uint32_t used = 0;  // colour table entries (0: 256)
  std::uint32_t imageSize = 0;
  bool padded = true;              // rows to 4 bytes (the 8-bit loader), else tight (TXDib)
  // Build adds no padding, so a test for the 8-bit loader has to put the pad bytes in itself:
  // width 3 needs 4 bytes per row.
  std::vector<std::uint8_t> rows;  // pixel bytes exactly as stored
  const char* magic = "BM";
};

// Palette entry i is blue = 2i, green = i, red = 255 - i.
std::vector<std::uint8_t> Build(const Bmp& b) {
  // Other depths carry no colour table, so their pixels start at 14 + 40 = 54. An 8-bit file with
  // used = 2 starts them at 54 + 8 = 62, one with the full table at 54 + 1024 = 1078.
  const std::uint32_t entries = b.bits == 8 ? (b.used ? b.used : 256) : 0;
  const std::uint32_t offset = 14 + 40 + entries * 4;
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.Bytes(b.magic, 2);
  w.U32(offset + static_cast<std::uint32_t>(b.rows.size()));
  w.U32(0);
  w.U32(offset);
  w.U32(40), w.I32(b.w), w.I32(b.h), w.U16(1), w.U16(static_cast<std::uint16_t>(b.bits));
  w.U32(b.compression), w.U32(b.imageSize), w.I32(2835), w.I32(2835), w.U32(b.used), w.U32(0);
  // Entries are stored as blue, green, red and a zero byte. The blue value wraps beyond i = 127: i
  // = 200 gives 400 - 256 = 144.
  for (std::uint32_t i = 0; i < entries; ++i)
    w.U8(static_cast<std::uint8_t>(2 * i)), w.U8(static_cast<std::uint8_t>(i)),
        w.U8(static_cast<std::uint8_t>(255 - i)), w.U8(0);
  w.Bytes(b.rows.data(), b.rows.size());
  return out;
}

// A folder of this test run (EON_TEST_OUTPUT when set).
std::filesystem::path Scratch(const char* name) {
  // The folder is created when missing, but files already in it stay.
  const char* out = std::getenv("EON_TEST_OUTPUT");
  auto dir = std::filesystem::path(out ? out : std::filesystem::temp_directory_path().string()) / name;
  std::filesystem::create_directories(dir);
  return dir;
}

// The pixel value expected for palette index i. It repeats the palette formula of Build, with red
// first and the same wrap of blue, so the two must be changed together.
std::uint16_t Entry(int i) { return PaletteToRGB555(255 - i, i, (2 * i) & 0xFF); }

// Returns an empty string when the load succeeds. An exception of another type is not caught here
// and fails the calling test.
std::string ErrorOf(const std::vector<std::uint8_t>& file) {
  try {
    LoadBmp8FromBytes(file);
  } catch (const EImageError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

// The width comes back as 4 because the padded row length becomes the picture width; the pad byte
// turns into a pixel of palette index 0.
TEST(Bmp8Test, BottomUpRowsArePaddedAndFlipped) {
  Bmp b;
  b.rows = {4, 5, 6, 0, 1, 2, 3, 0};  // bottom row first
  const TBmp8Picture pic = LoadBmp8FromBytes(Build(b));
  EXPECT_EQ(pic.Width, 4);
  EXPECT_EQ(pic.Height, 2);
  EXPECT_EQ(pic.Bits, (std::vector<std::uint16_t>{Entry(1), Entry(2), Entry(3), Entry(0),  //
                                                  Entry(4), Entry(5), Entry(6), Entry(0)}));
  // In five bits 252 / 8 is 31, but 3 / 8 and 6 / 8 would both give 0.
  EXPECT_EQ(Entry(3), MakeRGB555(31, 1, 1));  // (252, 3, 6): the small channels lift to 1
}

// A negative height means the first stored row is the top one, so nothing is flipped. Width 5 is
// padded to 8, which puts the start of the second row at Bits[8].
TEST(Bmp8Test, TopDownAndShortColourTable) {
  Bmp b;
  b.h = -2;
  b.used = 2;
  b.w = 5;
  b.rows = {0, 1, 1, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0};
  const TBmp8Picture pic = LoadBmp8FromBytes(Build(b));
  EXPECT_EQ(pic.Width, 8);
  ASSERT_EQ(pic.Height, 2);
  EXPECT_EQ(pic.Bits[0], Entry(0));
  EXPECT_EQ(pic.Bits[1], Entry(1));
  EXPECT_EQ(pic.Bits[8], Entry(1));
  EXPECT_EQ(pic.Bits[11], Entry(0));
}

TEST(Bmp8Test, ErrorMessages) {
  // Starts from a valid 3 x 2 picture and applies one change, so the message can be traced to that
  // change.
  auto with = [](auto change) {
    Bmp b;
    b.rows = {4, 5, 6, 0, 1, 2, 3, 0};
    change(b);
    return Build(b);
  };
  struct Case {
    std::string name;
    std::vector<std::uint8_t> file;
    std::string message;
  } cases[] = {
      {"not BM", with([](Bmp& b) { b.magic = "MB"; }), "Not a valid bitmap file"},
      {"empty", {}, "Not a valid bitmap file"},
      {"header only", std::vector<std::uint8_t>{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       "Not a valid bitmap file"},
      {"24 bits", with([](Bmp& b) { b.bits = 24; }), "The image must be an 8bpp (256 color) image"},
      {"4 bits", with([](Bmp& b) { b.bits = 4; }), "The image must be an 8bpp (256 color) image"},
      {"RLE", with([](Bmp& b) { b.compression = 1; }), "The image must be uncompressed (RGB encoded)"},
      {"short pixels", with([](Bmp& b) { b.rows.pop_back(); }), "Not a valid bitmap file"},
      {"huge", with([](Bmp& b) { b.w = 1 << 20, b.h = 1 << 20; }),
       "Could not allocate memory for bitmap bits"},
      {"no width", with([](Bmp& b) { b.w = 0; }), "Not a valid bitmap file"},
      {"good", with([](Bmp&) {}), ""},
  };
  // The huge case also lacks nearly all of its 2^40 pixels, yet it expects the memory message and
  // not the one for short pixels, which fixes the order of those two checks.
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.file), c.message) << c.name;
}

TEST(Bmp8Test, LoadFromBmpFileKeepsTheOffsets) {
  Bmp b;
  b.rows = {4, 5, 6, 0, 1, 2, 3, 0};
  const auto dir = Scratch("bmp");
  const std::string path = (dir / "eon_image_test.bmp").string();
  const auto bytes = Build(b);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Size and offsets differ from those of the file, so the checks below show that loading replaces
  // the former and leaves Px and Py alone.
  TA2Image image(16, 16, 5, -6);
  image.LoadFromBmpFile(path);
  EXPECT_EQ(image.Width(), 4);
  EXPECT_EQ(image.Height(), 2);
  EXPECT_EQ(image.Px, 5);
  EXPECT_EQ(image.Py, -6);
  // Row 1 is the lower row, which the file stores first.
  EXPECT_EQ(image.Pixel(0, 1), Entry(4));
  std::filesystem::remove(path);

  const std::string missing = (dir / "eon_no_such.bmp").string();
  try {
    image.LoadFromBmpFile(missing);
    ADD_FAILURE();
  } catch (const EImageError& e) {
    EXPECT_EQ(std::string(e.what()), missing + " File not Found");
  }
  // A pack name never falls back to a file of that name.
  EXPECT_THROW(image.LoadFromBmpFile("BMPS:eon_image_test.bmp"), EStreamError);
}

TEST(Bmp8Test, PackNamesReadThePackEntry) {
  Bmp b;
  b.rows = {4, 5, 6, 0, 1, 2, 3, 0};
  const std::vector<TPackSource> entries = {{"login.bmp", Build(b)}};
  const std::uint8_t nonce[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // LoadFromBmpFile takes no key, so the pack has to be sealed with the key of the build.
  const auto pack = EncodePackFile(entries, deploy::PackKey, nonce);
  const auto dir = Scratch("pack");
  std::ofstream(dir / "bmps.dat", std::ios::binary).write(reinterpret_cast<const char*>(pack.data()), pack.size());
  // The current folder belongs to the whole process, so it is put back before the scratch folder
  // is deleted and other tests run.
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);  // the pack is read from the current folder
  TA2Image image;
  EXPECT_NO_THROW(image.LoadFromBmpFile("Bmps:LOGIN.bmp"));
  EXPECT_EQ(image.Width(), 4);
  EXPECT_EQ(image.Pixel(0, 0), Entry(1));
  EXPECT_THROW(image.LoadFromBmpFile("bmps:other.bmp"), EStreamError);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
}

TEST(XDibTest, DepthsAndRowOrder) {
  Bmp eight;
  eight.padded = false;
  // TXDib streams have no pad bytes: 3 pixels take 3 bytes, and the width stays 3.
  eight.rows = {4, 5, 6, 1, 2, 3};  // tight rows, bottom first
  Bmp sixteen;
  sixteen.bits = 16;
  sixteen.w = 2;
  sixteen.h = -1;
  // Pixels are little-endian words: 0x34, 0x12 reads as 0x1234.
  sixteen.rows = {0x34, 0x12, 0x1F, 0x00};
  Bmp twentyFour;
  twentyFour.bits = 24;
  twentyFour.w = 1;
  twentyFour.h = 2;
  // Bytes run blue, green, red, bottom row first. 07 10 FF gives red 31, green 2, blue 0 in the
  // lower row; F8 00 08 gives red 1, green 0, blue 31 in the upper one.
  twentyFour.rows = {0x07, 0x10, 0xFF, 0xF8, 0x00, 0x08};
  struct Case {
    std::string name;
    Bmp bmp;
    int w, h;
    std::vector<std::uint16_t> want;
  } cases[] = {
      {"8 bits", eight, 3, 2, {Entry(1), Entry(2), Entry(3), Entry(4), Entry(5), Entry(6)}},
      {"16 bits", sixteen, 2, 1, {0x1234, 0x001F}},
      {"24 bits", twentyFour, 1, 2, {MakeRGB555(1, 0, 31), MakeRGB555(31, 2, 0)}},  // no lifting
  };
  for (const auto& c : cases) {
    const auto bytes = Build(c.bmp);
    plat::ByteReader r(bytes);
    TXDib dib;
    ASSERT_TRUE(dib.LoadFromStream(r)) << c.name;
    EXPECT_EQ(dib.Width(), c.w) << c.name;
    EXPECT_EQ(dib.Height(), c.h) << c.name;
    EXPECT_EQ(std::vector<std::uint16_t>(dib.Bits(), dib.Bits() + c.w * c.h), c.want) << c.name;
    // The load must consume exactly one picture, or the next one in the same stream would start at
    // the wrong byte.
    EXPECT_TRUE(r.AtEnd()) << c.name;
  }
}

TEST(XDibTest, PicturesFollowEachOtherInOneStream) {
  Bmp a;
  a.bits = 16;
  a.w = 1;
  a.h = 1;
  a.rows = {1, 0};
  Bmp b = a;
  b.rows = {2, 0};
  auto bytes = Build(a);
  const auto second = Build(b);
  bytes.insert(bytes.end(), second.begin(), second.end());
  plat::ByteReader r(bytes);
  TXDib dib;
  ASSERT_TRUE(dib.LoadFromStream(r));
  EXPECT_EQ(dib.Pixel(0, 0), 1);
  ASSERT_TRUE(dib.LoadFromStream(r));
  EXPECT_EQ(dib.Pixel(0, 0), 2);
  // At the end of the stream the load reports false and also drops the picture held from the call
  // before.
  EXPECT_FALSE(dib.LoadFromStream(r));
  EXPECT_EQ(dib.Width(), 0);
}

// The starting picture needs 2 * 2 * 2 = 8 pixel bytes. The cases leave 5 of them or declare a
// size of 4, among others; failure is a false result here, not an exception as in the 8-bit
// loader.
TEST(XDibTest, UnreadablePicturesStayEmpty) {
  auto with = [](auto change) {
    Bmp b;
    b.bits = 16;
    b.w = 2;
    b.h = 2;
    b.rows = {1, 0, 2, 0, 3, 0, 4, 0};
    change(b);
    return Build(b);
  };
  struct Case {
    std::string name;
    std::vector<std::uint8_t> file;
  } cases[] = {
      {"not BM", with([](Bmp& b) { b.magic = "XX"; })},
      {"32 bits", with([](Bmp& b) { b.bits = 32; })},
      {"short data", with([](Bmp& b) { b.rows.resize(5); })},
      {"size too small", with([](Bmp& b) { b.imageSize = 4; })},
      {"zero width", with([](Bmp& b) { b.w = 0; })},
      {"huge", with([](Bmp& b) { b.w = 1 << 20, b.h = 1 << 20, b.imageSize = 8; })},
  };
  for (const auto& c : cases) {
    plat::ByteReader r(c.file);
    TXDib dib;
    // Gives the object a picture beforehand, so a size of 0 afterwards proves that the failed load
    // cleared it.
    dib.SetPixels(1, 1, {5});
    EXPECT_FALSE(dib.LoadFromStream(r)) << c.name;
    EXPECT_EQ(dib.Width(), 0) << c.name;
    EXPECT_EQ(dib.Height(), 0) << c.name;
  }
}
