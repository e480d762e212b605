// The bottom bar's codes entered in a router: each reaches the bar, a refused one is logged.
#include "client/windows/BottomHandlers.h"

#include <string>
#include <vector>

#include "client/net/uServerMessages.h"
#include "tests/client/windows/BottomFixture.h"

namespace {

using bottomtest::Bytes;
using bottomtest::GameText;

class BottomHandlersTest : public bottomtest::TFrmBottomTest {
 protected:
  // The base SetUp has to run first because it creates bar_, which the lines below dereference.
  void SetUp() override {
    TFrmBottomTest::SetUp();
    picture_.SetSize(16, 8);
    bar_->Links.ScreenPicture = [this] { return &picture_; };
    bar_->SetClientRoot(dir_.Path().string());
    // Level and line are joined with a blank, so a test can compare both in one string.
    client::RegisterBottomHandlers(router_, *bar_, [this](int level, std::string_view line) {
      logged_.push_back(std::to_string(level) + " " + std::string(line));
    });
  }

  client::TMessageRouter router_;
  client::TA2Image picture_;
  std::vector<std::string> logged_;
};

TEST_F(BottomHandlersTest, EachCodeReachesTheBar) {
  client::TSmAttribBase base;
  base.life = 250;
  base.lifeMax = 1000;
  base.energy = 5;
  base.energyMax = 10;
  ASSERT_TRUE(router_.Dispatch(base.Build()));
  // The full attribute message shows life in hundredths, 250 of 1000 reading 2.50/10.00. The life
  // message below gives whole numbers and still uses the maximum of 1000 that came with this one.
  EXPECT_EQ(bar_->Gauge("PgLife").Hint, "2.50/10.00");

  ASSERT_TRUE(router_.Dispatch(client::TSmLife{400}.Build()));
  EXPECT_EQ(bar_->Gauge("PgLife").Hint, "400/1000");

  // The names arrive as one text and are split at the comma; a slot beyond the last name has an
  // empty caption.
  ASSERT_TRUE(router_.Dispatch(client::TSmText{"Fire,Ice", client::SM_USEDMAGICS}.Build()));
  EXPECT_EQ(bar_->UseMagic(0).Caption(), "Fire");
  EXPECT_EQ(bar_->UseMagic(1).Caption(), "Ice");
  EXPECT_EQ(bar_->UseMagic(2).Caption(), "");

  ASSERT_TRUE(router_.Dispatch(client::TSmWhisper{"", "  Ann> hello"}.Build()));
  ASSERT_EQ(chat_.Lines().size(), 1u);
  EXPECT_EQ(chat_.Lines()[0].Text, "Ann> hello");

  ASSERT_TRUE(router_.Dispatch(client::TSmText{"proof", client::SM_CAPTURE}.Build()));
  ASSERT_EQ(chat_.Lines().size(), 2u);
  // Just the start of the line is compared; the rest is left open by this test.
  EXPECT_TRUE(chat_.Lines()[1].Text.starts_with(GameText(u"截圖（"))) << chat_.Lines()[1].Text;
  EXPECT_TRUE(logged_.empty());
}

TEST_F(BottomHandlersTest, RefusedMessagesAreLoggedAndChangeNothing) {
  // The first three bodies are cut short, and the capture announces four bytes of text but brings
  // one. The whisper is well formed but has no separator after the name, so a refusal of the
  // content is logged just like a broken layout.
  const struct {
    Bytes message;
    const char* logged;
  } cases[] = {
      {{client::SM_ATTRIBBASE, 1, 2}, "1 bottom bar message 5 ignored"},
      {{client::SM_LIFE}, "1 bottom bar message 25 ignored"},
      {{client::SM_USEDMAGICS, 9}, "1 bottom bar message 32 ignored"},
      {{client::SM_CAPTURE, 4, 0, 'a'}, "1 bottom bar message 82 ignored"},
      {client::TSmWhisper{"", "Ann hello"}.Build(), "1 bottom bar message 83 ignored"},
  };
  for (const auto& c : cases) {
    logged_.clear();
    // Dispatch answers true for a refused message too: the result says that the code had a
    // handler, not that the body was accepted.
    EXPECT_TRUE(router_.Dispatch(c.message));
    EXPECT_EQ(logged_, std::vector<std::string>{c.logged});
  }
  EXPECT_TRUE(chat_.Lines().empty());
  EXPECT_EQ(bar_->Gauge("PgLife").Hint, "");
}

TEST_F(BottomHandlersTest, OnlyTheBarsCodesAreEntered) {
  for (int code = 0; code < 256; ++code) {
    // Plain numbers stand here instead of the SM_ constants, so changing a constant fails this
    // test as well.
    const bool bars = code == 5 || code == 25 || code == 32 || code == 82 || code == 83;
    EXPECT_EQ(router_.Handles(static_cast<std::uint8_t>(code)), bars) << code;
  }
}

}  // namespace
