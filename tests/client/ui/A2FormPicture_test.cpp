// Window backgrounds from the bitmap pack: a missing or damaged pack leaves the windows without
// their pictures instead of ending the client.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "client/image/LoginBitmapPack.h"
#include "client/ui/A2Form.h"
#include "eon/Deploy.h"
#include "platform/ByteIo.h"

namespace client {
namespace {

namespace fs = std::filesystem;

// An 8-bit bitmap of 4 x 2 pixels, every pixel palette entry 1 (pure red).
std::vector<std::uint8_t> RedBitmap() {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  // File header, info header and two palette entries of 4 bytes: 14 + 40 + 8 = 62. With 8 pixel
  // bytes the file is 70 bytes long. Rows in a bitmap are padded to 4 bytes, and 4 pixels of 8
  // bits need no padding.
  const std::uint32_t offset = 14 + 40 + 2 * 4;
  w.U8('B'), w.U8('M'), w.U32(offset + 8), w.U32(0), w.U32(offset);
  w.U32(40), w.I32(4), w.I32(2), w.U16(1), w.U16(8), w.U32(0), w.U32(8), w.I32(0), w.I32(0), w.U32(2),
      w.U32(0);
  w.U32(0), w.U32(0x00FF0000);  // palette: black, red (B, G, R, 0)
  for (int i = 0; i < 8; ++i) w.U8(1);
  return out;
}

std::vector<std::uint8_t> Pack() {
  const TPackSource entries[] = {{"login.bmp", RedBitmap()}};
  const std::vector<std::uint8_t> nonce(12, 7);
  return EncodePackFile(entries, deploy::PackKey, nonce);
}

// Runs each test in its own temporary directory, because the pack and loose pictures are looked up
// relative to the working directory. The pack object is shared by the whole process, so it is
// unloaded before and after; otherwise a pack read by one test would still serve the next.
class FormPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("formpic_" + std::to_string(::getpid()) +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    before_ = fs::current_path();
    fs::current_path(dir_);
    LoginBitmapPack().Unload();
  }
  void TearDown() override {
    LoginBitmapPack().Unload();
    // The old working directory comes back before the temporary one is removed.
    fs::current_path(before_);
    fs::remove_all(dir_);
  }
  static void Put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // form reads it.
    std::ofstream(name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path dir_, before_;
};

TEST_F(FormPictureTest, BrokenPackLeavesFormsWithoutPictures) {
  std::vector<std::uint8_t> flipped = Pack();
  flipped[60] ^= 0x01;
  const struct {
    const char* name;
    const char* file;  // nullptr: no pack at all
    std::vector<std::uint8_t> bytes;
    bool pictured;
  } cases[] = {
      {"missing", nullptr, {}, false},
      {"one byte flipped", "bmps.dat", flipped, false},
      {"too short", "bmps.dat", std::vector<std::uint8_t>(36, 0), false},
      {"whole, name in capitals", "BMPS.DAT", Pack(), true},
  };
  const std::uint16_t colour = MakeRGB555(0, 0, 9);
  const std::uint16_t red = PaletteToRGB555(255, 0, 0);
  for (const auto& c : cases) {
    // Empties the directory and forgets the loaded pack, so that a case sees only its own file.
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
    LoginBitmapPack().Unload();
    if (c.file) Put(c.file, c.bytes);
    TA2Form form;
    form.Width = 8;
    form.Height = 8;
    form.Color = colour;
    form.ImageFileName = "bmps:LOGIN.bmp";
    // Loading must not throw even when the pack cannot be used.
    ASSERT_NO_THROW(form.Loaded()) << c.name;
    TA2Image target(8, 8);
    form.FormShown();
    form.DrawToSurface(target);
    EXPECT_EQ(target.Pixel(0, 0), c.pictured ? red : colour) << c.name;
    // A picture brings its own width of 4; without one the surface keeps the form's 8.
    EXPECT_EQ(form.Surface().Width(), c.pictured ? 4 : 8) << c.name;
    EXPECT_EQ(LoadFormPicture("bmps:login.bmp").Empty(), !c.pictured) << c.name;
  }
}

TEST_F(FormPictureTest, MissingEntryAndLooseFileGiveEmptyPicture) {
  Put("bmps.dat", Pack());
  EXPECT_TRUE(LoadFormPicture("bmps:absent.bmp").Empty());
  EXPECT_TRUE(LoadFormPicture("absent.bmp").Empty());
  // The lookup ignores case for loose files too.
  Put("Back.BMP", RedBitmap());
  EXPECT_EQ(LoadFormPicture("back.bmp").Width(), 4);
}

}  // namespace
}  // namespace client
