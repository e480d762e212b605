#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.Path();
    path_ = (dir_ / "Test.ini").string();
  }
  void Put(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Get() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  eontest::TempDir temp_;
  fs::path dir_;
  std::string path_;
};

TEST_F(IniFileTest, ReadsWithWindowsMatchingRules) {
  Put("; comment=ignored\r\n[Font]\r\n FontName = Ming Liu \r\nfontname=second\r\nQuoted=\"  x  \"\r\n"
      "[font]\r\nFontName=other section\r\n[SOUND]\r\nBASEVOLUME=-1500\r\nHex=0x1F\r\nBad=12a\r\n"
      "Big=2147483648\r\nNeg=-2147483648\r\nraw=\xb4\xfa\xb8\xd5\r\n");
  const plat::IniFile ini(path_);
  struct Case {
    const char *section, *key, *expected;
  } cases[] = {
      {"FONT", "FONTNAME", "Ming Liu"},  // case-insensitive, trimmed, first key wins
      {"font", "Quoted", "  x  "},       // matching quotes are removed, the inside kept
      {"Sound", "basevolume", "-1500"}, {"Sound", "raw", "\xb4\xfa\xb8\xd5"},  // bytes pass unchanged
      {"Sound", "missing", "default"},  {"Nope", "FontName", "default"},      {"; comment", "x", "default"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, "default"), c.expected) << c.section << "/" << c.key;

  struct IntCase {
    const char* key;
    std::int32_t expected;
  } ints[] = {{"BASEVOLUME", -1500}, {"Hex", 31}, {"Bad", 7}, {"Big", 7}, {"Neg", INT32_MIN}, {"none", 7}};
  for (const auto& c : ints) EXPECT_EQ(ini.ReadInteger("SOUND", c.key, 7), c.expected) << c.key;

  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Font", "font", "SOUND"}));
  EXPECT_EQ(ini.ReadSection("FONT"), (std::vector<std::string>{"FontName", "fontname", "Quoted"}));
  EXPECT_TRUE(ini.ValueExists("sound", "HEX"));
  EXPECT_FALSE(ini.ValueExists("sound", "HEXX"));
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
  plat::IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("FONT", "FontName", "Arial"), "Arial");
  EXPECT_EQ(ini.ReadInteger("SOUND", "BASEVOLUME", -2000), -2000);
  EXPECT_FALSE(fs::exists(path_));
  ASSERT_TRUE(ini.WriteInteger("SOUND", "BASEVOLUME", -2000));
  ASSERT_TRUE(ini.WriteString("FONT", "FontName", "Arial"));
  EXPECT_EQ(Get(), "[SOUND]\r\nBASEVOLUME=-2000\r\n\r\n[FONT]\r\nFontName=Arial\r\n");
}

TEST_F(IniFileTest, WritesKeepOtherLinesAndSpelling) {
  Put("; keep me\n[Window]\nsize=800x600\n\n[Client]\nA=1\n");
  plat::IniFile ini(path_);
  ASSERT_TRUE(ini.WriteString("WINDOW", "Size", "1024x768"));  // replaced in place, key spelling kept
  ASSERT_TRUE(ini.WriteString("window", "Extra", "x"));        // appended to the section, before the gap
  ASSERT_TRUE(ini.WriteString("CLIENT", "NAMEOFLEND", "Lend"));
  EXPECT_EQ(Get(), "; keep me\n[Window]\nsize=1024x768\nExtra=x\n\n[Client]\nA=1\nNAMEOFLEND=Lend\n");

  ASSERT_TRUE(ini.DeleteKey("window", "EXTRA"));
  ASSERT_TRUE(ini.DeleteKey("window", "absent"));
  ASSERT_TRUE(ini.EraseSection("client"));
  EXPECT_EQ(Get(), "; keep me\n[Window]\nsize=1024x768\n\n");
  // A second object over the same file sees the writes at once.
  EXPECT_EQ(plat::IniFile(path_).ReadString("Window", "Size", ""), "1024x768");
}

TEST_F(IniFileTest, WriteIntoMissingFolderFails) {
  plat::IniFile ini((dir_ / "no" / "such.ini").string());
  EXPECT_FALSE(ini.WriteString("A", "B", "C"));
}

TEST(IniIntegerTest, ParsesDecimalAndHexOnly) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  } cases[] = {{"0", true, 0},
               {" 42 ", true, 42},
               {"-2000", true, -2000},
               {"+5", true, 5},
               {"0x10", true, 16},
               {"0XffFFffFF", true, -1},
               {"2147483647", true, INT32_MAX},
               {"2147483648", false, 0},
               {"", false, 0},
               {"-", false, 0},
               {"0x", false, 0},
               {"1 2", false, 0},
               {"0x100000000", false, 0}};
  for (const auto& c : cases) {
    std::int32_t v = 0;
    EXPECT_EQ(plat::ParseIniInteger(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace
