/*
 * Checks that the effect loader turns the bytes of each file version into the same in-memory form,
 * and that a bad file leaves nothing behind. Encode builds the file from an Efd, a test may then
 * cut or overwrite bytes at known offsets, and LoadFromBytes parses the result. Versions 1 and 2
 * keep their 38-byte records as they are, while the 47-byte records of version 0 are rearranged
 * into that layout.
 */
#include <gtest/gtest.h>

#include "client/actors/uEffectData.h"
#include "client/image/A2Img.h"
#include "tests/client/actors/EffectFixtures.h"

namespace {

using namespace effect_test;
using client::EEffectFileError;
using client::MakeRGB555;
using client::TEffectDataClass;
using client::TEffectLayer;

// Two records and a picture in each layer, every one of a different size and depth.
Efd NewerFile(int version) {
  Efd e;
  e.version = version;
  // Dx runs from -7 to 14 and Dy from -1 to -701, so a lost sign or swapped fields would show.
  for (int d = 0; d < 8; ++d) e.dirs[d] = {d * 3 - 7, -d * 100 - 1};
  e.records = {Record(7, {0, -3, 4, 2}, {0, 5, -6, 1}, {0, 7, 8, 4}, {0, -9, 10}),
               Record(250, {-1, 1, 1, 0}, {1, -300, 300, 9}, {-1, 0, 0, 3}, {0, 32767, -32768})};
  e.pictures[0] = {Bitmap(2, 2, {MakeRGB555(1, 2, 3), 0, 0, MakeRGB555(31, 0, 0)})};
  e.pictures[1] = {Row({MakeRGB555(0, 31, 0)}), Row({MakeRGB555(8, 8, 8), MakeRGB555(16, 0, 1)}, 24)};
  // Stored top row first through a negative height, unlike the other pictures.
  e.pictures[2] = {Bitmap(3, 1, {1, 2, 3}, 16, false)};
  e.pictures[3] = {Row({MakeRGB555(4, 5, 6)}, 24)};
  return e;
}

TEST(EffectFile, NewerVersionsReadEveryField) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    const Efd e = NewerFile(version);
    const Bytes file = Encode(e);
    // A version 2 header is 6 + 9 + 1 + 4 + 32 + 6 = 58 bytes; version 1 lacks the last 6. A
    // picture is 54 header bytes plus its rows, such as 54 + 2 * 2 * 2 = 62 for the first.
    EXPECT_EQ(file.size(), (version == 2 ? 58u : 52u) + 2 * 38 + 62 + 56 + 60 + 60 + 57);
    TEffectDataClass d;
    d.Name = "_4.eft";
    d.LoadFromBytes(file);
    EXPECT_EQ(d.Version, version);
    EXPECT_EQ(d.Name, "_4.eft");
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(d.DirOffsets[i].Dx, e.dirs[i].first);
      EXPECT_EQ(d.DirOffsets[i].Dy, e.dirs[i].second);
    }
    ASSERT_EQ(d.Frames.size(), 2u);
    // The comparison covers the fill bytes too, so the record must be kept whole.
    EXPECT_EQ(d.Frames[0].Raw, e.records[0]);
    EXPECT_EQ(d.Frames[1].Raw, e.records[1]);
    EXPECT_EQ(d.Frames[0].Time(), 7);
    EXPECT_EQ(d.Frames[1].Time(), 250);
    const auto a = d.Frames[0].Layer(TEffectLayer::A);
    EXPECT_EQ(a.Index, 0);
    EXPECT_EQ(a.X, -3);
    EXPECT_EQ(a.Y, 4);
    EXPECT_EQ(a.Mode, 2);
    const auto b = d.Frames[1].Layer(TEffectLayer::B);
    EXPECT_EQ(b.Index, 1);
    EXPECT_EQ(b.X, -300);
    EXPECT_EQ(b.Y, 300);
    EXPECT_EQ(b.Mode, 9);
    EXPECT_EQ(d.Frames[0].Layer(TEffectLayer::C).Mode, 4);
    const auto dd = d.Frames[1].Layer(TEffectLayer::D);
    EXPECT_EQ(dd.X, 32767);
    EXPECT_EQ(dd.Y, -32768);
    // Record writes no mode for D and leaves 0xEE after its offsets; the reader must report 0 and
    // not that byte.
    EXPECT_EQ(dd.Mode, 0);

    ASSERT_EQ(d.LayerA().size(), 1u);
    ASSERT_EQ(d.LayerB().size(), 2u);
    ASSERT_EQ(d.LayerC().size(), 1u);
    ASSERT_EQ(d.LayerD().size(), 1u);
    EXPECT_EQ(d.LayerA()[0].Pixel(0, 0), MakeRGB555(1, 2, 3));
    // The bitmap is stored bottom row first, so this fails if the rows are not turned over.
    EXPECT_EQ(d.LayerA()[0].Pixel(1, 1), MakeRGB555(31, 0, 0));
    EXPECT_EQ(d.LayerB()[1].Width(), 2);
    // A 24-bit channel comes back exactly: 16 is widened to 132, and 132 / 8 is 16 again.
    EXPECT_EQ(d.LayerB()[1].Pixel(1, 0), MakeRGB555(16, 0, 1));
    EXPECT_EQ(d.LayerC()[0].Pixel(2, 0), 3);
    EXPECT_EQ(d.LayerD()[0].Pixel(0, 0), MakeRGB555(4, 5, 6));
  }
}

TEST(EffectFile, OlderRecordsAreConvertedByteForByte) {
  Bytes rec(47);
  // The values run from 3 to 233 without repeats, so a byte taken from the wrong place in the
  // record shows up.
  for (int i = 0; i < 47; ++i) rec[i] = static_cast<std::uint8_t>(i * 5 + 3);
  Efd e;
  e.version = 0;
  e.records0 = {rec};
  for (int d = 0; d < 8; ++d) e.dirs[d] = {d == 0 ? 70000 : d, d == 1 ? -70001 : -d};
  e.pictures[0] = {Row({5})};
  e.pictures[1] = {Row({6, 7}), Row({8}, 24)};
  TEffectDataClass d;
  d.LoadFromBytes(Encode(e));
  EXPECT_EQ(d.Version, 0);
  ASSERT_EQ(d.Frames.size(), 1u);
  // In the 38-byte layout byte 1 is the time, here rec[35] = 178, and the layers start at 2, 11,
  // 20 and 29. Version 0 has no C or D, so both get index -1 (0xFF, 0xFF).
  const std::array<std::uint8_t, 38> expected = {
      rec[0], rec[35], rec[39], rec[40], rec[1], rec[2], rec[5],  rec[6], 1,    1, rec[33], rec[43], rec[44],
      rec[9], rec[10], rec[13], rec[14], 1,      1,      rec[34], 0xFF,   0xFF, 0, 0,       0,       0,
      1,      1,       3,       0xFF,    0xFF,   0,      0,       0,      0,    1, 1,       11};
  EXPECT_EQ(d.Frames[0].Raw, expected);
  EXPECT_EQ(d.Frames[0].Layer(TEffectLayer::C).Index, -1);
  EXPECT_EQ(d.Frames[0].Layer(TEffectLayer::D).Index, -1);
  // 32-bit offsets are kept as their low 16 bits.
  EXPECT_EQ(d.DirOffsets[0].Dx, 70000 - 65536);
  EXPECT_EQ(d.DirOffsets[1].Dy, -70001 + 65536);
  EXPECT_EQ(d.DirOffsets[7].Dx, 7);
  EXPECT_EQ(d.DirOffsets[7].Dy, -7);
  ASSERT_EQ(d.LayerA().size(), 1u);
  ASSERT_EQ(d.LayerB().size(), 2u);
  EXPECT_TRUE(d.LayerC().empty());
  EXPECT_TRUE(d.LayerD().empty());
  EXPECT_EQ(d.LayerB()[0].Pixel(1, 0), 7);
  EXPECT_EQ(d.LayerB()[1].Pixel(0, 0), 8);
}

TEST(EffectFile, MagicIsAZeroPaddedText) {
  // Encode stores the magic in six bytes, so bytes 4 and 5 are zero here.
  Bytes file = Encode(NewerFile(1));
  file[5] = 'x';  // after the terminating zero: still "EFD1"
  TEffectDataClass d;
  d.LoadFromBytes(file);
  EXPECT_EQ(d.Version, 1);
  file[4] = 'x';  // "EFD1x" is not a known magic
  EXPECT_THROW(d.LoadFromBytes(file), EEffectFileError);
}

Bytes Truncated(Bytes b, std::size_t n) {
  // n must not exceed the size, or resize would pad with zeros instead of cutting.
  b.resize(n);
  return b;
}

TEST(EffectFile, DamagedFilesRaiseAndLeaveTheDataEmpty) {
  Efd many;
  many.version = 0;
  many.records0.assign(256, Bytes(47, 0));
  Efd most = many;
  // 255 is the largest count let through, so this file, once cut short, must fail with a message
  // other than tooMany.
  most.records0.assign(255, Bytes(47, 0));
  Efd negative;
  negative.version = 0;
  Bytes negativeFile = Encode(negative);
  // Bytes 10 to 13 hold the number of A pictures, after the 6-byte magic and the 4-byte record
  // count; all ones reads as -1.
  negativeFile[10] = 0xFF, negativeFile[11] = 0xFF, negativeFile[12] = 0xFF, negativeFile[13] = 0xFF;
  Efd notBitmap = NewerFile(2);
  notBitmap.pictures[3][0][0] = 'X';
  Efd depth32 = NewerFile(2);
  // Byte 28 of a bitmap file is the low byte of its bits per pixel.
  depth32.pictures[2][0][28] = 32;
  const Bytes good = Encode(NewerFile(2));
  const std::string tooMany = client::kEffectTooManyFrames;
  // The cuts fall inside the 58-byte header, ten bytes into the second record, one byte before the
  // end of the last picture, and five bytes before the end of the version 0 records, whose header
  // takes 115 bytes.
  struct Case {
    const char* name;
    Bytes file;
    std::string message;  // empty: any text
  } cases[] = {
      {"empty", {}, ""},
      {"unknown magic", Bytes{'E', 'F', 'D', '3', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
      {"short header", Truncated(good, 30), ""},
      {"short records", Truncated(good, 58 + 38 + 10), ""},
      {"short picture", Truncated(good, good.size() - 1), ""},
      {"picture not a bitmap", Encode(notBitmap), ""},
      {"picture of another depth", Encode(depth32), ""},
      {"256 older records", Encode(many), tooMany},
      {"255 older records, cut short", Truncated(Encode(most), 115 + 255 * 47 - 5), ""},
      {"negative picture count", negativeFile, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TEffectDataClass d;
    // A good load comes first, so that anything the failed one leaves in place is seen.
    d.LoadFromBytes(good);
    try {
      d.LoadFromBytes(c.file);
      ADD_FAILURE() << "no error";
    } catch (const EEffectFileError& e) {
      if (c.message.empty()) {
        EXPECT_NE(std::string(e.what()), tooMany);
      } else {
        EXPECT_EQ(e.what(), c.message);
      }
    }
    EXPECT_EQ(d.Version, -1);
    EXPECT_TRUE(d.Frames.empty());
    for (const auto& l : d.Layers) EXPECT_TRUE(l.empty());
    // The good file has 1 * 3 - 7 = -4 here, so 0 shows that the offsets were reset.
    EXPECT_EQ(d.DirOffsets[1].Dx, 0);
  }
}

TEST(EffectFile, TrailingBytesAreIgnored) {
  Bytes file = Encode(NewerFile(2));
  file.insert(file.end(), {1, 2, 3});
  TEffectDataClass d;
  d.LoadFromBytes(file);
  EXPECT_EQ(d.Frames.size(), 2u);
  EXPECT_EQ(d.LayerD().size(), 1u);
}

}  // namespace
