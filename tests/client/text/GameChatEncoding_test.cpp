/*
 * Checks how chat text is measured in columns, converted between UTF-16 and bytes, marked for
 * sending and stored as a list of shouts. Chat lines carry a marker followed by UTF-8, and shout
 * lines carry their own marker followed by hex digits. The list tests join these parts: plain
 * lines are saved as one comma text, encoded ones under numbered keys, and loading puts both back
 * together.
 */
#include "client/text/GameChatEncoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/CodePage.h"
#include "platform/IniFile.h"

namespace client {
namespace {

// Two UTF-16 units, four UTF-8 bytes and two columns, so a mix-up of these measures shows in the
// results.
const std::u16string kEmoji = u"\U0001F600";

TEST(ChatColumns, CountAndCut) {
  struct Case {
    std::u16string text;
    std::size_t columns, fit;
  };
  // The fit is a number of UTF-16 units, not columns. With 3 columns, the second wide character
  // would need a fourth, so one unit fits; an "a" and the emoji fill 3 columns with 3 units.
  const Case cases[] = {
      {u"abc", 2, 2},
      {u"中文", 3, 1},
      {u"a" + kEmoji, 2, 1},  // the pair is never split
      {u"a" + kEmoji, 3, 3},
      {u"", 5, 0},
      {std::u16string(u"\xD800") + u"a", 2, 1},  // a lone surrogate is one wide character
  };
  for (const Case& c : cases) EXPECT_EQ(CountFit(c.text, c.columns), c.fit);
  EXPECT_EQ(ColumnsOf(u"a中" + kEmoji), 5u);
}

TEST(ChatColumns, ColumnRule) {
  const std::u16string wide46(46, u'中'), wide45(45, u'中');
  struct Case {
    const char* name;
    std::u16string text, expect;
  };
  // The limit is 90 columns, or 45 wide characters. Two leading blanks use two columns and leave
  // 88, enough for 44. Leading marks, with the blank before them, are kept outside the limit, and
  // lines starting with / or @ after optional blanks are exempt.
  const Case cases[] = {
      {"46 wide characters cut to 45", wide46, wide45},
      {"short line unchanged", u"hello", u"hello"},
      {"command line never cut", u"/" + wide46, u"/" + wide46},
      {"blanks before a command", u"  @" + wide46, u"  @" + wide46},
      {"marks kept, rest cut", u" !！" + wide46, u" !！" + wide45},
      {"leading blanks count without marks", u"  " + wide46, u"  " + std::u16string(44, u'中')},
      {"only blanks", std::u16string(95, u' '), std::u16string(90, u' ')},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyColumnRule(c.text), c.expect) << c.name;
}

TEST(ChatStrictConversions, RefuseWhatDoesNotRoundTrip) {
  struct Case {
    const char* name;
    std::u16string text;
    int codePage;
    std::size_t limit;
    bool ok;
  };
  // The limit counts encoded bytes: the two Chinese characters take 4 in code page 950, so 3
  // refuses them, while the emoji just fits into 4.
  const Case cases[] = {
      {"big5", u"中文", 950, 90, true},
      {"over the limit", u"中文", 950, 3, false},
      {"empty", u"", 950, 90, false},
      {"not in the code page", u"한", 950, 90, false},
      {"unpaired surrogate in UTF-8", u"\xD83D", 65001, 90, false},
      {"NUL", std::u16string(u"a\0b", 3), 65001, 90, false},
      {"code page not accepted", u"a", 1252, 90, false},
      {"emoji in UTF-8", kEmoji, 65001, 4, true},
  };
  for (const Case& c : cases) {
    const auto bytes = StrictEncode(c.text, c.codePage, c.limit);
    EXPECT_EQ(bytes.has_value(), c.ok) << c.name;
    if (bytes) {
      // Whatever is accepted must decode to the same text under the same code page and limit.
      EXPECT_EQ(StrictDecode(*bytes, c.codePage, c.limit), c.text) << c.name;
    }
  }
  EXPECT_EQ(StrictDecode("\xA4", 950, 90), std::nullopt);  // lone lead byte
  EXPECT_EQ(StrictDecode("a\rb", 950, 90), std::nullopt);
  EXPECT_EQ(EncodeForCodePage(u"abc", 65001), std::nullopt);  // chat code-page lines are never UTF-8
  EXPECT_EQ(WrapUtf8(u"hi"), std::string(ChatMarker) + "hi");
  // The 61 characters would also take 183 UTF-8 bytes, more than the 180 that DecodeMarked
  // accepts.
  EXPECT_EQ(WrapUtf8(std::u16string(61, u'中')), std::nullopt);  // 122 columns
}

TEST(ChatMarked, PayloadChecks) {
  const std::string m(ChatMarker);
  EXPECT_EQ(DecodeMarked(m + "hi"), u"hi");
  EXPECT_EQ(DecodeMarked(m + std::string(180, 'a')), std::u16string(180, u'a'));
  EXPECT_EQ(DecodeMarked(m + std::string(181, 'a')), std::nullopt);
  EXPECT_EQ(DecodeMarked(m), std::nullopt);
  EXPECT_EQ(DecodeMarked(m + "a\x1F"), std::nullopt);
  EXPECT_EQ(DecodeMarked(m + "\xFF"), std::nullopt);
  // The marker has to stand at the very start; further inside it is not looked for.
  EXPECT_EQ(DecodeMarked("x" + m + "a"), std::nullopt);
}

TEST(ShoutLines, EncodeAndDecode) {
  // Each UTF-8 byte becomes two upper-case hex digits: h is 68 and i is 69. Decoding also takes
  // lower-case digits.
  EXPECT_EQ(EncodeShoutLine(u"hi"), "~SHOUT-UTF8-1~6869");
  EXPECT_EQ(EncodeShoutLine(kEmoji), "~SHOUT-UTF8-1~F09F9880");
  EXPECT_EQ(EncodeShoutLine(u""), std::nullopt);
  // These are 92 columns but just 138 UTF-8 bytes.
  EXPECT_EQ(EncodeShoutLine(std::u16string(46, u'中')), std::nullopt);
  struct Case {
    const char* name;
    std::string line;
    std::optional<std::u16string> expect;
  };
  // The digits are checked first as hex and then as text. 362 digits stand for 181 bytes, C3 28
  // lacks the continuation byte that C3 calls for, and 61 0A is valid UTF-8 but contains a control
  // character.
  const Case cases[] = {
      {"upper case", "~SHOUT-UTF8-1~6869", u"hi"},
      {"lower case digits", "~SHOUT-UTF8-1~f09f9880", kEmoji},
      {"a G", "~SHOUT-UTF8-1~686G", std::nullopt},
      {"odd count", "~SHOUT-UTF8-1~686", std::nullopt},
      {"no digits", "~SHOUT-UTF8-1~", std::nullopt},
      {"no marker", "6869", std::nullopt},
      {"362 digits", "~SHOUT-UTF8-1~" + std::string(362, '6'), std::nullopt},
      {"invalid UTF-8", "~SHOUT-UTF8-1~C328", std::nullopt},
      {"line feed", "~SHOUT-UTF8-1~610A", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeShoutLine(c.line), c.expect) << c.name;
}

TEST(CommaText, QuotesAndSplits) {
  struct Case {
    std::vector<std::string> items;
    std::string text;
  };
  // Items with a blank, tab, comma or quote are wrapped in quotes, and quotes inside are doubled.
  // Each case runs both ways, so joining and splitting must stay exact opposites.
  const Case cases[] = {
      {{"a", "b"}, "a,b"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"x,y", "\t"}, "\"x,y\",\"\t\""},
      {{""}, "\"\""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinCommaText(c.items), c.text);
    EXPECT_EQ(SplitCommaText(c.text), c.items) << c.text;
  }
  // Splitting accepts more than joining writes: an unquoted blank also separates items, blanks
  // around a comma are dropped, and a trailing comma adds one more item.
  EXPECT_EQ(SplitCommaText("a b , c,"), (std::vector<std::string>{"a", "b", "c", ""}));
  EXPECT_EQ(SplitCommaText("a,,b"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(ShoutList, SavesEncodedLinesApartAndLoadsThemBack) {
  const auto dir =
      std::filesystem::path(std::getenv("EON_TEST_OUTPUT") ? std::getenv("EON_TEST_OUTPUT")
                                                           : std::filesystem::temp_directory_path().string());
  std::filesystem::create_directories(dir);
  const auto path = (dir / "shout.ini").string();
  std::filesystem::remove(path);
  {
    // The inner block closes the stream, so the old section is on disk before the INI object opens
    // the file.
    std::ofstream f(path);
    f << "[UnicodeShout]\nCount=4\n1=old\n2=old\n3=old\n4=~SHOUT-UTF8-1~GG\n";
  }
  plat::IniFile ini(path);
  const std::string hi = EncodeShoutLine(u"hi").value(), smile = EncodeShoutLine(kEmoji).value();
  // The plain lines go to ShoutLines and the two encoded ones to keys 1 and 2. The old keys 3 and
  // 4 must be deleted, or a later load with a wrong count could bring them back.
  SaveShoutList(ini, {"buy sword", hi, "cheap", smile});
  EXPECT_EQ(ini.ReadString("Shout", "ShoutLines", ""), "\"buy sword\",cheap");
  EXPECT_EQ(ini.ReadInteger("UnicodeShout", "Count", 0), 2);
  EXPECT_EQ(ini.ReadString("UnicodeShout", "2", ""), smile);
  EXPECT_FALSE(ini.ValueExists("UnicodeShout", "3"));
  EXPECT_FALSE(ini.ValueExists("UnicodeShout", "4"));

  ini.WriteInteger("UnicodeShout", "Count", 3);
  ini.WriteString("UnicodeShout", "3", "~SHOUT-UTF8-1~686G");  // dropped when loading
  std::vector<std::string> list = {"default"};
  LoadShoutList(ini, list, true);
  // The saved order was mixed, but plain lines come back first and encoded ones after them. The
  // list's earlier content is replaced.
  EXPECT_EQ(list, (std::vector<std::string>{"buy sword", "cheap", hi, smile}));
  // With false the encoded lines are left out, though they remain in the file.
  LoadShoutList(ini, list, false);
  EXPECT_EQ(list, (std::vector<std::string>{"buy sword", "cheap"}));

  // A damaged count does not make loading walk two billion keys.
  ini.WriteInteger("UnicodeShout", "Count", 2000000000);
  // Keys 4 to 6 don't exist, so a gap must not end the walk: the line under key 7 is still loaded.
  ini.WriteString("UnicodeShout", "7", hi);
  LoadShoutList(ini, list, true);
  EXPECT_EQ(list, (std::vector<std::string>{"buy sword", "cheap", hi, smile, hi}));
  SaveShoutList(ini, {smile});
  // The shorter save also clears the damaged key 3 and the distant key 7, not just the keys its
  // own count would cover.
  EXPECT_EQ(ini.ReadSection("UnicodeShout"), (std::vector<std::string>{"Count", "1"}));

  plat::IniFile empty((dir / "none.ini").string());
  std::vector<std::string> defaults = {"keep me", "x"};
  // The file has no saved list, so the caller's defaults stay as they are.
  LoadShoutList(empty, defaults, true);
  EXPECT_EQ(defaults, (std::vector<std::string>{"keep me", "x"}));
}

TEST(ShoutList, QuotedFirstAndLastItemsSurviveTheIniRead) {
  const auto dir =
      std::filesystem::path(std::getenv("EON_TEST_OUTPUT") ? std::getenv("EON_TEST_OUTPUT")
                                                           : std::filesystem::temp_directory_path().string());
  std::filesystem::create_directories(dir);
  const auto path = (dir / "shout_quotes.ini").string();
  // The INI read drops a pair of quotes around a whole value; such lists must still come back.
  const std::vector<std::vector<std::string>> lists = {
      {"sell sword", "buy shield"}, {"say \"hi\""}, {"'a", "b'"}, {"a b", "c", "\"d\""}, {"plain", "x y"}};
  for (const auto& saved : lists) {
    // Each list starts without a file, so nothing saved for the previous one can help it pass.
    std::filesystem::remove(path);
    plat::IniFile ini(path);
    SaveShoutList(ini, saved);
    std::vector<std::string> loaded;
    LoadShoutList(ini, loaded, true);
    EXPECT_EQ(loaded, saved) << ini.ReadString("Shout", "ShoutLines", "");
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace client
