// The character window's codes entered in a router: each reaches the window, a refused one is
// logged, the dispatcher's own codes stay out. Also what the shell hands the window besides
// its codes: the ground-item list, the map-entry reset, the event label and the age.
#include "client/windows/AttribHandlers.h"

#include <string>
#include <vector>

#include "client/net/uServerMessagesAttrib.h"
#include "tests/client/windows/AttribFixture.h"

namespace attribtest {
namespace {

// Puts a router in front of the window, so messages take the way of the registered handlers and
// not the direct call that Feed makes.
class AttribHandlersTest : public TFrmAttribTest {
 protected:
  void SetUp() override {
    TFrmAttribTest::SetUp();
    // The base set-up has to come first, because it creates the window that the handlers are bound
    // to.
    client::RegisterAttribHandlers(router_, *win_, [this](int level, std::string_view line) {
      logged_.push_back(std::to_string(level) + " " + std::string(line));
    });
  }

  // Members of the derived class are destroyed before those of the base, so the router and its
  // handlers go before the window.
  client::TMessageRouter router_;
  std::vector<std::string> logged_;
};

TEST_F(AttribHandlersTest, EachCodeReachesTheWindow) {
  ASSERT_TRUE(router_.Dispatch(ItemMessage(3, "Sword", 2, 5)));
  // The hint joins the name and the count with a colon.
  EXPECT_EQ(win_->Entries().Item(3).Hint, "Sword:2");
  const struct {
    std::uint8_t code;
    int index;
  } magics[] = {{client::SM_HAVEMAGIC, 1},
                {client::SM_HAVEMAGIC2, 31},
                {client::SM_HAVEMAGIC3, 61},
                {client::SM_HAVEMAGIC4, 91},
                {client::SM_HAVEMAGIC5, 121}};
  // Each code covers a block of 30 entries, so slot 1 lands at 1, 31, 61, 91 and 121. The name
  // carries the code, which would show up a message stored in the wrong block.
  for (const auto& m : magics) {
    ASSERT_TRUE(router_.Dispatch(MagicMessage(m.code, 1, 4, "M" + std::to_string(m.code), 0)));
    EXPECT_EQ(win_->Entries().Magic(m.index).Name, "M" + std::to_string(m.code));
  }
  ASSERT_TRUE(router_.Dispatch(client::TSmWearName{3, "Helm"}.Build()));
  EXPECT_EQ(win_->Entries().WearName(3), "Helm");
  client::TSmAttribValues values;
  // The label shows the value in hundredths: 1234 becomes "12.34".
  values.light = 1234;
  ASSERT_TRUE(router_.Dispatch(values.Build()));
  EXPECT_EQ(win_->AttribLabel(0).Caption(), "12.34");
  Bytes points(9, 0);
  points[0] = client::SM_MAGICPOINT;
  // The four bytes at 5 to 8 fill the message exactly to its end.
  Put(points, 5, 77, 4);
  ASSERT_TRUE(router_.Dispatch(points));
  EXPECT_EQ(win_->MagicPoint().Caption(), "77");
  EXPECT_TRUE(logged_.empty());
  // The probe, the key bindings, the event text and the guild energy are the dispatcher's.
  for (const std::uint8_t code :
       {client::SM_PROBE, client::SM_HOTKEYS, client::SM_EVENTTEXT, client::SM_GUILDENERGY})
    EXPECT_FALSE(router_.Handles(code)) << int(code);
}

TEST_F(AttribHandlersTest, ARefusedMessageIsLoggedAndChangesNothing) {
  Bytes item = ItemMessage(40, "Far", 1, 5);  // no slot 40
  // Dispatch answers true even for a refused message: it tells that the code has a handler, not
  // that the window accepted the content. The refusal shows only in the log.
  ASSERT_TRUE(router_.Dispatch(item));
  Bytes cut = ItemMessage(2, "Cut", 1, 5);
  // Of the 35 bytes 20 are left, which cuts the message before the count at byte 21. The slot is
  // still readable, yet nothing may be stored in it.
  cut.resize(20);
  ASSERT_TRUE(router_.Dispatch(cut));
  EXPECT_FALSE(win_->Entries().Item(2).Filled);
  EXPECT_EQ(logged_, (std::vector<std::string>{"1 character window message 6 ignored",
                                               "1 character window message 6 ignored"}));
}

TEST_F(TFrmAttribTest, GroundItemsOfKindTwoAreListedExceptTheUnlistedPictures) {
  // Kind 2 alone is listed. Pictures 8, 67 and 70 are left out, while 66 and 71, just outside that
  // run, are in.
  const struct {
    std::uint32_t id;
    int picture, kind;
    bool listed;
  } cases[] = {{1, 5, 2, true},  {2, 8, 2, false}, {3, 67, 2, false}, {4, 70, 2, false},
               {5, 66, 2, true}, {6, 71, 2, true}, {7, 5, 1, false},  {8, 5, 3, false}};
  std::vector<client::TGroundItem> expected;
  for (const auto& c : cases) {
    win_->ItemShown(c.id, "I" + std::to_string(c.id), 10, 20, c.picture, c.kind);
    if (c.listed) expected.push_back({c.id, "I" + std::to_string(c.id), 10, 20});
  }
  EXPECT_EQ(win_->GroundItems(), expected);
  // Shown again elsewhere: one entry, at its new cell.
  win_->ItemShown(5, "I5", 11, 21, 66, 2);
  win_->ItemHidden(1);
  // Hiding an id that is not in the list does nothing.
  win_->ItemHidden(99);
  // An item shown again moves to the end, so 5 now follows 6.
  EXPECT_EQ(win_->GroundItems(), (std::vector<client::TGroundItem>{{6, "I6", 10, 20}, {5, "I5", 11, 21}}));
}

TEST_F(TFrmAttribTest, TheMapEntryResetForgetsTheClickTheCandidateAndTheGroundItems) {
  Feed(ItemMessage(0, "Sword", 1, 5));
  win_->ItemShown(1, "Gold", 3, 4, 5, 2);
  // The click is only held for now; SendPendingClick would pass it on.
  win_->ClickSlot(client::CM_CLICK, 0);
  ASSERT_TRUE(win_->ClickPending());
  win_->ResetTransient();
  EXPECT_FALSE(win_->ClickPending());
  EXPECT_TRUE(win_->GroundItems().empty());
  EXPECT_FALSE(win_->HasCandidate());
  // This would send a click that was still pending, so the empty list proves that the reset
  // dropped it.
  Frame();
  EXPECT_TRUE(sent_.empty());
  EXPECT_TRUE(win_->Entries().Item(0).Filled);  // the tables stay
}

TEST_F(TFrmAttribTest, TheEventLabelFlashesAndIsClearedWhenOld) {
  win_->ShowEvent("Quest", 500);
  EXPECT_EQ(win_->LbEvent().Caption(), "Quest");
  win_->EventFrame(600, 0x0000FF);
  EXPECT_EQ(win_->LbEvent().FontColor, client::ColorToRGB555(0x0000FF));
  // The label was shown at 500 and is still up at 650; at 651, more than 150 later, it is cleared.
  // Until then each frame sets the colour anew.
  win_->EventFrame(650, 0xFF0000);
  EXPECT_EQ(win_->LbEvent().FontColor, client::ColorToRGB555(0xFF0000));
  EXPECT_TRUE(win_->EventShown());
  win_->EventFrame(651, 0x00FF00);
  EXPECT_FALSE(win_->EventShown());
  EXPECT_EQ(win_->LbEvent().Caption(), "");
  win_->SetAgeText("12.34");
  EXPECT_EQ(win_->LbAge().Caption(), "12.34");
}

}  // namespace
}  // namespace attribtest
