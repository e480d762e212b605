/*
 * Runs the client log against files in a temporary folder and reads them back. A log announces
 * itself through its notice callback when constructed, opens its file only when a line passes its
 * level, and writes a closing line when destroyed. For that reason the tests keep each log in an
 * inner scope and look at the finished file after it.
 */
#include "client/base/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <vector>

#include "client/text/TextNotice.h"
#include "tests/support/TempDir.h"

namespace {

const std::string kStamp = R"(\[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\] )";
// Big5 bytes, which go unescaped into the regular expression below; a new text with special
// characters would need escaping.
const std::string kStarted = " \xA4\xE9\xA7\xD3\xB0\x4F\xBF\xFD\xB6\x7D\xA9\x6C";  // " 日志記錄開始"
const std::string kEnded = " \xA4\xE9\xA7\xD3\xB0\x4F\xBF\xFD\xB5\xB2\xA7\xF4";    // " 日志記錄結束"

TEST(TLogTest, WritesByLevelAndFramesTheFile) {
  eontest::TempDir dir;
  const std::string file = dir.File("Test.Log");
  std::ofstream(file) << "old content\n";
  std::vector<client::TTextNotice> notices;
  {
    client::TLog log("Game", file, 2, [&](const client::TTextNotice& n) { notices.push_back(n); });
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "\xA5\xBF\xA6\x62\xB0\x4F\xBF\xFD\xA4\xE9\xA7\xD3");  // "正在記錄日志"
    log.Write(3, "too detailed");
    // Level 3 is above the log's level 2, so the line is dropped and the file is not even touched.
    EXPECT_EQ(dir.Read("Test.Log"), "old content\n");  // nothing written yet
    log.Write(1, "Form SelChar Show");
    log.Write(2, "7 name");
  }
  const std::regex expected(kStamp + "Game" + kStarted + "\r\n" + kStamp + "Form SelChar Show\r\n" + kStamp +
                            "7 name\r\n" + kStamp + "Game" + kEnded + "\r\n");
  // The match covers the whole file, so it also proves that the old content is gone.
  EXPECT_TRUE(std::regex_match(dir.Read("Test.Log"), expected)) << dir.Read("Test.Log");
}

TEST(TLogTest, AppendsToTheLogWhateverItsCaseOnDisk) {
  eontest::TempDir dir;
  std::ofstream(dir.File("GAME.LOG")) << "x";
  const auto before = std::filesystem::current_path();
  // The log gets a bare file name, so the working folder decides where it looks; it is restored
  // only after the log has closed.
  std::filesystem::current_path(dir.File(""));
  {
    client::TLog log("Game", "Game.Log", 1);
    log.Write(1, "line");
  }
  std::filesystem::current_path(before);
  EXPECT_NE(dir.Read("GAME.LOG").find("line\r\n"), std::string::npos);
  // This needs a file system that tells upper from lower case.
  EXPECT_FALSE(std::filesystem::exists(dir.File("Game.Log")));
}

TEST(TLogTest, LevelZeroWritesNothingAndFileErrorsAreIgnored) {
  eontest::TempDir dir;
  {
    client::TLog silent("Silent", dir.File("Silent.Log"), 0);
    // Level 0 turns the log off altogether: even a level 0 line is not written.
    silent.Write(0, "x");
    silent.Write(1, "y");
    client::TLog nowhere("Nowhere", dir.File("no/such/folder.Log"), 1);
    nowhere.Write(1, "lost");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("Silent.Log")));
  EXPECT_EQ(client::ClientLog().Level(), 0);
  EXPECT_EQ(client::ClientLog().FileName(), "Eonmark.Log");
  EXPECT_EQ(client::ClientLog().Name(), "Eonmark\xAB\xC8\xA4\xE1\xBA\xDD");  // "Eonmark客戶端"
}

}  // namespace
