/*
 * Builds word replacement tables as bytes and checks how they load and answer lookups. A load
 * takes bytes or a file, and LookupText gives the replacement of the first matching key, or the
 * word itself if there is none. One table is shared by the whole process, and the last test fills
 * and then clears it.
 */
#include "client/text/AnsUnit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "client/text/strdb.h"
#include "platform/ByteIo.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Pads the text with zeros to 200 bytes and passes each byte through SwapNibbles. The copy has no
// bound, so text must not exceed 200 bytes; at exactly 200 the block has no terminating zero.
void Block(plat::ByteWriter& w, const std::string& text) {
  Bytes block(200, 0);
  std::copy(text.begin(), text.end(), block.begin());
  for (auto& b : block) w.U8(client::SwapNibbles(b));
}

// Writes 8 zero bytes, a 32-bit count and two blocks per entry, so one entry makes 8 + 4 + 400 =
// 412 bytes. The optional count lets a test claim more or fewer entries than are present.
Bytes Table(const std::vector<std::pair<std::string, std::string>>& entries, std::optional<int> count = {}) {
  Bytes out;
  plat::ByteWriter w(out);
  w.Zeros(8);
  w.I32(count.value_or(static_cast<int>(entries.size())));
  for (const auto& [key, replacement] : entries) {
    // The replacement comes before its key in the file, the reverse of the pair's order.
    Block(w, replacement);
    Block(w, key);
  }
  return out;
}

TEST(TAnsStringClassTest, LooksUpExactKeysFirstMatchWins) {
  client::TAnsStringClass table;
  // Keys and replacements in code page 950 bytes: "物品" -> "道具".
  table.LoadFromBytes(Table({{"\xaa\xab\xab\x7e", "\xb9\x44\xa8\xe3"},
                             {"test", "first"},
                             {"test", "second"},
                             {"", "blank key"},
                             {"empty", ""},
                             {std::string(200, 'x'), "no terminator"}}));
  struct Case {
    std::string word, shown;
  } cases[] = {
      {"\xaa\xab\xab\x7e", "\xb9\x44\xa8\xe3"},
      {"test", "first"},
      {"Test", "Test"},           // case-sensitive
      {"New Line", "blank key"},  // an all-zero key block reads as "New Line"
      {"empty", "New Line"},
      {std::string(200, 'x'), "no terminator"},
      {"unknown", "unknown"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(table.LookupText(c.word), c.shown) << c.word;
  // The repeated key is still stored; it is just not reached by lookups.
  EXPECT_EQ(table.Entries().size(), 6u);
}

TEST(TAnsStringClassTest, ShortFileRaisesAndMissingFileKeepsTheTable) {
  client::TAnsStringClass table;
  table.LoadFromBytes(Table({{"a", "b"}}));
  // The process id keeps test processes running side by side out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("ans_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  table.LoadFromFile((dir / "nemlaunch.acs").string());
  EXPECT_EQ(table.LookupText("a"), "b");
  // A folder of that name is no table file either.
  std::filesystem::create_directories(dir / "nemlaunch.acs");
  EXPECT_NO_THROW(table.LoadFromFile((dir / "nemlaunch.acs").string()));
  EXPECT_EQ(table.LookupText("a"), "b");
  std::filesystem::remove(dir / "nemlaunch.acs");

  const Bytes good = Table({{"k", "v"}});
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // load.
  std::ofstream((dir / "nemlaunch.acs").string(), std::ios::binary)
      .write(reinterpret_cast<const char*>(good.data()), good.size());
  table.LoadFromFile((dir / "nemlaunch.acs").string());
  // A successful load replaces the old table rather than adding to it.
  EXPECT_EQ(table.LookupText("a"), "a");
  EXPECT_EQ(table.LookupText("k"), "v");
  std::filesystem::remove_all(dir);

  struct Case {
    Bytes file;
    bool throws;
    std::size_t entries;
  } cases[] = {
      {Table({{"k", "v"}}, 2), true, 0},
      {Bytes(11, 0), true, 0},
      {Table({}, 0), false, 0},
      {Table({{"k", "v"}}, -3), false, 0},  // a negative count reads nothing
      {[] {
         Bytes b = Table({{"k", "v"}});
         b.push_back(1);
         return b;
       }(),
       false, 1},  // trailing bytes are ignored
  };
  for (const auto& c : cases) {
    client::TAnsStringClass t;
    if (c.throws) {
      EXPECT_THROW(t.LoadFromBytes(c.file), client::EStreamError);
    } else {
      EXPECT_NO_THROW(t.LoadFromBytes(c.file));
    }
    EXPECT_EQ(t.Entries().size(), c.entries);
  }
}

TEST(TAnsStringClassTest, ProcessTableServesLookupText) {
  client::AnsStrings().LoadFromBytes(Table({{"test", "Lend"}}));
  EXPECT_EQ(client::LookupText("test"), "Lend");
  EXPECT_EQ(client::LookupText("\xaa\xab\xab\x7e"), "\xaa\xab\xab\x7e");
  // Empties the shared table so that later tests in this process don't see the replacement.
  client::AnsStrings().LoadFromBytes(Table({}));
}

}  // namespace
