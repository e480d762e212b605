/*
 * Checks how a spoken line is cut into bubble lines, for game text in code page 950 and for chat
 * text that carries a marker and UTF-8. Both go through the same split function, which returns
 * UTF-16 lines. Widths are measured with the real text functions and not fixed in the tests, and
 * joining the lines again shows whether characters were lost.
 */
#include <gtest/gtest.h>

#include "client/actors/CharClass.h"
#include "client/image/A2Img.h"
#include "client/text/GameChatEncoding.h"
#include "platform/CodePage.h"

namespace {

using client::SplitSpeech;

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::u16string Game(const std::string& s) { return plat::CodePage::DecodeLenient(s, 950); }

TEST(Speech, GameTextFillsLinesOfEightyPixelsAtBlanks) {
  // Counts how many words fit into 80 pixels with the font in use. Twice that number plus one must
  // then give two full lines and a third with a single word.
  int fit = 0;
  while (client::GdiTextWidth(Repeat("ab ", fit + 1)) <= 80) ++fit;
  ASSERT_GT(fit, 1);
  const auto lines = SplitSpeech(Repeat("ab ", fit * 2 + 1));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], Game(Repeat("ab ", fit)));
  EXPECT_EQ(lines[1], Game(Repeat("ab ", fit)));
  EXPECT_EQ(lines[2], Game("ab "));
}

TEST(Speech, AtMostElevenLines) {
  // Sixty words would need more lines than the limit, so the rest is dropped. Text that is empty
  // or only blanks gives no line at all.
  const auto lines = SplitSpeech(Repeat("abcdefghij ", 60));
  EXPECT_EQ(lines.size(), 11u);
  EXPECT_TRUE(SplitSpeech("").empty());
  EXPECT_TRUE(SplitSpeech("   ").empty());
}

TEST(Speech, AnOverlongLineIsCutAfterTwentyBytesKeepingWholeCharacters) {
  const std::string wide = Repeat("\xa4\x40", 30);  // 30 two-byte characters, no blank
  ASSERT_GT(client::GdiTextWidth(wide), 160);
  auto lines = SplitSpeech(wide);
  ASSERT_GE(lines.size(), 2u);
  // Ten characters of two bytes make exactly the twenty bytes of a cut.
  EXPECT_EQ(lines[0], Game(Repeat("\xa4\x40", 10)));
  // One byte ahead: the twentieth byte leads a character, so its trail byte goes along.
  lines = SplitSpeech("x" + wide);
  ASSERT_GE(lines.size(), 2u);
  // With the x in front, byte 20 is the first half of the tenth wide character, so the line grows
  // to 21 bytes.
  EXPECT_EQ(lines[0], Game("x" + Repeat("\xa4\x40", 10)));
  std::u16string all;
  for (const auto& l : lines) all += l;
  EXPECT_EQ(all, Game("x" + wide + " "));  // nothing lost, the word's blank at the end
}

TEST(Speech, ChatTextSplitsIntoRunsTheSimplifiedCodePageHolds) {
  const std::u16string han = u"\u4e2d\u6587";
  std::u16string text;
  for (int i = 0; i < 12; ++i) text += han;
  text += u"\U0001F600x";
  const std::string marked = std::string(client::ChatMarker) + *plat::CodePage::Utf16ToUtf8(text);
  const auto lines = SplitSpeech(marked);
  ASSERT_GE(lines.size(), 2u);
  std::u16string all;
  for (const auto& l : lines) {
    EXPECT_LE(client::WTextWidth(l), 160);
    all += l;
  }
  // The first 24 units are the Chinese characters; the emoji takes two more and is left out, but
  // the x after it is kept.
  EXPECT_EQ(all, text.substr(0, 24) + u"x");  // the emoji has no simplified form
  // A line must also not break too early: with the next line's first character added it would be
  // wider than 160.
  EXPECT_GT(client::WTextWidth(lines[0] + lines[1].substr(0, 1)), 160);
}

TEST(Speech, ANearbyLineDecodesTheMarkerAfterTheSpeakersName) {
  const std::string payload = *plat::CodePage::Utf16ToUtf8(u"\u4f60\u597d");
  const struct {
    std::string line;
    std::u16string shown;
  } cases[] = {
      {"Hero :" + std::string(client::ChatMarker) + payload, u"Hero :\u4f60\u597d"},
      {"Hero " + std::string(client::ChatMarker) + payload, u"Hero \u4f60\u597d"},
      // Inside a word the marker is only text, drawn as the game text it is.
      {"Hero" + std::string(client::ChatMarker) + "x", Game("Hero" + std::string(client::ChatMarker) + "x ")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::u16string all;
    for (const auto& l : SplitSpeech(c.line)) all += l;
    EXPECT_EQ(all, c.shown);
  }
}

}  // namespace
