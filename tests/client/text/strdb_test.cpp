/*
 * Checks the reader for tables stored as fixed-size, nibble-swapped records. Most tests build such
 * bytes with a helper and load them from memory; the file tests write them to a temporary folder
 * first. The database reports problems through a sink, which the fixture collects in a list so
 * that tests can check both the result and the messages. A failed load must leave the earlier
 * table usable.
 */
#include "client/text/strdb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/text/TextNotice.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Records of the file format: length byte, text, zero fill, every byte nibble-swapped.
Bytes Records(const std::vector<std::string>& lines) {
  Bytes out;
  for (const auto& l : lines) {
    // The length byte leaves 254 bytes for text, so lines passed in must not be longer than that.
    Bytes rec(client::kSdbRecordSize, 0);
    rec[0] = static_cast<std::uint8_t>(l.size());
    std::copy(l.begin(), l.end(), rec.begin() + 1);
    // The swap covers the whole record, length byte included; the zero fill is unchanged by it.
    for (auto& b : rec) b = client::SwapNibbles(b);
    out.insert(out.end(), rec.begin(), rec.end());
  }
  return out;
}

class StringDbTest : public ::testing::Test {
 protected:
  // The callback keeps a pointer to the fixture, which outlives the databases because they are
  // locals of the test bodies.
  client::TTextNoticeSink Sink() {
    return [this](const client::TTextNotice& n) { notices.push_back(n); };
  }
  std::vector<client::TTextNotice> notices;
};

TEST_F(StringDbTest, ReadsRecordsAndSkipsIgnoredLines) {
  client::TStringDb db(Sink());
  EXPECT_EQ(db.FileName(), "noname.sdb");
  // The empty line and the two that start with a comma are dropped, so Key,Name,Frame becomes the
  // header and two records remain.
  ASSERT_TRUE(
      db.LoadFromBytes("walk.nvd", Records({"", ",x,y", "Key,Name,Frame", "5,Walk", "A,Run,3", ",z"})));
  EXPECT_EQ(db.FileName(), "walk.nvd");
  EXPECT_EQ(db.FieldNames(), (std::vector<std::string>{"Key", "Name", "Frame"}));
  ASSERT_EQ(db.RecordCount(), 2);
  EXPECT_EQ(db.KeyAt(0), "5");
  EXPECT_EQ(db.KeyAt(1), "A");
  EXPECT_EQ(db.KeyAt(2), "");
  EXPECT_EQ(db.KeyAt(-1), "");

  struct Case {
    const char *key, *field, *value;
  } cases[] = {
      {"5", "Name", "Walk"}, {"5", "Frame", ""},  // a value missing at the end
      {"5", "name", "Walk"},                      // field names ignore case
      {"A", "FRAME", "3"},   {"a", "Name", ""},   // keys do not
      {"A", "Key", "A"},     {"zz", "Name", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(db.GetField(c.key, c.field), c.value) << c.key << "/" << c.field;
  // An unknown key or a missing value gives an empty string silently; only an unknown field name,
  // tried further down, raises a notice.
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(db.GetFieldInt("A", "Frame"), 3);
  // Walk is not a number and reads as 0.
  EXPECT_EQ(db.GetFieldInt("5", "Name"), 0);

  EXPECT_EQ(db.GetField("5", "Speed"), "");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].text, "walk.nvd : Field Not Found : Speed");
  EXPECT_EQ(notices[0].caption, "");
}

TEST_F(StringDbTest, FirstKeptLineIsTheHeaderAndFirstKeyWins) {
  client::TStringDb db(Sink());
  // The first line serves as the header even though it looks like data. Both records share the key
  // 1, and lookups return the earlier one.
  ASSERT_TRUE(db.LoadFromBytes("t.nvd", Records({"1,2,3", "1,first", "1,second"})));
  EXPECT_EQ(db.FieldNames(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(db.GetField("1", "2"), "first");
  // Selecting another record and back keeps the values (committed to memory).
  EXPECT_TRUE(db.SelectRecord("1"));
  EXPECT_FALSE(db.SelectRecord("9"));
  EXPECT_EQ(db.GetField("1", "2"), "first");
}

TEST_F(StringDbTest, RestoresSwappedBytesAndClampsTheLength) {
  // A length byte of 255 cannot fit the record; its 254 text bytes are taken.
  Bytes file = Records({"K," + std::string(252, 'v')});
  // Overwrites the stored length, which was 254 for K, the comma and 252 letters, with one that
  // points past the record.
  file[0] = client::SwapNibbles(255);
  const Bytes data = Records({"x,%"});
  // Byte 0 holds the length 3, so the third character of the text is at index 3.
  EXPECT_EQ(data[3], 0x52);  // '%' (0x25) is stored as 0x52
  file.insert(file.end(), data.begin(), data.end());
  client::TStringDb db(Sink());
  ASSERT_TRUE(db.LoadFromBytes("t.nvd", file));
  ASSERT_EQ(db.FieldNames().size(), 2u);
  EXPECT_EQ(db.FieldNames()[1], std::string(252, 'v'));
  // The field is asked for in capitals, so the match without regard to case must also hold for a
  // name of this length.
  EXPECT_EQ(db.GetField("x", std::string(252, 'V')), "%");
}

TEST_F(StringDbTest, BadSizeOrMissingFileKeepsThePreviousTable) {
  const fs::path dir = fs::temp_directory_path() / ("strdb_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string good = (dir / "good.nvd").string(), bad = (dir / "bad.nvd").string();
  const Bytes two = Records({"K,V", "a,1"});
  // Two records of 255 bytes. The extra byte added below makes 511, which is not a whole number of
  // records.
  ASSERT_EQ(two.size(), 510u);
  std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(two.data()), two.size());
  Bytes odd = two;
  odd.push_back(0);
  std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(odd.data()), odd.size());

  client::TStringDb db(Sink());
  db.LoadTable(good);
  EXPECT_EQ(db.GetField("a", "V"), "1");
  db.LoadTable(bad);
  db.LoadTable((dir / "none.nvd").string());
  // Neither failed load may change the stored name or the records; each adds one notice instead.
  EXPECT_EQ(db.FileName(), good);
  EXPECT_EQ(db.GetField("a", "V"), "1");
  ASSERT_EQ(notices.size(), 2u);
  // The message is compared as raw code page 949 bytes, the page that the notice itself names.
  EXPECT_EQ(notices[0].text, bad + "\xC0\xC7 \xC5\xA9\xB1\xE2\xB0\xA1 \xC6\xB2\xB8\xB3\xB4\xCF\xB4\xD9.");
  EXPECT_EQ(notices[1].text, (dir / "none.nvd").string() + "\xC0\xCC \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.");
  for (const auto& n : notices) {
    EXPECT_EQ(n.codePage, 949);
    EXPECT_EQ(n.caption, "Eonmark");
  }
  // An empty file passes the size rule and gives an empty table.
  EXPECT_TRUE(db.LoadFromBytes("empty.nvd", {}));
  EXPECT_EQ(db.RecordCount(), 0);
  EXPECT_TRUE(db.FieldNames().empty());
  fs::remove_all(dir);
}

TEST_F(StringDbTest, AFolderInPlaceOfTheFileIsAMissingFile) {
  const fs::path dir = fs::temp_directory_path() / ("strdb_dir_" + std::to_string(::getpid()));
  // Creates a directory under the table's name, so the path exists but cannot be read as a file;
  // the notice must be the one for a missing file.
  fs::create_directories(dir / "walk.nvd");
  const Bytes good = Records({"K,V", "a,1"});
  client::TStringDb db(Sink());
  ASSERT_TRUE(db.LoadFromBytes("good.nvd", good));
  db.LoadTable((dir / "walk.nvd").string());
  EXPECT_EQ(db.GetField("a", "V"), "1");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].text, (dir / "walk.nvd").string() + "\xC0\xCC \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.");
  fs::remove_all(dir);
}

}  // namespace
