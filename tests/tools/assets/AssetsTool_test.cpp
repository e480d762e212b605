/*
 * Tests the asset tool by building tables from small text inputs and reading them back with the
 * client's own classes. Most cases call RunTool in-process through the fixture's Run, which
 * captures output and errors in out_ and err_; the last starts the built program to check real
 * exit codes. Files live in a folder made for each case, and File both names and, when given
 * content, creates them there.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "client/text/AnsUnit.h"
#include "client/text/strdb.h"
#include "tools/assets/Registry.h"

namespace fs = std::filesystem;

namespace {

class AssetsToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the case name keep cases apart when they run at the same time.
    dir_ = fs::temp_directory_path() / ("assets_" + std::to_string(::getpid()) +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Without content only the path is returned and nothing is created, which is how output names
  // and deliberately missing inputs are made.
  std::string File(const std::string& name, const std::string& content = {}) {
    const std::string p = (dir_ / name).string();
    if (!content.empty()) std::ofstream(p, std::ios::binary) << content;
    return p;
  }
  std::vector<std::uint8_t> Bytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Runs the tool in-process; returns the exit code.
  int Run(std::vector<std::string> args) {
    // Cleared so that each call's text can be checked on its own; copy it before the next Run if
    // it is still needed.
    out_.str("");
    err_.str("");
    return tools::assets::RunTool(args, out_, err_);
  }

  fs::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(AssetsToolTest, AcsBuildsATableTheClientReads) {
  // The input mixes a UTF-8 byte order mark, a CRLF ending, a blank line and a second tab. Only
  // the first tab separates key and replacement, so the later one stays in the text.
  const auto tsv = File("in.tsv",
                        "\xEF\xBB\xBFtest\t\xE6\xB8\xAC\xE8\xA9\xA6\xE4\xBC\xBA\xE6\x9C\x8D\r\n\n"
                        "\xE7\x89\xA9\xE5\x93\x81\tItems\twith tab\n");  // "測試伺服", "物品"
  const auto acs = File("nemlaunch.acs");
  ASSERT_EQ(Run({"acs", acs, tsv}), 0) << err_.str();
  const auto bytes = Bytes(acs);
  // 812 bytes: 12 plus 400 for each of the two entries, so the blank line adds none.
  ASSERT_EQ(bytes.size(), 12u + 2 * 400);
  client::TAnsStringClass table;
  table.LoadFromBytes(bytes);
  // Would not be found if the byte order mark were left on the first key.
  EXPECT_EQ(table.LookupText("test"), "\xB4\xFA\xB8\xD5\xA6\xF8\xAA\x41");  // code page 950
  EXPECT_EQ(table.LookupText("\xAA\xAB\xAB\x7E"), "Items\twith tab");

  ASSERT_EQ(Run({"inspect", acs}), 0) << err_.str();
  EXPECT_NE(out_.str().find("text replacement table"), std::string::npos);
  EXPECT_NE(out_.str().find("test\t\xE6\xB8\xAC\xE8\xA9\xA6\xE4\xBC\xBA\xE6\x9C\x8D\n"), std::string::npos);
  EXPECT_NE(out_.str().find("2 entries"), std::string::npos);
}

TEST_F(AssetsToolTest, SdbBuildsRecordsInOrder) {
  const auto csv = File("in.csv", "Key,Name,Frame\n5,\xE8\xB5\xB0,3\n,comment\n");  // "走"
  const auto nvd = File("walk.nvd");
  ASSERT_EQ(Run({"sdb", nvd, csv}), 0) << err_.str();
  const auto bytes = Bytes(nvd);
  // Header, data row and the row with an empty key each take one 255-byte record.
  ASSERT_EQ(bytes.size(), 3u * 255);
  // The first byte, once its nibbles are swapped, is the length of the header text: 14 characters.
  EXPECT_EQ(client::SwapNibbles(bytes[0]), 14);  // "Key,Name,Frame"
  client::TStringDb db;
  ASSERT_TRUE(db.LoadFromBytes(nvd, bytes));
  EXPECT_EQ(db.GetField("5", "Name"), "\xA8\xAB");
  EXPECT_EQ(db.GetFieldInt("5", "Frame"), 3);

  ASSERT_EQ(Run({"inspect", nvd}), 0) << err_.str();
  // The converted text must come back complete, including the row without a key.
  EXPECT_EQ(out_.str(), nvd + ": record table\n3 records\nKey,Name,Frame\n5,\xE8\xB5\xB0,3\n,comment\n");
}

TEST_F(AssetsToolTest, BadInputFailsWithOneLineReason) {
  std::string longLine;
  for (int i = 0; i < 128; ++i) longLine += "\xE6\xB8\xAC";
  struct Case {
    std::vector<std::string> args;
    std::string input, reason;
  } cases[] = {
      {{"acs", "OUT", "IN"}, "a\tb\nno tab here\n", "line 2: no tab between key and replacement"},
      {{"acs", "OUT", "IN"}, "a\t\xF0\x9F\x98\x80\n", "line 1: text cannot be written in code page 950"},
      {{"acs", "OUT", "IN"}, "a\t\xC3\n", "line 1: not valid UTF-8"},
      {{"acs", "OUT", "IN"}, "\tb\n", "line 1: empty key"},
      {{"acs", "OUT", "IN"}, std::string("k\tr\0x\n", 6), "line 1: replacement holds a zero byte"},
      {{"acs", "OUT", "IN"}, "k\t" + std::string(200, 'r') + "\n", "line 1: replacement is 200 bytes"},
      {{"sdb", "OUT", "IN"}, "ok\n" + std::string(254, 'a') + "\n" + longLine + "\n", "line 3: 256 bytes"},
      {{"sdb", "OUT", "IN"}, "\xE2\x82\xAC\xF0\x9F\x98\x80\n", "line 1: text cannot"},
      {{"sdb", "OUT"}, "", "usage: sdb OUT IN.csv"},
      {{"inspect", "IN"}, "not a table", "not a format eon-assets knows"},
      {{"nonsense"}, "", "unknown command 'nonsense'"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // File creates nothing for empty content, so a single space stands in to make sure the input
    // exists.
    const std::string in = File("IN", c.input.empty() ? std::string(" ") : c.input);
    // Replaces the placeholders IN and OUT with real paths in a copy of the arguments.
    for (auto& a : args) {
      if (a == "IN") a = in;
      if (a == "OUT") a = File("OUT");
    }
    // Makes the check at the end of the loop speak for this case alone.
    fs::remove(File("OUT"));
    EXPECT_EQ(Run(args), 1) << c.reason;
    const std::string err = err_.str();
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    // Exactly one line break means the reason is a single complete line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(fs::exists(File("OUT"))) << c.reason;  // nothing half-written
  }
  // The input is named but never created, so the failure comes from reading it.
  EXPECT_EQ(Run({"acs", File("OUT"), File("missing.tsv")}), 1);
  EXPECT_NE(err_.str().find("cannot read"), std::string::npos);
}

TEST_F(AssetsToolTest, TheBuiltProgramExitsNonZeroOnBadInput) {
  const char* bin = std::getenv("EON_BIN_DIR");
  // The case fails, rather than being skipped, when EON_BIN_DIR is not set.
  ASSERT_NE(bin, nullptr);
  const std::string tool = std::string(bin) + "/eon-assets";
  ASSERT_TRUE(fs::exists(tool)) << tool;
  const std::string in = File("in.tsv", "a\tb\n");
  // std::system returns a wait status, from which WEXITSTATUS takes the program's exit code.
  EXPECT_EQ(WEXITSTATUS(std::system((tool + " acs " + File("ok.acs") + " " + in + " >/dev/null").c_str())),
            0);
  EXPECT_TRUE(fs::exists(File("ok.acs")));
  EXPECT_EQ(WEXITSTATUS(std::system((tool + " sdb 2>/dev/null").c_str())), 1);
  EXPECT_EQ(WEXITSTATUS(std::system((tool + " 2>/dev/null").c_str())), 1);
}

}  // namespace
