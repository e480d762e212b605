// Image libraries: good NVZ0/NVZ1 files, short and damaged ones, the file loader's rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/image/A2Img.h"
#include "platform/ByteIo.h"

using namespace client;

namespace {

// One picture record. W' is w rounded up to a multiple of 4, so a 5 x 2 picture needs 8 * 2 = 16
// values; nothing here checks that the list has the right length.
struct Pic {
  int w, h, px, py;
  std::vector<std::uint16_t> values;  // W' * h palette indexes (NVZ0) or RGB555 words (NVZ1)
};

// Builds a library file in memory: 4 bytes of magic, 4 of count, 4 reserved and 1024 of palette
// make a 1036 byte header, then each picture adds a 20 byte record and its pixels. A count below
// zero writes the true number of pictures, so a negative count has to be patched in afterwards.
std::vector<std::uint8_t> Nvz(const char* magic, const std::vector<Pic>& pics, int count = -1) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.Bytes(magic, 4);
  w.I32(count < 0 ? static_cast<int>(pics.size()) : count);
  w.U32(0xDEADBEEF);               // reserved
  for (int i = 0; i < 256; ++i) {  // palette: red = i, green = 255 - i, blue = 8
    w.U8(static_cast<std::uint8_t>(i)), w.U8(static_cast<std::uint8_t>(255 - i)), w.U8(8), w.U8(0);
  }
  // Only the last character decides between one byte and two bytes a pixel, so a lower case magic
  // works too.
  const bool bytes = magic[3] == '0';
  for (const auto& p : pics) {
    w.I32(p.w), w.I32(p.h), w.I32(p.px), w.I32(p.py), w.I32(0);
    for (auto v : p.values) bytes ? w.U8(static_cast<std::uint8_t>(v)) : w.U16(v);
  }
  return out;
}

// Rising values make a shifted or skipped pixel show up in a comparison.
std::vector<std::uint16_t> Seq(int n, int start) {
  std::vector<std::uint16_t> v(n);
  for (int i = 0; i < n; ++i) v[i] = static_cast<std::uint16_t>(start + i);
  return v;
}

std::vector<std::uint16_t> Pixels(const TA2Image& i) { return {i.Bits(), i.Bits() + i.Width() * i.Height()}; }

std::filesystem::path TempDir() {
  const char* out = std::getenv("EON_TEST_OUTPUT");
  auto dir = std::filesystem::path(out ? out : std::filesystem::temp_directory_path().string()) / "imagelib";
  std::filesystem::create_directories(dir);
  return dir;
}

std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& data) {
  const auto path = TempDir() / name;
  // Binary mode keeps the bytes as they are, and the temporary stream closes at the end of the
  // statement, so the file is complete before its path is returned.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
  return path.string();
}

}  // namespace

TEST(ImageLibTest, ReadsSixteenBitImages) {
  const auto file = Nvz("NVZ1", {{5, 2, -3, 7, Seq(16, 100)}, {4, 1, 1, 2, Seq(4, 500)}});
  TA2ImageLib lib;
  // Set before the load, because the images take the value over as they are read.
  lib.TransparentColor = 9;
  EXPECT_TRUE(lib.LoadFromBytes(file));
  ASSERT_EQ(lib.Count(), 2);
  const TA2Image* a = lib.Images(0);
  // The image keeps the padded row: a stored width of 5 gives 8.
  EXPECT_EQ(a->Width(), 8);
  EXPECT_EQ(a->Height(), 2);
  EXPECT_EQ(a->Px, -3);
  EXPECT_EQ(a->Py, 7);
  EXPECT_EQ(a->TransparentColor, 9);
  EXPECT_EQ(Pixels(*a), Seq(16, 100));
  EXPECT_EQ(Pixels(*lib.Images(1)), Seq(4, 500));
  EXPECT_EQ(lib.Images(-1), nullptr);
  EXPECT_EQ(lib.Images(2), nullptr);
}

TEST(ImageLibTest, ReadsPalettedImagesWithLiftedChannels) {
  // Width 5 takes 8 bytes a row: the second image starts 16 bytes after the first record.
  const auto file = Nvz("nvz0", {{5, 2, 0, 0, Seq(16, 0)}, {1, 1, 4, 4, {3, 0, 0, 0}}});
  TA2ImageLib lib;
  ASSERT_TRUE(lib.LoadFromBytes(file));
  ASSERT_EQ(lib.Count(), 2);
  // Channels drop from eight bits to five by a shift of 3, but a nonzero one never becomes 0: red
  // 5 would shift to 0 and is lifted to 1, while red 0 stays 0.
  EXPECT_EQ(lib.Images(0)->Pixel(0, 0), MakeRGB555(0, 31, 1));  // (0, 255, 8)
  EXPECT_EQ(lib.Images(0)->Pixel(5, 0), MakeRGB555(1, 31, 1));  // (5, 250, 8): 5 lifts to 1
  // Rows are 8 indexes long, so pixel (1, 1) is value 8 + 1 = 9.
  EXPECT_EQ(lib.Images(0)->Pixel(1, 1), MakeRGB555(1, 30, 1));  // index 9: (9, 246, 8)
  EXPECT_EQ(lib.Images(1)->Pixel(0, 0), MakeRGB555(1, 31, 1));
  EXPECT_EQ(lib.Images(1)->Px, 4);
}

TEST(ImageLibTest, DamageKeepsTheImagesReadBeforeIt) {
  const auto good = Nvz("NVZ1", {{4, 2, 0, 0, Seq(8, 1)}, {4, 1, 0, 0, Seq(4, 50)}});
  // The offsets just past each image: 1036 + 20 + 16 = 1072 is also where the second record
  // starts, and 1072 + 20 + 8 = 1100 is the size of the whole file.
  const std::size_t first = 1036 + 20 + 16, second = first + 20 + 8;
  struct Case {
    std::string name;
    std::vector<std::uint8_t> file;
    int count;
    bool complete;
  };
  auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + n); };
  auto withCount = [&](int n) {
    auto f = good;
    // The count is little endian at offset 4; the upper three bytes carry the sign, so -1 becomes
    // four 0xFF bytes.
    f[4] = static_cast<std::uint8_t>(n), f[5] = f[6] = f[7] = static_cast<std::uint8_t>(n < 0 ? 0xFF : 0);
    return f;
  };
  auto withWidth = [&](std::int32_t w, std::int32_t h) {
    auto f = good;
    // Writes in place over the width and height of the second record, so the first image must
    // still load.
    plat::ByteWriter(std::span<std::uint8_t>(f).subspan(first, 8)).I32(w);
    plat::ByteWriter(std::span<std::uint8_t>(f).subspan(first + 4, 4)).I32(h);
    return f;
  };
  // A count of zero or less is a complete, empty library, not damage. In the huge case 2^20 * 2^20
  // is 2^40, which would wrap to 0 in 32 bits and seem to fit the file.
  const Case cases[] = {
      {"whole", good, 2, true},
      {"empty file", {}, 0, false},
      {"header cut", cut(1035), 0, false},
      {"first record cut", cut(1036 + 19), 0, false},
      {"first pixels cut", cut(first - 1), 0, false},
      {"after the first image", cut(first), 1, false},
      {"second record cut", cut(first + 10), 1, false},
      {"second pixels cut", cut(second - 1), 1, false},
      {"count above the images", withCount(5), 2, false},
      {"count zero", withCount(0), 0, true},
      {"negative count", withCount(-1), 0, true},
      {"negative width", withWidth(-4, 1), 1, false},
      {"huge size", withWidth(1 << 20, 1 << 20), 1, false},
      {"bad magic",
       [&] {
         auto f = good;
         f[3] = '2';
         return f;
       }(),
       0, false},
  };
  for (const auto& c : cases) {
    TA2ImageLib lib;
    // With an image already present, the cases that expect 0 prove that even a failed load from
    // bytes empties the library.
    lib.AddImage(std::make_unique<TA2Image>(4, 4));  // replaced by every load
    EXPECT_EQ(lib.LoadFromBytes(c.file), c.complete) << c.name;
    EXPECT_EQ(lib.Count(), c.count) << c.name;
    if (c.count > 0) {
      EXPECT_EQ(Pixels(*lib.Images(0)), Seq(8, 1)) << c.name;
    }
  }
}

TEST(ImageLibTest, FileLoaderRules) {
  std::vector<std::pair<std::string, std::string>> boxes;
  TImageLibServices services;
  services.ShowMessage = [&](const std::string& text, const std::string& caption) {
    boxes.emplace_back(text, caption);
  };
  std::vector<std::string> checked;
  // The policy sees the name as given and the whole file, and refuses it by throwing; the type of
  // the exception decides whether the caller of LoadFromFile hears of it.
  services.DataFilePolicy = [&](const std::string& name, std::span<const std::uint8_t> data) {
    checked.push_back(name);
    if (name.find("changed") != std::string::npos)
      throw ECharacterResourceError("Character resource changed: x");
    if (name.find("broken") != std::string::npos) throw std::runtime_error("disk trouble");
    EXPECT_EQ(data.size(), 1036u + 20 + 16);
  };
  const auto bytes = Nvz("NVZ1", {{4, 2, 0, 0, Seq(8, 1)}});
  const std::string good = WriteFile("good.nvz", bytes);
  const std::string changed = WriteFile("changed.nvz", bytes);
  const std::string broken = WriteFile("broken.nvz", bytes);
  const std::string missing = (TempDir() / "missing.nvz").string();

  TA2ImageLib lib(services);
  lib.LoadFromFile(good);
  ASSERT_EQ(lib.Count(), 1);
  EXPECT_EQ(checked, std::vector<std::string>{good});

  // A missing file is reported in a message box, not by an exception.
  lib.LoadFromFile(missing);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "File Not Found : " + missing);
  EXPECT_EQ(boxes[0].second, "Error");
  EXPECT_EQ(lib.Count(), 1);  // unchanged

  // Caught by hand, since the message has to arrive unchanged as well as the type.
  try {
    lib.LoadFromFile(changed);
    ADD_FAILURE() << "the policy error must reach the caller";
  } catch (const ECharacterResourceError& e) {
    EXPECT_STREQ(e.what(), "Character resource changed: x");
  }
  EXPECT_EQ(lib.Count(), 1);  // checked before anything was freed

  EXPECT_NO_THROW(lib.LoadFromFile(broken));  // other failures end the load silently
  EXPECT_EQ(lib.Count(), 1);
}

TEST(ImageLibTest, NamesTheSystemRefusesAreMissingFiles) {
  // A component longer than any file name can be: the loaders report the file as not found.
  const std::string longName = std::string(300, 'n') + ".nvz";
  std::vector<std::string> boxes;
  TImageLibServices services;
  services.ShowMessage = [&](const std::string& text, const std::string&) { boxes.push_back(text); };
  TA2ImageLib lib(services);
  // Stands for an earlier load, to show that the failed one leaves the library as it was.
  lib.AddImage(std::make_unique<TA2Image>(4, 4));
  EXPECT_NO_THROW(lib.LoadFromFile(longName));
  EXPECT_EQ(boxes, std::vector<std::string>{"File Not Found : " + longName});
  EXPECT_EQ(lib.Count(), 1);

  TA2Image image;
  try {
    // The bitmap loader has no message box to use and throws its own error; the second handler
    // catches whatever else, such as a file system exception, might come through instead.
    image.LoadFromBmpFile(longName);
    ADD_FAILURE() << "no error";
  } catch (const EImageError& e) {
    EXPECT_EQ(std::string(e.what()), longName + " File not Found");
  } catch (const std::exception& e) {
    ADD_FAILURE() << "unexpected error: " << e.what();
  }
}
