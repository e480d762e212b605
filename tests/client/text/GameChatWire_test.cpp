/*
 * Checks the chat line encoder and decoder against tables of typed text and expected bytes.
 * Ordinary lines are expected as the marker followed by UTF-8, while commands, and chat with UTF-8
 * turned off, are expected as plain code page bytes. Whispers keep a code page head and put the
 * marker and UTF-8 after it only when the message needs it. A refused line is an empty optional on
 * both sides. The last test feeds encoder output to the decoder, so the two must agree on limits
 * and marker position.
 */
#include "client/text/GameChatWire.h"

#include <gtest/gtest.h>

#include "client/text/GameChatEncoding.h"
#include "client/text/PaperUtf8Wire.h"
#include "platform/CodePage.h"

namespace client {
namespace {

// Held as a std::string so that the case tables can join it with literals and helper results by +.
const std::string M(ChatMarker);

// Calling value() on the result makes a fixture text that the code page cannot hold stop the test,
// instead of supplying wrong expected bytes.
std::string Big5(std::u16string_view s) { return plat::CodePage::EncodeStrict(s, 950).value(); }
std::string Gbk(std::u16string_view s) { return plat::CodePage::EncodeStrict(s, 936).value(); }
std::string Utf8(std::u16string_view s) { return plat::CodePage::Utf16ToUtf8(s).value(); }

TEST(EncodeChatLine, OrdinaryAndCommandLines) {
  // One character outside the 16-bit range: two UTF-16 units, four UTF-8 bytes and no code in page
  // 950, so it separates the UTF-8 path from the code page path.
  const std::u16string emoji = u"\U0001F600";
  struct Case {
    const char* name;
    std::u16string text;
    int codePage;
    // When false, an ordinary line goes out in the code page without a marker, or is refused if a
    // character has no code there.
    bool allowUtf8;
    std::optional<std::string> expect;
  };
  // A wide character takes two columns, so 45 of them fill exactly 90 and 46 make 92, which is
  // refused. Up to three leading shout marks stay in front of the marker as ASCII; a fourth
  // refuses the line. Commands are measured in bytes: the slash and 90 letters make 91, one too
  // many. An unsupported code page refuses even a command of pure ASCII.
  const Case cases[] = {
      {"plain word", u"hello", 950, true, M + "hello"},
      {"leading blanks travel in the payload", u"  hi", 950, true, M + "  hi"},
      {"two marks", u"!!hi", 950, true, "!!" + M + "hi"},
      {"full-width marks become ASCII", u"！!hi", 950, true, "!!" + M + "hi"},
      {"three marks", u"!!!hi", 950, true, "!!!" + M + "hi"},
      {"four marks fail", u"!!!!hi", 950, true, std::nullopt},
      {"marks alone have no payload", u"!!", 950, true, std::nullopt},
      {"empty", u"", 950, true, std::nullopt},
      {"only blanks", u"   ", 950, true, std::nullopt},
      {"line break", u"a\nb", 950, true, std::nullopt},
      {"over 90 columns", std::u16string(46, u'中'), 950, true, std::nullopt},
      {"90 columns", std::u16string(45, u'中'), 950, true, M + Utf8(std::u16string(45, u'中'))},
      {"emoji", emoji, 950, true, M + Utf8(emoji)},
      {"no UTF-8: code page", u"中文", 950, false, Big5(u"中文")},
      {"no UTF-8: not in the code page", emoji, 950, false, std::nullopt},
      {"command in the code page", u"/who", 950, true, "/who"},
      {"command of 91 bytes", u"/" + std::u16string(90, u'a'), 950, true, std::nullopt},
      {"command holding the marker", u"#~\x1FU8:x", 950, true, std::nullopt},
      {"Korean code page", u"/한국", 949, true, plat::CodePage::EncodeStrict(u"/한국", 949).value()},
      {"unsupported code page", u"/x", 1252, true, std::nullopt},
  };
  // Comparing optionals covers both outcomes at once: std::nullopt equals only a refused line.
  for (const Case& c : cases) EXPECT_EQ(EncodeChatLine(c.text, c.codePage, c.allowUtf8), c.expect) << c.name;
}

TEST(EncodeChatLine, Whispers) {
  const std::u16string emoji = u"\U0001F600";
  struct Case {
    const char* name;
    std::u16string text;
    int codePage;
    std::optional<std::string> expect;
  };
  // The whisper word is written as the code page spells it, so either spelling typed by the player
  // works. Text that fits the code page keeps its blanks and gets no marker. Once UTF-8 is needed
  // the head is rebuilt with single blanks and ASCII brackets: two blanks, the word, two blanks,
  // Bob and three blanks become the word, one blank, Bob, one blank. A bracket part counts as a
  // server only if it is closed and not empty; otherwise it opens the message.
  const Case cases[] = {
      {"code page text unchanged", u"@紙條 Bob 中文", 950, Big5(u"@紙條 Bob 中文")},
      {"simplified word respelled", u"@纸条 Bob 中文", 950, Big5(u"@紙條 Bob 中文")},
      {"ideographic blank after the word", u"@纸条　Bob hi", 950, Big5(u"@紙條　Bob hi")},
      {"traditional word respelled for 936", u"@紙條 Bob hi", 936, Gbk(u"@纸条 Bob hi")},
      {"emoji goes as UTF-8", u"@紙條 Bob " + emoji, 950, Big5(u"@紙條 Bob ") + M + Utf8(emoji)},
      {"extra blanks are dropped", u"  @紙條  Bob   " + emoji, 950, Big5(u"@紙條 Bob ") + M + Utf8(emoji)},
      {"server part", u"@紙條 Bob (Dawn) " + emoji, 950, Big5(u"@紙條 Bob (Dawn) ") + M + Utf8(emoji)},
      {"full-width brackets", u"@紙條 Bob （Dawn） " + emoji, 950,
       Big5(u"@紙條 Bob (Dawn) ") + M + Utf8(emoji)},
      {"unclosed bracket belongs to the message", u"@紙條 Bob (Dawn " + emoji, 950,
       Big5(u"@紙條 Bob ") + M + Utf8(u"(Dawn " + emoji)},
      {"empty server belongs to the message", u"@紙條 Bob () " + emoji, 950,
       Big5(u"@紙條 Bob ") + M + Utf8(u"() " + emoji)},
      {"no message", u"@紙條 Bob" + emoji, 950, std::nullopt},
      {"no target", u"@紙條 " + emoji, 950, std::nullopt},
      {"not a whisper", u"/shout " + emoji, 950, std::nullopt},
      {"no whisper word in 949", u"@紙條 Bob " + emoji, 949, std::nullopt},
      {"name not in the code page", u"@紙條 " + emoji + u" " + emoji, 950, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeChatLine(c.text, c.codePage, true), c.expect) << c.name;
}

TEST(EncodeChatLine, WhisperMessageIsTrimmedToTheLineWidth) {
  // Head "@紙條 Bob " is 10 bytes, so 80 columns remain: 40 wide characters of the 45 typed.
  const std::u16string text = u"@紙條 Bob " + std::u16string(44, u'中') + u"\U0001F600";
  // The closing emoji forces the UTF-8 form, yet it lies beyond the 40 characters that fit and is
  // cut off with the last four wide ones.
  const auto bytes = EncodeChatLine(text, 950, true);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, Big5(u"@紙條 Bob ") + M + Utf8(std::u16string(40, u'中')));
  // A head that leaves the marker beyond the 90th byte cannot be sent.
  const std::u16string longName = u"@紙條 " + std::u16string(84, u'b') + u" \U0001F600";
  // The word and its blank take 6 bytes, the name 84 and the blank after it 1, so this head is 91
  // bytes long.
  EXPECT_EQ(EncodeChatLine(longName, 950, true), std::nullopt);
}

TEST(DecodeChatLine, SplitsWellFormedLines) {
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    std::string head;
    std::u16string tail;
  };
  // The head is returned with its colon and blank, and the marker is accepted only at the start or
  // after such a separator. 0xC3 opens a two-byte sequence that 0x28 cannot continue. The 46 wide
  // characters take just 138 bytes but 92 columns, so there it is the width that refuses the line.
  const Case cases[] = {
      {"marker first", M + "hi", true, "", u"hi"},
      {"after name and colon", "Bob: " + M + Utf8(u"😀"), true, "Bob: ", u"😀"},
      {"directly after colon", "Bob:" + M + "x", true, "Bob:", u"x"},
      {"inside a word", "Bob" + M + "x", false, "", u""},
      {"invalid UTF-8", "Bob: " + M + "\xC3\x28", false, "", u""},
      {"empty payload", "Bob: " + M, false, "", u""},
      {"payload of 181 bytes", M + std::string(181, 'a'), false, "", u""},
      {"payload over 90 columns", M + Utf8(std::u16string(46, u'中')), false, "", u""},
      {"line break in payload", M + "a\rb", false, "", u""},
      {"no marker", "Bob: hi", false, "", u""},
  };
  for (const Case& c : cases) {
    const auto parts = DecodeChatLine(c.bytes);
    // Must be an ASSERT: a wrong outcome ends the test before an empty optional could be
    // dereferenced below.
    ASSERT_EQ(parts.has_value(), c.ok) << c.name;
    if (!parts) continue;
    EXPECT_EQ(parts->Head, c.head) << c.name;
    EXPECT_EQ(parts->Tail, c.tail) << c.name;
  }
}

TEST(DecodeChatLine, ReadsBackWhatEncodeWrites) {
  // Shout marks before the marker are the server's to strip: such a line is not a chat line.
  EXPECT_EQ(DecodeChatLine(EncodeChatLine(u"!!hi", 950, true).value()), std::nullopt);
  // The 45 wide characters sit exactly on the 90-column limit, so this fails if the two directions
  // disagree by one column.
  for (std::u16string text :
       {std::u16string(u"hello"), std::u16string(u"中文😀"), std::u16string(45, u'字')}) {
    const auto bytes = EncodeChatLine(text, 950, true);
    ASSERT_TRUE(bytes);
    const auto parts = DecodeChatLine(*bytes);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->Head, "");
    EXPECT_EQ(parts->Tail, text);
  }
}

}  // namespace
}  // namespace client
