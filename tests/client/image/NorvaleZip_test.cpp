/*
 * Tests three layers that build on one another: the Lzrw1kh block compressor, the NZF0 container
 * that cuts data into chunks and compresses them one by one, and the CIB capture file that holds a
 * picture and its text lines. Generated data with fixed seeds goes through compression and back,
 * while short blocks written by hand pin the exact bytes. Damaged input is checked at each layer:
 * the block decoder returns false, and the container and the capture reader throw ENzfError.
 */
#include "client/image/NorvaleZip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/ByteIo.h"

namespace client {
namespace {

// The standard fixes the output of mt19937 for a given seed, so the data is the same on each run
// and platform.
std::vector<std::uint8_t> RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(rng());
  return v;
}

// Text-like data: words drawn from a small vocabulary, so there are matches at many offsets.
std::vector<std::uint8_t> TextLike(std::size_t n, unsigned seed) {
  static const char* words[] = {"dragon ", "sword ", "the ", "of ", "Eonmark ", "guild ", "\r\n", "fire "};
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> v;
  // The last word is cut where needed, so the result has exactly n bytes.
  while (v.size() < n) {
    // The 8 must equal the number of words above.
    const char* w = words[rng() % 8];
    while (*w && v.size() < n) v.push_back(static_cast<std::uint8_t>(*w++));
  }
  return v;
}

// The size of the input is passed as the output limit, so a decoder that writes one byte too many
// fails here. The packed size is reported when the caller passes a pointer for it.
std::vector<std::uint8_t> RoundTrip(const std::vector<std::uint8_t>& in, std::size_t* packed = nullptr) {
  Lzrw1khHashTable hash;
  const auto comp = Lzrw1khCompress(in, hash);
  if (packed) *packed = comp.size();
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(Lzrw1khDecompress(comp, in.size(), out));
  return out;
}

TEST(Lzrw1kh, RoundTripsAllShapesOfData) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> data;
    bool compressible;
  };
  std::vector<std::uint8_t> runs;
  for (int i = 0; i < 40; ++i)
    runs.insert(runs.end(), static_cast<std::size_t>(i * 97 % 4200), std::uint8_t(i));
  // The runs are 0, 97, 194 and so on up to 3783 bytes, 75660 in all. This cuts them to 30000,
  // inside the run of 25s: the runs before it add up to 29100.
  runs.resize(30000, 7);
  std::vector<std::uint8_t> longRun(30000, 0xAB);  // longer than one run item (4095) can carry
  const Case cases[] = {
      {"empty", {}, false},
      {"one byte", {42}, false},
      {"three bytes", {1, 2, 3}, false},
      {"text", TextLike(30000, 1), true},
      {"short text", TextLike(100, 2), false},
      {"runs of every length", runs, true},
      {"one long run", longRun, true},
      {"noise", RandomBytes(30000, 3), false},
      {"noise then run",
       [] {
         auto v = RandomBytes(200, 4);
         v.insert(v.end(), 17, 0);
         return v;
       }(),
       false},
  };
  for (const Case& c : cases) {
    std::size_t packed = 0;
    EXPECT_EQ(RoundTrip(c.data, &packed), c.data) << c.name;
    // The flag promises a result below half the size. False makes no claim about the ratio, so
    // such a case may still shrink.
    if (c.compressible) {
      EXPECT_LT(packed, c.data.size() / 2) << c.name;
    }
  }
}

TEST(Lzrw1kh, IncompressibleDataIsStoredBehindFlag128) {
  const auto noise = RandomBytes(1000, 9);
  Lzrw1khHashTable hash;
  const auto comp = Lzrw1khCompress(noise, hash);
  // Data that does not shrink costs one byte more than its own size: the flag, then an unchanged
  // copy.
  ASSERT_EQ(comp.size(), noise.size() + 1);
  EXPECT_EQ(comp[0], 128);
  EXPECT_TRUE(std::equal(noise.begin(), noise.end(), comp.begin() + 1));
  const auto text = Lzrw1khCompress(TextLike(1000, 9), hash);
  // 64 marks a compressed block. The same hash table object served the noise before, so a table
  // can be used for several blocks.
  EXPECT_EQ(text[0], 64);
}

TEST(Lzrw1kh, WritesThePublishedLayout) {
  // Three literals, then a copy of 6 bytes from 3 back: command word 0001 then zero bits,
  // the copy as (offset << 4) + (length - 3), big-endian.
  const std::string in = "abcabcabc";
  Lzrw1khHashTable hash;
  const auto out = Lzrw1khCompress(std::vector<std::uint8_t>(in.begin(), in.end()), hash);
  // Command bits are read from the highest down, so 0x10 makes the fourth item the copy. Its value
  // is (3 << 4) + (6 - 3) = 0x33.
  EXPECT_EQ(out, (std::vector<std::uint8_t>{64, 0x10, 0x00, 'a', 'b', 'c', 0x00, 0x33}));
  // A run of 20 equal bytes is one run item: 0, then length - 16 in 12 bits, then the byte.
  const auto run = Lzrw1khCompress(std::vector<std::uint8_t>(20, 'z'), hash);
  // An offset of 0 cannot be a copy, so it marks a run. After those 12 zero bits come 12 bits
  // holding 20 - 16 = 4.
  EXPECT_EQ(run, (std::vector<std::uint8_t>{64, 0x80, 0x00, 0x00, 0x00, 0x04, 'z'}));
}

TEST(Lzrw1kh, DecodesHandWrittenItems) {
  // Command 0b0110...: literal 'a', copy 3 from offset 1 ("aaa"), run of 16 'z', then literal 'q'.
  const std::vector<std::uint8_t> block = {64, 0x60, 0x00, 'a', 0x00, 0x10, 0x00, 0x00, 0x00, 'z', 'q'};
  std::vector<std::uint8_t> out;
  // The limit of 100 is a maximum, not the expected size: the output is 1 + 3 + 16 + 1 = 21 bytes.
  // The copy reaches back 1 byte but takes 3, so it reads bytes it has just written and must go
  // forward one at a time. Command bits left over after the last item are ignored.
  ASSERT_TRUE(Lzrw1khDecompress(block, 100, out));
  std::string expect = "aaaa" + std::string(16, 'z') + "q";
  EXPECT_EQ(std::string(out.begin(), out.end()), expect);
}

TEST(Lzrw1kh, RefusesDamagedBlocks) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> block;
    std::size_t maxOut;
  };
  // The copy cases use offset 1 with no output yet and offset 2 after a single byte. The run of 16
  // exceeds a limit of 10. The last block has 16 literals, which use up the first command word,
  // and then a second word with no item behind it.
  const Case cases[] = {
      {"empty", {}, 10},
      {"unknown flag", {65, 0, 0, 'a'}, 10},
      {"no command word", {64, 0}, 10},
      {"copy before any output", {64, 0x80, 0x00, 0x00, 0x10}, 10},
      {"copy reaching back too far", {64, 0x40, 0x00, 'a', 0x00, 0x20}, 10},
      {"truncated copy", {64, 0x80, 0x00, 0x00}, 10},
      {"truncated run", {64, 0x80, 0x00, 0x00, 0x00, 0x00}, 10},
      {"run beyond the limit", {64, 0x80, 0x00, 0x00, 0x00, 0x00, 'x'}, 10},
      {"stored block beyond the limit", {128, 1, 2, 3}, 2},
      {"command word with nothing after it",
       {64, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 0, 0},
       100},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> out;
    EXPECT_FALSE(Lzrw1khDecompress(c.block, c.maxOut, out)) << c.name;
  }
}

TEST(NorvaleZip, SeventyThousandBytesMakeThreeChunks) {
  const auto data = TextLike(70000, 5);
  TNorvaleZip zip;
  zip.Pack(data);
  EXPECT_EQ(zip.ChunkCount, 3);
  EXPECT_EQ(zip.UnpackedSize, 70000);
  EXPECT_EQ(zip.PackedSize, static_cast<std::int32_t>(zip.Packed.size()));

  // Walk the inverted chunks: three lengths that, with their 2-byte fields, add up to PackedSize.
  std::vector<std::uint8_t> plain(zip.Packed);
  // The inversion covers the length fields as well as the chunk bodies, so it has to be undone
  // before a length can be read.
  for (auto& b : plain) b = static_cast<std::uint8_t>(~b);
  plat::ByteReader r(plain);
  const std::size_t expectUnpacked[] = {30000, 30000, 10000};
  for (std::size_t want : expectUnpacked) {
    std::uint16_t len = 0;
    std::span<const std::uint8_t> body;
    ASSERT_TRUE(r.U16(len) && r.View(body, len));
    std::vector<std::uint8_t> out;
    // Chunks are decoded independently of one another, each with the chunk size of 30000 as its
    // limit.
    ASSERT_TRUE(Lzrw1khDecompress(body, 30000, out));
    EXPECT_EQ(out.size(), want);
  }
  EXPECT_TRUE(r.AtEnd());

  std::vector<std::uint8_t> block;
  zip.WriteTo(block);
  // The header takes 20 bytes: 4 of magic and four 32-bit fields.
  ASSERT_EQ(block.size(), 20 + zip.Packed.size());
  EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "NZF0");
  plat::ByteReader h(block);
  // Starts at 1 so that the check for 0 cannot pass without the field having been read.
  std::uint32_t zero = 1, count = 0, unpacked = 0, packed = 0;
  h.Skip(4);
  h.U32(zero), h.U32(count), h.U32(unpacked), h.U32(packed);
  EXPECT_EQ(zero, 0u);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(unpacked, 70000u);
  EXPECT_EQ(packed, zip.Packed.size());
  EXPECT_EQ(TNorvaleZip::Unpack(block, 1 << 20), data);
}

TEST(NorvaleZip, IncompressibleChunksAreOneLongerAndInverted) {
  const auto noise = RandomBytes(30500, 6);
  TNorvaleZip zip;
  zip.Pack(noise);
  ASSERT_EQ(zip.ChunkCount, 2);
  // 30500 bytes split into 30000 and 500. Both are stored, which adds a flag byte to each, and
  // each has a 2-byte length in front: 30505 in total.
  EXPECT_EQ(zip.PackedSize, 2 + 30001 + 2 + 501);
  // First chunk: length 30001 (inverted), flag 128 (inverted), then the inverted bytes.
  EXPECT_EQ(zip.Packed[0], static_cast<std::uint8_t>(~(30001 & 0xFF)));
  // 30001 is 0x7531, low byte first: 0x31 and 0x75 are stored inverted as 0xCE and 0x8A.
  EXPECT_EQ(zip.Packed[1], static_cast<std::uint8_t>(~(30001 >> 8)));
  EXPECT_EQ(zip.Packed[2], static_cast<std::uint8_t>(~128));
  EXPECT_EQ(zip.Packed[3], static_cast<std::uint8_t>(~noise[0]));
}

TEST(NorvaleZip, UnpackRefusesDamagedBlocks) {
  TNorvaleZip zip;
  zip.Pack(TextLike(5000, 7));
  std::vector<std::uint8_t> good;
  zip.WriteTo(good);
  // 5000 is the exact unpacked size, so the limit is inclusive. This also shows that the block is
  // valid before the cases damage it.
  ASSERT_NO_THROW(TNorvaleZip::Unpack(good, 5000));

  // Offsets count from the start of the block: 3 ends the magic, 8 is the low byte of the chunk
  // count, 12 that of the unpacked size, and 22 the first chunk's flag, after the header and a
  // 2-byte length. The value is written as is, so a chunk byte must be passed already inverted.
  auto patched = [&](std::size_t at, std::uint8_t value) {
    auto v = good;
    v[at] = value;
    return v;
  };
  auto cut = good;
  cut.pop_back();
  auto extra = good;
  extra.push_back(0);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> block;
    std::size_t max;
  };
  // The size 5000 is 0x1388, so 0x89 in its low byte claims 5001, one more than the chunk yields.
  const Case cases[] = {
      {"magic", patched(3, '1'), 5000},
      {"chunk count", patched(8, 2), 5000},
      {"unpacked size", patched(12, 0x89), 5000},
      {"cut short", cut, 5000},
      {"extra byte", extra, 5000},
      {"first chunk flag", patched(22, static_cast<std::uint8_t>(~65)), 5000},
      {"over the caller's limit", good, 4999},
  };
  for (const Case& c : cases) EXPECT_THROW(TNorvaleZip::Unpack(c.block, c.max), ENzfError) << c.name;
}

TEST(CIBFile, LinesFollowTheCaptureLayout) {
  const std::vector<std::uint8_t> bmp = {'B', 'M', 1, 2, 3};
  struct Case {
    std::vector<std::string> chat;
    std::vector<std::string> expect;
  };
  const std::string blanks(19, ' ');
  const std::vector<std::string> facts = {
      "", "2026_1_2_ 3:4:5", "Map : start.map", "LocalIP : 10.0.0.7", "ID : Bob", "SERVER : Dawn"};
  auto with = [&](std::vector<std::string> head) {
    head.insert(head.end(), facts.begin(), facts.end());
    return head;
  };
  // Two chat lines or none are followed by three lines of 19 spaces, four chat lines by no such
  // line. The facts come after that, led by an empty line.
  const Case cases[] = {
      {{"a", "b"}, with({"a", "b", blanks, blanks, blanks})},
      {{}, with({blanks, blanks, blanks})},
      {{"1", "2", "3", "4"}, with({"1", "2", "3", "4"})},
  };
  for (const Case& c : cases) {
    TCIBFile cib(bmp, "2026_1_2_ 3:4:5", "Dawn", "start.map", "Bob", &c.chat, "10.0.0.7");
    EXPECT_EQ(cib.Lines, c.expect);
    EXPECT_EQ(cib.Picture, bmp);
  }
  // A null chat pointer is not the same as an empty list: it leaves out the facts too, and no
  // lines remain.
  TCIBFile none(bmp, "t", "s", "m", "c", nullptr, "1.2.3.4");
  EXPECT_TRUE(none.Lines.empty());
}

TEST(CIBFile, EmptyTimeTextUsesTheClock) {
  const std::vector<std::string> chat = {"x"};
  TCIBFile cib({}, "", "s", "m", "c", &chat, "1.2.3.4");
  ASSERT_GE(cib.Lines.size(), 6u);
  // One chat line, three blank ones and the empty line come first, at indexes 0 to 4.
  const std::string& t = cib.Lines[5];
  // year_month_day_ h:m:s without leading zeros
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  ASSERT_EQ(std::sscanf(t.c_str(), "%d_%d_%d_ %d:%d:%d", &y, &mo, &d, &h, &mi, &s), 6) << t;
  char rebuilt[64];
  // Reading with %d accepts leading zeros, so the text is printed again from the numbers; a time
  // such as 03:04:05 would then differ.
  std::snprintf(rebuilt, sizeof rebuilt, "%d_%d_%d_ %d:%d:%d", y, mo, d, h, mi, s);
  EXPECT_EQ(t, rebuilt);
  EXPECT_GE(y, 2024);
}

TEST(CIBFile, SavedFileReadsBack) {
  std::vector<std::uint8_t> bmp(70000);
  // Runs of 300 equal bytes, with values up to 69999 / 300 = 233, so none repeats. The size makes
  // the picture span several chunks.
  for (std::size_t i = 0; i < bmp.size(); ++i) bmp[i] = static_cast<std::uint8_t>(i / 300);
  const std::vector<std::string> chat = {"Bob: hi", "Ann: hello"};
  TCIBFile cib(bmp, "2026_1_2_ 3:4:5", "Dawn", "start.map", "Bob", &chat, "10.0.0.7");

  const auto dir =
      std::filesystem::path(std::getenv("EON_TEST_OUTPUT") ? std::getenv("EON_TEST_OUTPUT")
                                                           : std::filesystem::temp_directory_path().string());
  std::filesystem::create_directories(dir);
  const auto path = (dir / "capture.cib").string();
  cib.SaveToFile(path);
  std::ifstream f(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_EQ(file, cib.Build());
  ASSERT_EQ(std::string(file.begin(), file.begin() + 4), "cib1");

  const TCIBContents back = ReadCIBFile(file);
  EXPECT_EQ(back.Picture, bmp);
  std::string text;
  // The reader returns the lines as one text, with a line break after the last one too.
  for (const auto& l : cib.Lines) text += l + "\r\n";
  EXPECT_EQ(back.Text, text);

  auto damaged = file;
  // Byte 4 is the first one after the magic, so the damage lies in what follows and not in the
  // file type.
  damaged[4] ^= 1;
  EXPECT_THROW(ReadCIBFile(damaged), ENzfError);
  EXPECT_THROW(ReadCIBFile(std::span(file).first(11)), ENzfError);
}

TEST(CIBFile, UnwritableFileRaisesTheSaveMessage) {
  TCIBFile cib({}, "t", "s", "m", "c", nullptr, "1.2.3.4");
  try {
    // The parent folders do not exist, so the file cannot be opened. The message is a fixed text
    // that does not contain the path.
    cib.SaveToFile("/nonexistent-folder/x/y.cib");
    FAIL() << "no error";
  } catch (const ENzfError& e) {
    EXPECT_STREQ(e.what(), "FALSE NZF File [SaveToFile]");
  }
}

}  // namespace
}  // namespace client
