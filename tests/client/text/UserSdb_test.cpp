/*
 * Checks a sorted name list and the text table that finds its records by key. The list is filled
 * with Add, then sorted, and only then searched, because the lookup is a bisection. The table
 * tests cover splitting text into header and records, what a load without usable lines leaves
 * behind, and how a game-style path finds a file on disk.
 */
#include "client/text/UserSdb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(TNameListTest, BisectionFindsEveryNameOfALargeList) {
  client::TNameList list;
  std::vector<std::string> names;
  // All names have four digits, n1000 to n2998, so byte order equals numeric order and each odd
  // number falls in a gap.
  for (int i = 0; i < 1000; ++i) names.push_back("n" + std::to_string(i * 2 + 1000));  // even numbers only
  // Adding in descending order makes the lookups depend on Sort; the values must move together
  // with their names.
  std::reverse(names.begin(), names.end());
  for (int i = 0; i < 1000; ++i) list.Add(names[i], i);
  list.Sort();
  for (int i = 0; i < 1000; ++i) {
    const int at = list.IndexOf(names[i]);
    ASSERT_GE(at, 0) << names[i];
    EXPECT_EQ(list.At(at).name, names[i]);
    EXPECT_EQ(list.Find(names[i])->value, i);
    // An odd number sorts between two neighbours and is absent.
    EXPECT_EQ(list.IndexOf("n" + std::to_string(1001 + i * 2)), -1);
  }
  EXPECT_EQ(list.IndexOf(""), -1);
  EXPECT_EQ(list.IndexOf("zzz"), -1);
  EXPECT_EQ(client::TNameList().IndexOf("a"), -1);
}

TEST(TNameListTest, ComparesBytesUnsignedAndCaseSensitive) {
  client::TNameList list;
  // With signed characters 0xA4 would be negative and sort first; compared as unsigned it comes
  // last, after 0x7F.
  const std::string names[] = {"\xA4\x40", "b", "B", "a", "\x7F", "ab"};
  for (int i = 0; i < 6; ++i) list.Add(names[i], i);
  list.Sort();
  const std::string sorted[] = {"B", "a", "ab", "b", "\x7F", "\xA4\x40"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(list.At(i).name, sorted[i]);
  EXPECT_EQ(list.IndexOf("A"), -1);
  // Keys longer than a 35-byte record still work.
  list.Add(std::string(50, 'k'), 9);
  // The new name was appended at the end, so the list has to be sorted again before the next
  // lookup.
  list.Sort();
  EXPECT_EQ(list.Find(std::string(50, 'k'))->value, 9);
  // A 35-byte prefix of the stored key must not match it.
  EXPECT_EQ(list.Find(std::string(35, 'k')), nullptr);
}

TEST(TUserStringDbTest, LoadsTextTableAndFindsKeys) {
  client::TUserStringDb db;
  // Mixes the line ends \r\n, \n and \r\r\n. Empty lines and lines starting with a comma are
  // skipped, the first line left is the header, and a record may consist of a key alone.
  db.LoadFromText("ect\\Cdata.sdb", "\r\n,comment\r\nName,Kind\r\nfire,1\nice,2\r\r\nwind\r\n");
  EXPECT_EQ(db.FieldNames(), (std::vector<std::string>{"Name", "Kind"}));
  EXPECT_EQ(db.LowerFieldNames()[0], (std::pair<std::string, int>{"name", 0}));
  ASSERT_EQ(db.RecordCount(), 3);
  EXPECT_EQ(db.KeyAt(0), "fire");
  EXPECT_EQ(db.KeyAt(2), "wind");
  EXPECT_EQ(db.KeyAt(3), "");
  EXPECT_EQ(db.IndexOfKey("ice"), 1);
  EXPECT_EQ(db.IndexOfKey("wind"), 2);
  EXPECT_EQ(db.IndexOfKey("Fire"), -1);
  EXPECT_EQ(db.FileName(), "ect\\Cdata.sdb");
}

TEST(TUserStringDbTest, MissingOrEmptyFileLeavesTablesEmpty) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("usersdb_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "Cdata.sdb").string();
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // table is loaded.
  std::ofstream(file) << "Name\nsword\n";
  client::TUserStringDb db;
  db.LoadTable((dir / "missing.sdb").string());
  EXPECT_EQ(db.RecordCount(), 0);
  db.LoadTable(file);
  EXPECT_EQ(db.IndexOfKey("sword"), 0);
  std::ofstream(file, std::ios::trunc) << ",only ignored\n\n";
  // The file now has no usable line, and loading it must also drop the record from the previous
  // load.
  db.LoadTable(file);
  EXPECT_EQ(db.RecordCount(), 0);
  EXPECT_EQ(db.IndexOfKey("sword"), -1);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(TUserStringDbTest, GameNamesResolveUnderTheCurrentFolder) {
  const auto before = std::filesystem::current_path();
  const auto dir = std::filesystem::temp_directory_path() / ("usersdb_game_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "ect");
  std::ofstream((dir / "ect" / "Cdata.sdb").string()) << "Name\nsword\n";
  std::filesystem::current_path(dir);
  client::TUserStringDb db;
  db.LoadTable("ECT\\cdata.SDB");  // separators and letter case as the game writes them
  // The working folder belongs to the whole process, so it is put back before the checks and
  // before the folder is deleted. The lookups below work on the records already in memory.
  std::filesystem::current_path(before);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(db.IndexOfKey("sword"), 0);
  EXPECT_EQ(db.FileName(), "ECT\\cdata.SDB");
}

}  // namespace
