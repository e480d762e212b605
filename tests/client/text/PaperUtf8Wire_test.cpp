/*
 * Checks the byte-level parsing of player names and whisper lines. A name may carry a server in
 * brackets, and the same shape is expected when validating a name, splitting a shown whisper,
 * finding the target of a typed one and removing the player's own server.
 */
#include "client/text/PaperUtf8Wire.h"

#include <gtest/gtest.h>

namespace client {
namespace {

TEST(PlayerNames, Validity) {
  struct Case {
    std::string name;
    bool valid;
  };
  // The limits count bytes and are separate: 20 for the name and 64 for the server between the
  // brackets. A blank is accepted inside the name only as the one before the bracket.
  const Case cases[] = {
      {"Bob", true},
      {"Bob (Dawn)", true},
      {"Bob ()", false},
      {"Bob (Dawn", false},
      {"Bob (   )", false},
      {"[Bob]", false},
      {"{Bob", false},
      {"Bob]", true},  // only the first byte is checked for brackets
      {" Bob", false},
      {"Bob ", false},
      {"", false},
      {"Bo b", false},
      {"Bob:", false},
      {"B\"ob", false},
      {"B<b", false},
      {std::string(20, 'n'), true},
      {std::string(21, 'n'), false},
      {"Bob (" + std::string(64, 's') + ")", true},
      {"Bob (" + std::string(65, 's') + ")", false},
      {"\xA6\x57\xA6\x72", true},  // a two-character Big5 name
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidPlayerName(c.name), c.valid) << c.name;
}

TEST(WhisperLines, Parse) {
  struct Case {
    std::string line;
    bool ok;
    std::string name, text;
    bool received;
  };
  // The first separator splits the line and also gives the direction: > means received, a double
  // quote means sent. Later ones stay in the text. The part before it must be a valid name, and an
  // empty text is refused.
  const Case cases[] = {
      {"Bob> hello", true, "Bob", "hello", true},
      {"  Bob\" hello", true, "Bob", "hello", false},
      {"Bob (Dawn)> hi> there", true, "Bob (Dawn)", "hi> there", true},
      {"Bob\" a> b", true, "Bob", "a> b", false},  // the earlier separator wins
      {"> hello", false, "", "", false},
      {"Bob> ", false, "", "", false},
      {"Bob hello", false, "", "", false},
      {"Bo b> hi", false, "", "", false},
  };
  for (const Case& c : cases) {
    const auto w = ParseWhisperLine(c.line);
    ASSERT_EQ(w.has_value(), c.ok) << c.line;
    if (!w) continue;
    EXPECT_EQ(w->Name, c.name) << c.line;
    EXPECT_EQ(w->Text, c.text) << c.line;
    EXPECT_EQ(w->Received, c.received) << c.line;
  }
}

TEST(WhisperLines, TargetsAndServers) {
  const std::string word = "@\xAF\xC8\xB1\xF8";  // the whisper word in code page 950
  EXPECT_TRUE(StartsWithWord(word, word));
  EXPECT_TRUE(StartsWithWord(word + " Bob", word));
  // The word must end the line or be followed by a blank, so a longer word that merely begins with
  // it does not match.
  EXPECT_FALSE(StartsWithWord(word + "Bob", word));
  struct Case {
    std::string line, target;
  };
  // An unclosed bracket is not taken as a server, so the target is then just Bob. A line without a
  // valid target gives an empty string.
  const Case cases[] = {
      {word + " Bob hello", "Bob"},
      {word + "   Bob", "Bob"},
      {word + " Bob (Dawn) hi", "Bob (Dawn)"},
      {word + " Bob (Da wn) hi", "Bob (Da wn)"},
      {word + " Bob (Dawn hi", "Bob"},
      {word + " [Bob] hi", ""},
      {word + "Bob hi", ""},
      {word, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WhisperTargetOf(c.line, word), c.target) << c.line;

  struct Strip {
    std::string name, server, expect;
  };
  // Server names match without regard to ASCII case or surrounding blanks. In the last case 0x41
  // and 0x61 are second bytes of double-byte characters, so folding them would equate two
  // different characters. The literals are split because A and a would otherwise be read as
  // further hex digits of the escape.
  const Strip strips[] = {
      {"Bob (Dawn)", "dawn", "Bob"},
      {"Bob (Dawn)", " Dawn ", "Bob"},
      {"Bob (Dawn)", "Dusk", "Bob (Dawn)"},
      {"Bob (Dawn)", "", "Bob (Dawn)"},
      {"Bob", "Dawn", "Bob"},
      {"Bob (\xA4"
       "A)",
       "\xA4"
       "a",
       "Bob (\xA4"
       "A)"},  // a trail byte is not a letter
  };
  for (const Strip& s : strips)
    EXPECT_EQ(StripOwnServer(s.name, s.server), s.expect) << s.name << "/" << s.server;
}

}  // namespace
}  // namespace client
