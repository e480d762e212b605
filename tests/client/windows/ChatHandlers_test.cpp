// The server's chat messages through the router into the chat manager.
#include "client/windows/ChatHandlers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/net/uServerMessages.h"

namespace {

using client::MakeRGB555;
using client::TChatManager;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kNearGrey = MakeRGB555(28, 28, 28);

class ChatHandlersTest : public ::testing::Test {
 protected:
  // The hooks capture the fixture and read tick_ when a message arrives, so a test may change the
  // tick between two messages.
  void SetUp() override {
    client::TChatHandlerHooks hooks;
    hooks.Log = [this](int level, std::string_view line) { log_.emplace_back(level, std::string(line)); };
    hooks.Tick = [this] { return tick_; };
    hooks.SayOverCharacter = [this](std::uint32_t id, const std::string& line) {
      bubbles_.emplace_back(id, line);
    };
    client::RegisterChatHandlers(router_, chat_, std::move(hooks));
  }
  // Messages are built by the message types themselves, so these tests follow their layout instead
  // of repeating it.
  static Bytes Say(std::uint16_t colour, std::uint16_t background, const std::string& text) {
    return client::TSmSay{colour, background, text}.Build();
  }
  static Bytes Near(std::uint32_t id, const std::string& text) {
    return client::TSmSayNear{id, text, client::SM_SAYNEAR}.Build();
  }
  static Bytes Notice(const std::string& text) { return client::TSmText{text, client::SM_NOTICE}.Build(); }

  client::TMessageRouter router_;
  TChatManager chat_;
  std::uint32_t tick_ = 5000;
  std::vector<std::pair<int, std::string>> log_;
  std::vector<std::pair<std::uint32_t, std::string>> bubbles_;
};

TEST_F(ChatHandlersTest, SayStoresEveryLineInTheMessagesColours) {
  // In RGB555 0x7C00 is full red, 0x001F full blue and 0x03E0 full green. The carriage return
  // makes two lines of one message, and both take its colours, giving three lines for two
  // messages.
  ASSERT_TRUE(router_.Dispatch(Say(0x7C00, 0x001F, "first\rsecond")));
  ASSERT_TRUE(router_.Dispatch(Say(0x03E0, 0x4210, "Server up")));
  ASSERT_EQ(chat_.Lines().size(), 3u);
  const struct {
    const char* text;
    std::uint16_t colour, background;
  } want[] = {{"first", 0x7C00, 0x001F}, {"second", 0x7C00, 0x001F}, {"Server up", 0x03E0, 0x4210}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(chat_.Lines()[i].Text, want[i].text);
    EXPECT_EQ(chat_.Lines()[i].TextColor(), want[i].colour) << i;
    EXPECT_EQ(chat_.Lines()[i].BackColor(), want[i].background) << i;
  }
  // A plain say names no speaker, so it must not raise a bubble.
  EXPECT_TRUE(bubbles_.empty());
  EXPECT_TRUE(log_.empty());
}

TEST_F(ChatHandlersTest, NearbyLinesGoToTheChatAndTheSpeakersBubble) {
  // A blank is put before the first colon and later ones stay as they are, so "a:b:c" becomes "a
  // :b:c". A text without a colon gets " :" at its end. The bubble receives the same rebuilt line
  // as the chat.
  const struct {
    const char* text;
    const char* line;
  } cases[] = {{"Ann: hi there", "Ann : hi there"}, {"no colon", "no colon :"}, {"a:b:c", "a :b:c"}};
  // The id changes with each case, so a bubble given to an earlier speaker would be noticed.
  std::uint32_t id = 10;
  for (const auto& c : cases) {
    ASSERT_TRUE(router_.Dispatch(Near(id, c.text)));
    EXPECT_EQ(chat_.Lines().back().Text, c.line);
    EXPECT_EQ(chat_.Lines().back().TextColor(), kNearGrey);
    EXPECT_EQ(chat_.Lines().back().BackColor(), 0);
    ASSERT_FALSE(bubbles_.empty());
    EXPECT_EQ(bubbles_.back(), std::make_pair(id, std::string(c.line)));
    ++id;
  }
  // With normal chat switched off there is neither a line nor a bubble.
  chat_.Filters().ChatFilterNormal = false;
  bubbles_.clear();
  ASSERT_TRUE(router_.Dispatch(Near(20, "Bob: quiet")));
  // The three lines are those of the loop above; the switched-off message added none.
  EXPECT_EQ(chat_.Lines().size(), 3u);
  EXPECT_TRUE(bubbles_.empty());
}

TEST_F(ChatHandlersTest, NoticesAreStampedWithTheTick) {
  ASSERT_TRUE(router_.Dispatch(Notice("Castle war at eight")));
  tick_ = 5100;
  ASSERT_TRUE(router_.Dispatch(Notice("Castle war now")));
  EXPECT_EQ(chat_.Notices()[0], "");
  EXPECT_EQ(chat_.Notices()[1], "Castle war at eight");
  EXPECT_EQ(chat_.Notices()[2], "Castle war now");
  // There is one time for all the notices, and the latest notice sets it: the second one replaces
  // 5000 with 5100.
  EXPECT_EQ(chat_.NoticeTime(), 5100u);
  EXPECT_TRUE(chat_.Lines().empty());  // notices are not chat lines
}

TEST_F(ChatHandlersTest, MalformedMessagesAreIgnoredAndCounted) {
  // Drops n bytes from the end and leaves the length stored inside the message alone, so the text
  // claims more than is there. It works on its own copy; n must not exceed the size.
  const auto cut = [](Bytes b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
  };
  const Bytes bad[] = {
      cut(Say(1, 0, "hello"), 1),       // the text runs past the end
      Bytes{client::SM_SAY, 1, 0, 0},   // shorter than its fixed part
      cut(Near(3, "Ann: hi"), 2),       //
      Bytes{client::SM_SAYNEAR, 3, 0},  //
      cut(Notice("news"), 1),           //
      Bytes{client::SM_NOTICE},         //
  };
  for (const Bytes& m : bad) EXPECT_TRUE(router_.Dispatch(m)) << int(m[0]);
  EXPECT_TRUE(chat_.Lines().empty());
  EXPECT_TRUE(bubbles_.empty());
  EXPECT_EQ(chat_.Notices()[2], "");
  // The three kinds of message share one counter. The fourth entry is the second broken nearby
  // line and reads 4, and the sixth is the second broken notice and reads 6.
  ASSERT_EQ(log_.size(), 6u);
  for (const auto& [level, line] : log_) EXPECT_EQ(level, 1) << line;
  EXPECT_EQ(log_[0].second, "malformed chat line ignored (1 so far)");
  EXPECT_EQ(log_[3].second, "malformed nearby chat line ignored (4 so far)");
  EXPECT_EQ(log_[5].second, "malformed notice ignored (6 so far)");
  // A good one after them still lands.
  ASSERT_TRUE(router_.Dispatch(Say(1, 0, "fine")));
  EXPECT_EQ(chat_.Lines().back().Text, "fine");
}

TEST(ChatHandlersWithoutHooksTest, WorkWithNoLogTickOrBubble) {
  client::TMessageRouter router;
  TChatManager chat;
  // All hooks are empty here. Calling an empty std::function throws, so each handler has to test
  // its hook before using it.
  client::RegisterChatHandlers(router, chat, {});
  EXPECT_TRUE(router.Dispatch(client::TSmSayNear{1, "Ann: hi", client::SM_SAYNEAR}.Build()));
  EXPECT_TRUE(router.Dispatch(client::TSmText{"news", client::SM_NOTICE}.Build()));
  // This one is too short, so it takes the path that would log, with no log to write to.
  EXPECT_TRUE(router.Dispatch(Bytes{client::SM_SAY}));
  // The nearby line is the one stored; the notice goes to the notice slots and the broken say
  // leaves nothing.
  ASSERT_EQ(chat.Lines().size(), 1u);
  EXPECT_EQ(chat.Lines()[0].Text, "Ann : hi");
  EXPECT_EQ(chat.Notices()[2], "news");
  // Each code has one owner.
  EXPECT_THROW(router.Register(client::SM_SAY, [](std::span<const std::uint8_t>) {}), std::logic_error);
}

}  // namespace
