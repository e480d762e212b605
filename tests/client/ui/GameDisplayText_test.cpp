/*
 * Table-driven checks of the path from raw game bytes to drawable text: bytes become UTF-16
 * leniently, strictly, by server name or by guess, and a font face is then picked that has the
 * character. Lenient decoding puts U+FFFD where a byte cannot be used and goes on, while strict
 * decoding gives an empty string for the whole input. The server and caption cases build on that
 * difference. One test asks the real font renderer and so depends on the faces installed on the
 * machine.
 */
#include "client/ui/GameDisplayText.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "client/text/GameChatEncoding.h"

namespace client {
namespace {

TEST(GameDisplayText, LenientDecodingKeepsTheRestOfTheLine) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string expect;
  };
  // A bad trail byte costs just the lead byte: A4 20 62 becomes U+FFFD, a space and b, so the
  // space is kept. That literal is split because a hex escape takes in all hex digits that follow,
  // and b is one.
  const Case cases[] = {
      {"valid", "a\xA4\xA4", u"a中"},
      {"character then lone lead byte", "\xA4\xA4\xA4", u"中\uFFFD"},
      {"lead byte before punctuation", "\xA4!", u"\uFFFD!"},
      {"bad trail byte starts again",
       "\xA4\x20"
       "b",
       u"\uFFFD b"},
      {"empty", "", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeLenient(c.bytes), c.expect) << c.name;
  EXPECT_EQ(DecodeStrict("\xA4\xA4\xA4", 950), u"");
}

TEST(GameDisplayText, OneCharacterAndLastCharacter) {
  const std::string s = "a\xA4\xA4\xA4";
  struct Step {
    std::size_t pos;
    std::u16string ch;
    std::size_t next;
  };
  // Positions count from 1, unlike the offsets in the second table. The character at 2 takes two
  // bytes, so the next position is 4, where a lone lead byte gives U+FFFD and 5. Positions 0 and 5
  // lie outside the four bytes: the character is empty and Next is the position passed in, so a
  // loop has to stop on the empty character.
  const Step steps[] = {{1, u"a", 2}, {2, u"中", 4}, {4, u"\uFFFD", 5}, {5, u"", 5}, {0, u"", 0}};
  for (const Step& st : steps) {
    const TDecodedChar c = DecodeOneChar(s, st.pos, 950);
    EXPECT_EQ(c.Char, st.ch) << st.pos;
    EXPECT_EQ(c.Next, st.next) << st.pos;
  }
  struct Last {
    std::string bytes;
    std::size_t start;
  };
  const Last lasts[] = {{"ab", 1},
                        {"a\xA4\xA4", 1},
                        {"\xA4\xA4"
                         "b",
                         2},
                        {"a\xA4", 1},
                        {"", 0},
                        {"\xA4\xA4\xA4\xA4", 2},
                        {"\xA4 ", 1}};  // a pair that does not decode counts as two characters
  for (const Last& l : lasts) EXPECT_EQ(LastCharStart(l.bytes), l.start);
}

TEST(GameDisplayText, DisplayLinesAndServers) {
  const std::string m(ChatMarker);
  // Bytes before the marker go through the code page and bytes after it are read as UTF-8, so one
  // line can mix both.
  EXPECT_EQ(DecodeDisplayLine("\xA4\xA4: " + m + "\xF0\x9F\x98\x80"), u"中: \U0001F600");
  // A damaged payload shows the whole line through the code page, marker included.
  EXPECT_EQ(DecodeDisplayLine("Bob: " + m + "\xC3\x28"), u"Bob: ~\x1FU8:\uFFFD(");
  EXPECT_EQ(DecodeDisplayLine("plain"), u"plain");

  const std::string gbkOnly = "\xB9\xFA";  // 国 in code page 936; not a character of 950
  struct Case {
    const char* name;
    std::string bytes, server;
    std::u16string expect;
  };
  // The last expectation is computed rather than written out, so it follows whatever the game code
  // page makes of these bytes.
  const Case cases[] = {
      {"936 server", gbkOnly, "\xD0\xD6\xB5\xDC", u"国"},
      {"other 936 server", gbkOnly, "\xD3\xEE\xD6\xE6", u"国"},
      {"950 server", "\xA4\xA4", "\xBB\x61\xC0\x73", u"中"},
      {"950 server, bad bytes go lenient", "\xA4", "\xBB\x61\xAA\xC6", u"\uFFFD"},
      {"any other server uses the game code page", gbkOnly, "Dawn", DecodeLenient(gbkOnly)},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeFromServer(c.bytes, c.server), c.expect) << c.name;
}

TEST(GameDisplayText, GuessingChinese) {
  const std::string both = "\xA4\xA4\xA4\xE5";  // 中文 in 950, two odd characters in 936
  struct Case {
    const char* name;
    std::string bytes;
    bool preferTraditional;
    std::u16string expect;
  };
  // The second and third rows pass the same bytes, so the flag alone decides between the two
  // readings.
  const Case cases[] = {
      {"950 reading is less odd", both, false, u"中文"},
      {"traditional preferred", "\xD6\xD0\xCE\xC4", true, DecodeStrict("\xD6\xD0\xCE\xC4", 950)},
      {"simplified wins on a tie", "\xD6\xD0\xCE\xC4", false, u"中文"},
      {"only 936 decodes", "\xB9\xFA", false, u"国"},
      {"950 reading beats a missing or private-use one", "\xA1\x40", false, u"\u3000"},
      {"neither", "\xA4", false, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeGuessingChinese(c.bytes, c.preferTraditional), c.expect) << c.name;
  EXPECT_EQ(ChineseOddityScore(u"中\x01\uE000é、！"), 4 + 4 + 1);
}

TEST(GameDisplayText, FontSelectionFallsBackInOrder) {
  // A fake set of installed faces: which faces draw which characters.
  const std::map<std::string, std::set<char32_t>> faces = {
      {"Arial", {U'A'}}, {"Microsoft YaHei", {U'中'}}, {"Malgun Gothic", {U'한', U'中'}}};
  const TGlyphQuery has = [&](std::string_view face, char32_t cp) {
    const auto it = faces.find(std::string(face));
    return it != faces.end() && it->second.count(cp) > 0;
  };
  struct Case {
    char32_t cp;
    bool ok;
    std::string face;
  };
  // Two faces have 中, and the expected one shows that Microsoft YaHei is tried before Malgun
  // Gothic. No face has the emoji: the call returns false and the canvas keeps Arial.
  const Case cases[] = {{U'A', true, "Arial"},
                        {U'한', true, "Malgun Gothic"},
                        {U'中', true, "Microsoft YaHei"},
                        {U'\U0001F600', false, "Arial"}};
  for (const Case& c : cases) {
    TTextCanvas canvas{{"Arial", plat::kFontBold, 12}};
    EXPECT_EQ(SelectFontFor(canvas, c.cp, has), c.ok);
    EXPECT_EQ(canvas.Font.Face, c.face);
    EXPECT_EQ(canvas.Font.Style, plat::kFontBold);
    EXPECT_EQ(canvas.Font.PointSize, 12);
  }
}

TEST(GameDisplayText, FontSelectionWithInstalledFonts) {
  for (char32_t cp : {U'A', U'中', U'한'}) {
    TTextCanvas canvas{{"Arial", 0, 9}};
    ASSERT_TRUE(SelectFontFor(canvas, cp)) << static_cast<unsigned>(cp);
    EXPECT_TRUE(plat::SharedFontRenderer().HasGlyph(canvas.Font.Face, cp)) << canvas.Font.Face;
  }
}

TEST(GameDisplayText, WindowCaption) {
  EXPECT_EQ(BuildWindowCaption("\xA4\xA4"
                               "Bob",
                               u"2026/12/22 01:02:03"),
            u"Eonmark:中Bob:2026/12/22 01:02:03");
  EXPECT_EQ(BuildWindowCaption("\xA4", u"t"), u"Eonmark:\uFFFD:t");
}

}  // namespace
}  // namespace client
