/*
 * Runs the asset tool in-process on small files made by the tests, then checks the results with
 * the client's own readers or by comparing bytes. Image libraries and bitmap packs are written and
 * read back, while a CIB file is made by the client class and unpacked by the tool. Run returns
 * the exit code and leaves the text of the last command in out_ and err_. Each test works in a
 * folder named after itself, which is emptied at the start and left in place afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "client/image/A2Img.h"
#include "client/image/LoginBitmapPack.h"
#include "client/image/NorvaleZip.h"
#include "eon/Deploy.h"
#include "platform/ByteIo.h"
#include "platform/Png.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

namespace fs = std::filesystem;

class AssetsFormats : public ::testing::Test {
 protected:
  // The folder lies under EON_TEST_OUTPUT if that is set, else under the system's temporary
  // folder. Clearing it first keeps files of an earlier run from satisfying a check. Tests sharing
  // a name would share the folder.
  void SetUp() override {
    dir_ = fs::path(std::getenv("EON_TEST_OUTPUT") ? std::getenv("EON_TEST_OUTPUT")
                                                   : fs::temp_directory_path()) /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  std::string P(const std::string& name) const { return (dir_ / name).string(); }
  int Run(std::vector<std::string> args) {
    out_.str({});
    err_.str({});
    return RunTool(args, out_, err_);
  }
  fs::path dir_;
  std::ostringstream out_, err_;
};

// A picture of RGBA pixels given row by row.
void WritePng(const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgba) {
  plat::Png::RgbaImage img;
  img.width = w;
  img.height = h;
  for (std::uint32_t p : rgba) {
    // The highest byte goes first, so 0xFF0000FF becomes FF 00 00 FF, an opaque red.
    for (int s : {24, 16, 8, 0}) img.pixels.push_back(static_cast<std::uint8_t>(p >> s));
  }
  plat::Png::WriteRgba(path, img);
}

// A function that returns a value cannot use ASSERT, so a failed load is recorded and the library
// is still returned. Callers therefore assert Count() before they touch an image.
std::unique_ptr<client::TA2ImageLib> LoadLib(const std::string& path) {
  auto lib = std::make_unique<client::TA2ImageLib>();
  EXPECT_TRUE(lib->LoadFromBytes(ReadFileBytes(path)));
  return lib;
}

// Width() is the padded row length, so the picture 5 pixels wide yields 8 values here.
std::vector<std::uint16_t> PixelsOf(const client::TA2Image& img) {
  return {img.Bits(), img.Bits() + static_cast<std::size_t>(img.Width()) * img.Height()};
}

TEST_F(AssetsFormats, NvzPackInBothDepthsAndUnpackAgain) {
  // transparent, opaque black, shadow blue, red, near-black grey
  WritePng(P("a.png"), 5, 1, {0x00000000, 0x000000FF, 0x0000FFFF, 0xFF0000FF, 0x050505FF});
  // Opaque green above a green with alpha 16, which is low enough to come out as transparent 0.
  WritePng(P("b.png"), 1, 2, {0x00FF00FF, 0x00FF0010});
  // The offsets of a.png come from the .xy file of the same name beside it. b.png has none and
  // must get 0.
  std::ofstream(P("a.xy")) << "-16 -40\n";
  // The value 0 means transparent, so opaque black is stored as 1,1,1 instead. The near-black
  // 5,5,5 would also vanish if it were reduced to 0. Pure blue is 31, pure red 31 << 10, and the
  // last three zeros pad the row from 5 to 8.
  const std::vector<std::uint16_t> expectA = {
      0, client::MakeRGB555(1, 1, 1), 31, 31 << 10, client::MakeRGB555(1, 1, 1), 0, 0, 0};
  for (bool paletted : {false, true}) {
    std::vector<std::string> args = {"nvz", "pack", P("out.nvz"), P("a.png"), P("b.png")};
    // Position 3 is just after the output name, giving nvz pack out.nvz --8bit a.png b.png.
    if (paletted) args.insert(args.begin() + 3, "--8bit");
    ASSERT_EQ(Run(args), 0) << err_.str();
    const auto bytes = ReadFileBytes(P("out.nvz"));
    // The fourth byte of the file tells the two depths apart.
    EXPECT_EQ(bytes[3], paletted ? '0' : '1');
    plat::ByteReader r(bytes);
    std::int32_t width = 0;
    r.Seek(1036), r.I32(width);
    EXPECT_EQ(width, 5);  // the record keeps the picture's width; rows are padded to 8
    const auto lib = LoadLib(P("out.nvz"));
    ASSERT_EQ(lib->Count(), 2);
    EXPECT_EQ(PixelsOf(*lib->Images(0)), expectA) << paletted;
    EXPECT_EQ(lib->Images(0)->Px, -16);
    EXPECT_EQ(lib->Images(0)->Py, -40);
    EXPECT_EQ(lib->Images(1)->Px, 0);
    EXPECT_EQ(lib->Images(1)->Pixel(0, 0), 31 << 5);
    EXPECT_EQ(lib->Images(1)->Pixel(0, 1), 0);
  }

  // The loop's last pass left out.nvz in 8 bits, and the second pack below has no --8bit. Equal
  // pixels therefore also show that the two depths agree. The offsets survive only if unpack
  // writes them where pack looks for them.
  ASSERT_EQ(Run({"nvz", "unpack", P("out.nvz"), P("unpacked")}), 0) << err_.str();
  ASSERT_TRUE(fs::exists(P("unpacked/0001.png")));
  ASSERT_EQ(Run({"nvz", "pack", P("again.nvz"), P("unpacked/0000.png"), P("unpacked/0001.png")}), 0)
      << err_.str();
  const auto first = LoadLib(P("out.nvz")), again = LoadLib(P("again.nvz"));
  ASSERT_EQ(again->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(PixelsOf(*again->Images(i)), PixelsOf(*first->Images(i)));
    EXPECT_EQ(again->Images(i)->Px, first->Images(i)->Px);
    EXPECT_EQ(again->Images(i)->Py, first->Images(i)->Py);
  }

  ASSERT_EQ(Run({"inspect", P("out.nvz")}), 0);
  EXPECT_NE(out_.str().find("0: 8x1 at -16,-40"), std::string::npos) << out_.str();
}

TEST_F(AssetsFormats, NvzRefusesWhatItCannotWrite) {
  std::vector<std::uint32_t> many;
  // Builds 300 different opaque colours. Red runs through 32 steps of 8 and green rises by 8 after
  // each round, so number 299 has red 11 * 8 = 88 and green 9 * 8 + 8 = 80. Steps of 8 stay
  // distinct when a channel is cut to five bits.
  for (int i = 0; i < 300; ++i)
    many.push_back(static_cast<std::uint32_t>((i % 32) * 8) << 24 |
                   static_cast<std::uint32_t>(i / 32 * 8 + 8) << 16 | 0xFF);
  WritePng(P("many.png"), 300, 1, many);
  EXPECT_EQ(Run({"nvz", "pack", P("x.nvz"), "--8bit", P("many.png")}), 1);
  EXPECT_NE(err_.str().find("255 colours"), std::string::npos) << err_.str();
  // The same picture fits without --8bit, so the refusal above comes from the palette alone.
  EXPECT_EQ(Run({"nvz", "pack", P("x.nvz"), P("many.png")}), 0) << err_.str();

  WriteFileBytes(P("bad.png"), std::vector<std::uint8_t>{1, 2, 3});
  EXPECT_EQ(Run({"nvz", "pack", P("x.nvz"), P("bad.png")}), 1);
  WritePng(P("c.png"), 1, 1, {0xFFFFFFFF});
  // Offsets that cannot be read must stop the pack and name the .xy file, not quietly count as
  // 0,0.
  std::ofstream(P("c.xy")) << "left top\n";
  EXPECT_EQ(Run({"nvz", "pack", P("x.nvz"), P("c.png")}), 1);
  EXPECT_NE(err_.str().find("c.xy"), std::string::npos) << err_.str();
  WriteFileBytes(P("junk.nvz"), std::vector<std::uint8_t>(2000, 7));
  EXPECT_EQ(Run({"nvz", "unpack", P("junk.nvz"), P("d")}), 1);
}

// An uncompressed bitmap of the given depth, 1x1, with a two-colour table.
std::vector<std::uint8_t> Bitmap(std::uint16_t bits) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  // The file is 14 bytes of file header, 40 of info header, 8 of colour table and 4 of pixels, 66
  // in all, so the pixels start at 62.
  w.Bytes("BM", 2), w.U32(14 + 40 + 8 + 4), w.U32(0), w.U32(14 + 40 + 8);
  w.U32(40), w.I32(1), w.I32(1), w.U16(1), w.U16(bits), w.U32(0), w.U32(4), w.I32(0), w.I32(0), w.U32(2),
      w.U32(0);
  w.U32(0), w.U32(0x00FFFFFF);
  // Bitmap rows are padded to four bytes, hence three zeros after the single pixel. Another depth
  // changes only the header field, not the size.
  w.U8(1), w.Zeros(3);
  return out;
}

TEST_F(AssetsFormats, BmpsPackAndList) {
  WriteFileBytes(P("login.bmp"), Bitmap(8));
  WriteFileBytes(P("登入.bmp"), Bitmap(8));
  ASSERT_EQ(Run({"bmps", "pack", P("bmps.dat"), P("login.bmp"), P("登入.bmp")}), 0) << err_.str();
  // Packed without --key, the file must open with the key the client is deployed with.
  const auto pack =
      client::DecodePackFile(ReadFileBytes(P("bmps.dat")), std::span<const std::uint8_t>(deploy::PackKey));
  ASSERT_EQ(pack.Entries.size(), 2u);
  EXPECT_EQ(pack.Entries[0].Name, "login.bmp");
  // Names are stored in Big5, where these four bytes are 登入. The list command below must turn them
  // back into UTF-8.
  EXPECT_EQ(pack.Entries[1].Name, "\xB5\x6E\xA4\x4A.bmp");
  // Offset and Size must cut out exactly the bytes that went in.
  EXPECT_EQ(std::vector<std::uint8_t>(pack.Data.begin() + pack.Entries[0].Offset,
                                      pack.Data.begin() + pack.Entries[0].Offset + pack.Entries[0].Size),
            Bitmap(8));

  ASSERT_EQ(Run({"bmps", "list", P("bmps.dat")}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "2 bitmaps\nlogin.bmp\t" + std::to_string(Bitmap(8).size()) + " bytes\n登入.bmp\t" +
                            std::to_string(Bitmap(8).size()) + " bytes\n");
  ASSERT_EQ(Run({"inspect", P("bmps.dat")}), 0);
  EXPECT_NE(out_.str().find("2 bitmaps"), std::string::npos);

  const std::string otherKey(64, 'a');
  ASSERT_EQ(Run({"bmps", "pack", P("other.dat"), "--key", otherKey, P("login.bmp")}), 0) << err_.str();
  // Without --key the built-in key is tried, which must fail on this pack. The same list with the
  // right key succeeds below.
  EXPECT_EQ(Run({"bmps", "list", P("other.dat")}), 1);
  EXPECT_NE(err_.str().find("Cannot decrypt bmps.dat"), std::string::npos) << err_.str();
  EXPECT_EQ(Run({"bmps", "list", "--key", otherKey, P("other.dat")}), 0) << err_.str();

  WriteFileBytes(P("deep.bmp"), Bitmap(24));
  EXPECT_EQ(Run({"bmps", "pack", P("x.dat"), P("deep.bmp")}), 1);
  fs::create_directories(P("sub"));
  WriteFileBytes(P("sub/LOGIN.BMP"), Bitmap(8));
  // Names are compared without folder or case, so these two count as duplicates. The separate
  // folder lets both exist even on a file system that ignores case.
  EXPECT_EQ(Run({"bmps", "pack", P("x.dat"), P("login.bmp"), P("sub/LOGIN.BMP")}), 1);
}

TEST_F(AssetsFormats, CibUnpackAndInspect) {
  std::vector<std::uint8_t> bmp(40000);
  // The pattern repeats every 251 bytes, so it does not line up with blocks of a power of two and
  // a shifted or swapped block would show. It is no real bitmap: unpack has to return the bytes as
  // they are.
  for (std::size_t i = 0; i < bmp.size(); ++i) bmp[i] = static_cast<std::uint8_t>(i % 251);
  // The two bytes are 中 in Big5. The unpacked text keeps them raw, while inspect prints the
  // character in UTF-8.
  const std::vector<std::string> chat = {"Bob: \xA4\xA4"};
  client::TCIBFile cib(bmp, "2026_1_2_ 3:4:5", "Dawn", "start.map", "Bob", &chat, "10.0.0.7");
  cib.SaveToFile(P("shot.cib"));
  ASSERT_EQ(Run({"cib", "unpack", P("shot.cib"), P("out")}), 0) << err_.str();
  EXPECT_EQ(ReadFileBytes(P("out/shot.bmp")), bmp);
  const auto text = ReadFileBytes(P("out/shot.txt"));
  std::string expect;
  for (const auto& l : cib.Lines) expect += l + "\r\n";
  EXPECT_EQ(std::string(text.begin(), text.end()), expect);

  ASSERT_EQ(Run({"inspect", P("shot.cib")}), 0);
  EXPECT_NE(out_.str().find("| Bob: 中"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("| SERVER : Dawn"), std::string::npos) << out_.str();

  auto damaged = ReadFileBytes(P("shot.cib"));
  // Losing a single byte at the end must be enough for a refusal.
  damaged.resize(damaged.size() - 1);
  WriteFileBytes(P("cut.cib"), damaged);
  EXPECT_EQ(Run({"cib", "unpack", P("cut.cib"), P("out")}), 1);
}

}  // namespace
}  // namespace tools::assets
