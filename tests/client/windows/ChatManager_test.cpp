/*
 * Checks the chat manager without a router, calling it directly and reading its state back. Texts
 * pass through splitting and filtering into a limited list of lines; whispers also feed a limited
 * list of partners, and notices live in three slots that scroll with a clock. The first tests
 * cover those lists and limits, and the ChatMessagesTest group covers the entry points for server
 * messages, which rebuild a text before storing it. The tests create their own managers, and the
 * steps within a test often build on the state left by earlier ones.
 */
#include "client/windows/ChatManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using client::MakeRGB555;
using client::TChatFilters;
using client::TChatManager;

// As a background colour this value makes the filter treat a line as a notice, whatever its text
// looks like.
constexpr std::uint16_t kNotice = 0x4210;

std::vector<std::string> Texts(const TChatManager& chat) {
  std::vector<std::string> out;
  for (const auto& line : chat.Lines()) out.push_back(line.Text);
  return out;
}

TEST(ChatManagerTest, SplitsAtCarriageReturnsAndKeepsBothColours) {
  // The text is taken part by part up to the first empty part, so "one\r\rtwo" stores just "one"
  // and a leading carriage return stores nothing.
  struct Case {
    const char* text;
    std::vector<std::string> stored;
  } const cases[] = {
      {"one", {"one"}},
      {"one\rtwo", {"one", "two"}},
      {"one\rtwo\r", {"one", "two"}},  // the empty part after the last CR ends the text
      {"one\r\rtwo", {"one"}},         // an empty part ends it early
      {"\rone", {}},
      {"", {}},
      {"line\nstill one", {"line\nstill one"}},  // only CR splits
  };
  for (const Case& c : cases) {
    TChatManager chat;
    chat.AddChatLines(c.text, MakeRGB555(31, 0, 0), MakeRGB555(0, 0, 9));
    EXPECT_EQ(Texts(chat), c.stored) << c.text;
    for (const auto& line : chat.Lines()) {
      EXPECT_EQ(line.TextColor(), MakeRGB555(31, 0, 0));
      EXPECT_EQ(line.BackColor(), MakeRGB555(0, 0, 9));
      // One 32-bit value holds both colours, the background in the upper half and the text in the
      // lower. With blue 9 behind full red that is 0x00097C00.
      EXPECT_EQ(line.Colors, (MakeRGB555(0, 0, 9) << 16u) | MakeRGB555(31, 0, 0));
    }
  }
}

TEST(ChatManagerTest, EachFilterHidesExactlyTheLinesItNames) {
  using Flag = bool TChatFilters::*;
  struct Line {
    const char* text;
    std::uint16_t back;
  };
  // Shout, guild and faction lines are told by their first character, [ < and {, and a notice by
  // its background. What matches none of these is normal.
  const Line shout{"[Ann] hi", 0}, guild{"<Ann> hi", 0}, faction{"{Ann} hi", 0}, notice{"Server up", kNotice},
      normal{"Ann : hi", 0};
  // The switch to turn off is given as a pointer to a member of the filters. A null one leaves
  // them all on, which shows that a new manager hides nothing.
  struct Case {
    const char* name;
    Flag off;
    std::vector<std::string> kept;
  } const cases[] = {
      {"shout", &TChatFilters::ChatFilterOutcry, {"<Ann> hi", "{Ann} hi", "Server up", "Ann : hi"}},
      {"guild", &TChatFilters::ChatFilterGuild, {"[Ann] hi", "{Ann} hi", "Server up", "Ann : hi"}},
      {"faction", &TChatFilters::ChatFilterFaction, {"[Ann] hi", "<Ann> hi", "Server up", "Ann : hi"}},
      {"notice", &TChatFilters::ChatFilterNotice, {"[Ann] hi", "<Ann> hi", "{Ann} hi", "Ann : hi"}},
      {"normal", &TChatFilters::ChatFilterNormal, {"[Ann] hi", "<Ann> hi", "{Ann} hi", "Server up"}},
      {"none", nullptr, {"[Ann] hi", "<Ann> hi", "{Ann} hi", "Server up", "Ann : hi"}},
  };
  for (const Case& c : cases) {
    TChatManager chat;
    if (c.off) chat.Filters().*c.off = false;
    for (const Line& l : {shout, guild, faction, notice, normal}) chat.AddChatLines(l.text, 1, l.back);
    EXPECT_EQ(Texts(chat), c.kept) << c.name;
  }
  // A notice that looks like a shout is kept by either switch; with both off it goes.
  TChatManager chat;
  // With shouts off the notice switch keeps the line, and with both off the second text is lost.
  // Turning shouts on again while notices stay off keeps the third.
  chat.Filters().ChatFilterOutcry = false;
  chat.AddChatLines("[GM] restart", 1, kNotice);
  chat.Filters().ChatFilterNotice = false;
  chat.AddChatLines("[GM] restart soon", 1, kNotice);
  chat.Filters().ChatFilterOutcry = true;
  chat.AddChatLines("[GM] restart now", 1, kNotice);
  EXPECT_EQ(Texts(chat), (std::vector<std::string>{"[GM] restart", "[GM] restart now"}));
}

TEST(ChatManagerTest, OnceALineIsAcceptedTheRestOfTheTextFollows) {
  TChatManager chat;
  chat.Filters().ChatFilterGuild = false;
  // The guild part is refused, and the search goes on to the next part, which is stored. A refused
  // first part does not discard the whole text.
  chat.AddChatLines("<Ann> guild news\rordinary", 1, 0);
  EXPECT_EQ(Texts(chat), std::vector<std::string>{"ordinary"});
  chat.Filters().ChatFilterGuild = true;
  chat.AddChatLines("<Ann> guild news\rordinary", 1, 0);
  EXPECT_EQ(Texts(chat), (std::vector<std::string>{"ordinary", "<Ann> guild news", "ordinary"}));

  TChatManager quiet;
  quiet.Filters().ChatFilterNormal = false;
  // "dropped" is normal and refused, and the shout is the first part accepted. From there the
  // filter is no longer asked, so the two normal parts after it are stored although normal chat is
  // off.
  quiet.AddChatLines("dropped\r[Bo] shout\rafter one\rafter two", 1, 0);
  EXPECT_EQ(Texts(quiet), (std::vector<std::string>{"[Bo] shout", "after one", "after two"}));
}

TEST(ChatManagerTest, KeepsTheNewest501LinesOldestFirst) {
  TChatManager chat;
  int repaints = 0;
  chat.OnChatBoxChanged = [&] { ++repaints; };
  for (int i = 1; i <= 501; ++i) chat.AddChatLines("line " + std::to_string(i), 1, 0);
  ASSERT_EQ(chat.Lines().size(), 501u);
  EXPECT_EQ(chat.Lines().front().Text, "line 1");
  chat.AddChatLines("line 502", 1, 0);
  ASSERT_EQ(chat.Lines().size(), 501u);
  EXPECT_EQ(chat.Lines().front().Text, "line 2");
  EXPECT_EQ(chat.Lines().back().Text, "line 502");
  chat.AddChatLines("a\rb\rc", 1, 0);
  EXPECT_EQ(chat.Lines().front().Text, "line 5");
  EXPECT_EQ(Texts(chat).back(), "c");
  // One repaint per text, whatever it held; also for a text that stored nothing.
  chat.AddChatLines("", 1, 0);
  EXPECT_EQ(repaints, 504);
}

TEST(ChatManagerTest, PartnersMoveToTheEndAndTheOldestGoesPast500) {
  TChatManager chat;
  // The order goes from Ann, Bob, Cid to Bob, Cid, Ann, then to Cid, Ann, Bob, and ends as Cid,
  // Bob, Ann. The second argument says that the whisper was received, and just such a call changes
  // the last sender.
  chat.RecordPartner("Ann", false);
  chat.RecordPartner("Bob", true);
  chat.RecordPartner("Cid", false);
  chat.RecordPartner("ann", false);  // names compare without case; the entry keeps its spelling
  chat.RecordPartner("bob", false);
  chat.RecordPartner("ANN", true);
  EXPECT_EQ(chat.Partners(), (std::vector<std::string>{"Cid", "Bob", "Ann"}));
  EXPECT_EQ(chat.LastSender(), "Ann");
  EXPECT_EQ(chat.MostRecentPartner(), "Ann");
  chat.RecordPartner("Cid", false);  // not received: the last sender stays
  EXPECT_EQ(chat.LastSender(), "Ann");

  TChatManager full;
  for (int i = 0; i < 500; ++i) full.RecordPartner("P" + std::to_string(i), false);
  // A known name moves to the end, which leaves P1 in front and the size at 500. The newcomer is
  // the one that goes past the limit, and P1 is dropped for it.
  full.RecordPartner("P0", false);  // present: moves, nothing dropped
  EXPECT_EQ(full.Partners().size(), 500u);
  EXPECT_EQ(full.Partners().front(), "P1");
  full.RecordPartner("Newcomer", true);
  EXPECT_EQ(full.Partners().size(), 500u);
  EXPECT_EQ(full.Partners().front(), "P2");
  EXPECT_EQ(full.Partners().back(), "Newcomer");
  EXPECT_EQ(full.LastSender(), "Newcomer");
}

TEST(ChatManagerTest, PartnerNamesAreCheckedAndLoseTheOwnServer) {
  TChatManager chat;
  // The blanks around the server name are trimmed and case is ignored, so "(dawn)" counts as the
  // own server and is cut off. Another server's suffix stays part of the name.
  chat.SetServerName(" Dawn ");
  chat.RecordPartner("Bob (dawn)", true);
  chat.RecordPartner("Cid (Dusk)", false);
  // The refused forms are an empty name, a blank in front or inside, a bracket, empty parentheses
  // and an unclosed one. They are passed as received, so the last sender staying Bob shows that a
  // refused name changes nothing at all.
  for (const char* bad : {"", " Ann", "Ann Lee", "[Ann]", "Ann ()", "Ann (Dusk"})
    chat.RecordPartner(bad, true);
  EXPECT_EQ(chat.Partners(), (std::vector<std::string>{"Bob", "Cid (Dusk)"}));
  EXPECT_EQ(chat.LastSender(), "Bob");
  // Double-byte names compare exactly: the trail byte of 你 (A7 41) is no letter A.
  chat.RecordPartner("\xA7\x41", false);
  // Folding case byte by byte would turn 0x41 into 0x61 and make these two names equal. They must
  // count as two, giving four partners.
  chat.RecordPartner("\xA7\x61", false);
  EXPECT_EQ(chat.Partners().size(), 4u);
}

TEST(ChatManagerTest, PreviousAndNextPartnerStopAtTheEnds) {
  TChatManager chat;
  EXPECT_EQ(chat.MostRecentPartner(), "");
  EXPECT_EQ(chat.PreviousPartner("Bob"), "");
  for (const char* name : {"Ann", "Bob", "Cid"}) chat.RecordPartner(name, false);
  // At either end the current name is returned again. A name that is not in the list, or an empty
  // one, leads to the newest partner in both directions.
  struct Case {
    const char* current;
    const char* previous;
    const char* next;
  } const cases[] = {{"Bob", "Ann", "Cid"}, {"Ann", "Ann", "Bob"}, {"Cid", "Bob", "Cid"},
                     {"bob", "Ann", "Cid"}, {"Zed", "Cid", "Cid"}, {"", "Cid", "Cid"}};
  for (const Case& c : cases) {
    EXPECT_EQ(chat.PreviousPartner(c.current), c.previous) << c.current;
    EXPECT_EQ(chat.NextPartner(c.current), c.next) << c.current;
  }
}

TEST(ChatManagerTest, WhisperLinesRecordTheirPartner) {
  TChatManager chat;
  // The > marks a received whisper and the " a sent one. Bob is recorded later, yet Ann stays the
  // last sender. A line without a separator, or with no name before it, is ignored.
  chat.RecordWhisperLine("  Ann> hello");
  chat.RecordWhisperLine("Bob\" see you");
  chat.RecordWhisperLine("no separator here");
  chat.RecordWhisperLine("> nobody");
  EXPECT_EQ(chat.Partners(), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(chat.LastSender(), "Ann");
  EXPECT_TRUE(chat.Lines().empty());
}

TEST(ChatManagerTest, NoticesScrollUpAfter250Ticks) {
  TChatManager chat;
  client::TA2Image scene(640, 480);
  chat.AddNotice("first", 900);
  chat.AddNotice("second", 1000);
  EXPECT_EQ(chat.Notices(), (std::array<std::string, 3>{"", "first", "second"}));
  EXPECT_EQ(chat.NoticeTime(), 1000u);
  // Exactly 250 ticks after the stamp of 1000 nothing moves yet; the scroll needs 251.
  chat.NoticeTick(1250, scene);
  EXPECT_EQ(chat.Notices(), (std::array<std::string, 3>{"", "first", "second"}));
  chat.NoticeTick(1251, scene);
  EXPECT_EQ(chat.Notices(), (std::array<std::string, 3>{"first", "second", ""}));
  // Scrolling sets the stamp to the current tick, so the next step is measured from 1251. At 1400
  // only 149 ticks have passed, and at 1502 it is 251.
  EXPECT_EQ(chat.NoticeTime(), 1251u);
  chat.NoticeTick(1400, scene);
  EXPECT_EQ(chat.Notices()[0], "first");
  chat.NoticeTick(1502, scene);
  EXPECT_EQ(chat.Notices(), (std::array<std::string, 3>{"second", "", ""}));
  // Across the clock's wrap the wait is the same.
  chat.AddNotice("late", 0xFFFFFF00u);
  chat.NoticeTick(0xFFFFFF00u + 250, scene);
  EXPECT_EQ(chat.Notices()[2], "late");
  chat.NoticeTick(0xFFFFFF00u + 251, scene);
  EXPECT_EQ(chat.Notices()[1], "late");
}

TEST(ChatMessagesTest, SayKeepsTheMessageColours) {
  TChatManager chat;
  // The text goes through the same splitting as any other, and both parts take the colours given
  // by the message.
  chat.OnSay(MakeRGB555(31, 31, 0), kNotice, "Server restarts\rat noon");
  ASSERT_EQ(chat.Lines().size(), 2u);
  EXPECT_EQ(chat.Lines()[1].Text, "at noon");
  EXPECT_EQ(chat.Lines()[1].TextColor(), MakeRGB555(31, 31, 0));
  EXPECT_EQ(chat.Lines()[1].BackColor(), kNotice);
}

TEST(ChatMessagesTest, SayNearSpacesTheColonAndGivesTheBubbleLine) {
  // Only the first colon is given a blank, so the colon inside the marker of the last case is left
  // alone and the text after it can still be decoded. A lone colon becomes " :", with an empty
  // name.
  struct Case {
    const char* text;
    const char* line;
  } const cases[] = {{"Ann: hi", "Ann : hi"},
                     {"Ann:a:b", "Ann :a:b"},
                     {"no colon", "no colon :"},
                     {":", " :"},
                     {"Ann: ~\x1FU8:\xE2\x98\xBA", "Ann : ~\x1FU8:\xE2\x98\xBA"}};
  for (const Case& c : cases) {
    TChatManager chat;
    EXPECT_EQ(chat.OnSayNear(c.text), std::optional<std::string>(c.line)) << c.text;
    ASSERT_EQ(chat.Lines().size(), 1u);
    EXPECT_EQ(chat.Lines()[0].Text, c.line);
    EXPECT_EQ(chat.Lines()[0].TextColor(), MakeRGB555(28, 28, 28));
    EXPECT_EQ(chat.Lines()[0].BackColor(), 0);
  }
  // Normal chat switched off: no line and no bubble.
  TChatManager chat;
  chat.Filters().ChatFilterNormal = false;
  // An empty optional tells the caller that the line was filtered out and that no bubble may be
  // shown.
  EXPECT_EQ(chat.OnSayNear("Ann: hi"), std::nullopt);
  EXPECT_TRUE(chat.Lines().empty());
}

TEST(ChatMessagesTest, NoticeGoesToTheNoticeLines) {
  TChatManager chat;
  chat.OnNotice("Welcome", 77);
  EXPECT_EQ(chat.Notices()[2], "Welcome");
  EXPECT_EQ(chat.NoticeTime(), 77u);
  EXPECT_TRUE(chat.Lines().empty());
}

TEST(ChatMessagesTest, WhispersAreRebuiltInTheirColours) {
  // Received and sent whispers differ in colour, and leading blanks are dropped. The byte C3 opens
  // a two-byte UTF-8 character that never ends, so that text is refused, while F0 9F 98 80 is
  // complete. "Ann Lee" fails because a name may not hold a blank.
  struct Case {
    const char* wire;
    bool shown;
    const char* line;
    std::uint16_t colour;
  } const cases[] = {
      {"  Ann> hello", true, "Ann> hello", MakeRGB555(22, 22, 0)},
      {"Bob\" see you", true, "Bob\" see you", MakeRGB555(18, 17, 0)},
      {"Ann> ~\x1FU8:\xF0\x9F\x98\x80", true, "Ann> ~\x1FU8:\xF0\x9F\x98\x80", MakeRGB555(22, 22, 0)},
      {"Ann> ~\x1FU8:\xC3", false, "", 0},  // a marked text that does not decode
      {"Ann hello", false, "", 0},
      {"Ann Lee> hello", false, "", 0},
  };
  for (const Case& c : cases) {
    TChatManager chat;
    EXPECT_EQ(chat.OnWhisper(c.wire), c.shown) << c.wire;
    // A refused whisper must leave no trace, so the name and the text have to be checked before
    // either list is changed.
    if (!c.shown) {
      EXPECT_TRUE(chat.Lines().empty()) << c.wire;
      EXPECT_TRUE(chat.Partners().empty()) << c.wire;
      continue;
    }
    ASSERT_EQ(chat.Lines().size(), 1u);
    EXPECT_EQ(chat.Lines()[0].Text, c.line);
    EXPECT_EQ(chat.Lines()[0].TextColor(), c.colour);
    EXPECT_EQ(chat.Lines()[0].BackColor(), 0);
    EXPECT_EQ(chat.Partners().size(), 1u);
  }
}

}  // namespace
