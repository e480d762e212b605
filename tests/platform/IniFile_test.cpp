/*
 * Checks plat::IniFile against the exact bytes of a file in a temporary folder, and
 * ParseIniInteger on its own. Reads follow the Windows rules: case is ignored and the first match
 * wins. Writes change only the lines concerned and reach the disk at once, so the tests inspect
 * the file straight after each call. Failed writes show as a false result, failed reads as the
 * caller's default.
 */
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

// Put and Get work in binary mode, so line endings and non-UTF-8 bytes are compared exactly as
// they are on disk. The file does not exist until a test calls Put or writes through IniFile.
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

// Game code names its files the Windows way; the folder may spell them differently.
TEST_F(IniFileTest, RelativeNamesAreGamePaths) {
  Put("[HOMEPAGE]\r\nREGIST=http://x/\r\n");
  fs::create_directories(dir_ / "Config");
  const fs::path before = fs::current_path();
  // Relative names are looked up from the working directory, so the test moves there. That setting
  // belongs to the whole process and is put back before the checks.
  fs::current_path(dir_);
  const plat::IniFile page(".\\test.INI");
  EXPECT_EQ(page.ReadString("homepage", "regist", "none"), "http://x/");
  plat::IniFile same("TEST.ini");
  EXPECT_TRUE(same.WriteString("HOMEPAGE", "Home", "h"));
  plat::IniFile fresh(".\\config\\Hero.ini");
  EXPECT_TRUE(fresh.WriteInteger("A", "B", 7));
  fs::current_path(before);
  EXPECT_NE(Get().find("Home=h"), std::string::npos);  // the existing file, not a second one
  EXPECT_TRUE(fs::is_regular_file(dir_ / "Config" / "Hero.ini"));
  // Two entries, Test.ini and Config: neither write created a second file or folder in another
  // spelling.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

TEST_F(IniFileTest, ReadsWithWindowsMatchingRules) {
  Put("; comment=ignored\r\n[Font]\r\n FontName = Ming Liu \r\nfontname=second\r\nQuoted=\"  x  \"\r\n"
      "[font]\r\nFontName=other section\r\n[SOUND]\r\nBASEVOLUME=-1500\r\nHex=0x1F\r\nBad=12a\r\n"
      "Big=2147483648\r\nNeg=-2147483648\r\nraw=\xb4\xfa\xb8\xd5\r\n");
  const plat::IniFile ini(path_);
  // The text holds both [Font] and [font]. Lookups ignore case and stop at the first, so "other
  // section" is not returned. A comment line does not open a section, even when asked for by its
  // text.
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

  // "12a" is rejected whole instead of being read as 12. 2147483648 is one above the largest
  // 32-bit value and gives the default 7, while -2147483648 is exactly the smallest and is
  // accepted.
  struct IntCase {
    const char* key;
    std::int32_t expected;
  } ints[] = {{"BASEVOLUME", -1500}, {"Hex", 31}, {"Bad", 7}, {"Big", 7}, {"Neg", INT32_MIN}, {"none", 7}};
  for (const auto& c : ints) EXPECT_EQ(ini.ReadInteger("SOUND", c.key, 7), c.expected) << c.key;

  // Listing reports headers and keys as they stand, including repeats that differ only in case,
  // though a lookup reaches just the first of them.
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Font", "font", "SOUND"}));
  EXPECT_EQ(ini.ReadSection("FONT"), (std::vector<std::string>{"FontName", "fontname", "Quoted"}));
  EXPECT_TRUE(ini.ValueExists("sound", "HEX"));
  EXPECT_FALSE(ini.ValueExists("sound", "HEXX"));
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt) {
  plat::IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("FONT", "FontName", "Arial"), "Arial");
  EXPECT_EQ(ini.ReadInteger("SOUND", "BASEVOLUME", -2000), -2000);
  // Reading defaults must not create the file.
  EXPECT_FALSE(fs::exists(path_));
  ASSERT_TRUE(ini.WriteInteger("SOUND", "BASEVOLUME", -2000));
  ASSERT_TRUE(ini.WriteString("FONT", "FontName", "Arial"));
  // A file made from nothing gets CRLF line ends and a blank line between sections.
  EXPECT_EQ(Get(), "[SOUND]\r\nBASEVOLUME=-2000\r\n\r\n[FONT]\r\nFontName=Arial\r\n");
}

TEST_F(IniFileTest, WritesKeepOtherLinesAndSpelling) {
  // This file uses bare LF, and the lines added below have to follow it instead of bringing in
  // CRLF.
  Put("; keep me\n[Window]\nsize=800x600\n\n[Client]\nA=1\n");
  plat::IniFile ini(path_);
  ASSERT_TRUE(ini.WriteString("WINDOW", "Size", "1024x768"));  // replaced in place, key spelling kept
  ASSERT_TRUE(ini.WriteString("window", "Extra", "x"));        // appended to the section, before the gap
  ASSERT_TRUE(ini.WriteString("CLIENT", "NAMEOFLEND", "Lend"));
  EXPECT_EQ(Get(), "; keep me\n[Window]\nsize=1024x768\nExtra=x\n\n[Client]\nA=1\nNAMEOFLEND=Lend\n");

  ASSERT_TRUE(ini.DeleteKey("window", "EXTRA"));
  // Deleting a key that is not there counts as success and changes nothing.
  ASSERT_TRUE(ini.DeleteKey("window", "absent"));
  ASSERT_TRUE(ini.EraseSection("client"));
  // Erasing takes the header and its keys; the blank line above belongs to the section before and
  // stays.
  EXPECT_EQ(Get(), "; keep me\n[Window]\nsize=1024x768\n\n");
  // A second object over the same file sees the writes at once.
  EXPECT_EQ(plat::IniFile(path_).ReadString("Window", "Size", ""), "1024x768");
}

TEST_F(IniFileTest, WriteIntoMissingFolderFails) {
  plat::IniFile ini((dir_ / "no" / "such.ini").string());
  // A first write may create the file but not its folder, and the failure is a return value, not
  // an exception.
  EXPECT_FALSE(ini.WriteString("A", "B", "C"));
}

// A link planted where an older save put its temporary file must never be written through,
// and a save leaves nothing but the file itself.
TEST_F(IniFileTest, SaveNeverWritesThroughAPlantedLink) {
  const fs::path victim = dir_ / "victim.txt";
  std::ofstream(victim, std::ios::binary) << "precious";
  fs::create_symlink(victim, path_ + ".tmp~");
  Put("[PATCH]\r\nCHANNEL=traditional\r\n");
  plat::IniFile ini(path_);
  ASSERT_TRUE(ini.WriteString("PATCH", "PATCH_PORT", "3050"));
  EXPECT_EQ(Get(), "[PATCH]\r\nCHANNEL=traditional\r\nPATCH_PORT=3050\r\n");
  std::ifstream in(victim, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "precious");
  // The planted link is still in place, so the save neither used nor replaced that name.
  EXPECT_TRUE(fs::is_symlink(path_ + ".tmp~"));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 3u);  // the file, the victim and the planted link: no temporary left
}

TEST(IniIntegerTest, ParsesDecimalAndHexOnly) {
  // Hex digits are taken as a 32-bit pattern, so 0XffFFffFF is -1, while 0x100000000 needs a 33rd
  // bit and is refused. Decimal is held to the signed range: 2147483647 passes and 2147483648 does
  // not. Blanks are allowed around the number but not inside it, and a sign or "0x" without digits
  // is no number.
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
    // The output value is compared only after success; its content after a failed parse is left
    // open.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

}  // namespace
