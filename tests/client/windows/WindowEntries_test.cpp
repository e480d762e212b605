// The windows' ways in from the main dispatcher: every window code reaches the entry of its
// window (code 50 the four windows in their order), an entry not set ignores the message, and
// the main form's own window codes hide or fill the windows they name.
#include "client/windows/WindowEntries.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/net/uServerMessages.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class WindowEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client::RegisterWindowCodes(router_, entries_, [this](int level, std::string_view line) {
      logged_.push_back({level, std::string(line)});
    });
  }
  // Every message entry records its name and the code it saw; `takes` says what it answers.
  void SetAll(bool takes) {
    for (const auto& [name, member] : Members())
      entries_.*member = [this, name, takes](std::span<const std::uint8_t> m) {
        seen_.push_back(name + ":" + std::to_string(m[0]));
        return takes;
      };
  }
  static std::map<std::string, client::TWindowEntry client::TWindowEntries::*> Members() {
    std::map<std::string, client::TWindowEntry client::TWindowEntries::*> out;
    for (const auto& row : client::WindowCodeTable())
      for (const auto& t : row.Targets) out[std::string(t.Name)] = t.Entry;
    return out;
  }

  client::TMessageRouter router_;
  client::TWindowEntries entries_;
  std::vector<std::string> seen_;
  std::vector<std::pair<int, std::string>> logged_;
};

TEST_F(WindowEntriesTest, EveryWindowCodeReachesItsWindow) {
  SetAll(true);
  const std::vector<std::pair<std::vector<int>, std::string>> expected{
      {{44}, "ExchangeWindow"},
      {{45}, "QuantityWindow"},
      {{51, 103}, "DepositoryWindow"},
      {{53, 54, 58, 95}, "BattleIndicator"},
      {{57}, "MiniMapWindow"},
      {{60}, "PasswordWindow"},
      {{63}, "HelpWindow"},
      {{65, 66, 67, 80}, "NpcTradeWindow"},
      {{68, 69, 70}, "SkillWindow"},
      {{73, 97}, "ItemHelpWindow"},
      {{77, 78, 79, 81}, "TradeWindow"},
      {{88, 89}, "BestMagicWindow"},
      {{90}, "SpecialMagicWindow"},
      {{96}, "CharAttribWindow"},
      {{98, 101, 102, 107, 200, 201, 202, 203}, "ConfirmDialog"},
      {{99}, "TeamMemberWindow"},
      {{100, 104, 106}, "InputDialog"},
      {{105}, "GuildInfoWindow"},
  };
  for (const auto& [codes, window] : expected) {
    for (const int code : codes) {
      seen_.clear();
      ASSERT_TRUE(router_.Handles(static_cast<std::uint8_t>(code))) << code;
      EXPECT_TRUE(router_.Dispatch(Bytes{static_cast<std::uint8_t>(code), 1, 2}));
      EXPECT_EQ(seen_, std::vector<std::string>{window + ":" + std::to_string(code)}) << code;
    }
  }
  // Code 50 goes to all four, in this order.
  seen_.clear();
  router_.Dispatch(Bytes{client::SM_OPENWINDOW, 7});
  EXPECT_EQ(seen_, (std::vector<std::string>{"DepositoryWindow:50", "BattleListWindow:50",
                                             "MessageBoxWindow:50", "MagicOfferWindow:50"}));
  EXPECT_TRUE(logged_.empty());
}

TEST_F(WindowEntriesTest, AnEntryNotSetIgnoresTheMessageAndARefusalIsCounted) {
  // Nothing set: every code is taken by the table and goes nowhere.
  for (const auto& row : client::WindowCodeTable()) EXPECT_TRUE(router_.Dispatch(Bytes{row.Code, 0, 0}));
  EXPECT_TRUE(logged_.empty());

  // Only the depository there: it sees code 50, the three missing windows are skipped, and a
  // kind it does not take is not counted (it may have been for one of them).
  entries_.DepositoryWindow = [this](std::span<const std::uint8_t> m) {
    seen_.push_back("DepositoryWindow:" + std::to_string(m[0]));
    return false;
  };
  router_.Dispatch(Bytes{client::SM_OPENWINDOW, 1});
  EXPECT_EQ(seen_, std::vector<std::string>{"DepositoryWindow:50"});
  EXPECT_TRUE(logged_.empty());
  // Its own code refused by it is counted at level 1.
  router_.Dispatch(Bytes{client::SM_DEPOSITORYITEM});
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_EQ(logged_[0], (std::pair<int, std::string>{1, "unread window message 51 ignored (1 so far)"}));

  // All four there and none takes it: counted too.
  SetAll(false);
  router_.Dispatch(Bytes{client::SM_OPENWINDOW, 1});
  EXPECT_EQ(logged_.size(), 2u);
}

TEST_F(WindowEntriesTest, TheMainFormsWindowCodesHideAndFillTheWindows) {
  std::vector<std::string> done;
  const auto note = [&done](const char* what) { return [&done, what] { done.push_back(what); }; };
  entries_.HideExchange = note("exchange");
  entries_.HideQuantity = note("quantity");
  entries_.HideDepository = note("depository");
  entries_.HideMessageBox = note("message box");
  entries_.HideMagicOffer = note("magic offer");
  entries_.HideBattleList = note("battle list");
  entries_.SearchWindow = [&done](std::uint32_t value, const std::string& text) {
    done.push_back("search " + std::to_string(value) + " " + text);
  };
  const std::vector<std::pair<Bytes, std::vector<std::string>>> cases{
      {{client::SM_EXCHANGECLOSE}, {"exchange", "quantity"}},
      {{client::SM_CLOSEWINDOW, 7}, {"depository"}},
      {{client::SM_CLOSEWINDOW, 8}, {"depository"}},
      {{client::SM_CLOSEWINDOW, 9}, {"message box"}},
      {{client::SM_CLOSEWINDOW, 14}, {"magic offer"}},
      {{client::SM_CLOSEWINDOW, 20}, {"battle list"}},
      {{client::SM_CLOSEWINDOW, 21}, {"battle list"}},
      {{client::SM_CLOSEWINDOW, 22}, {"battle list"}},
      {{client::SM_CLOSEWINDOW, 10}, {}},
      {{client::SM_CLOSEWINDOW, 0}, {}},
      {client::TSmSearchItem{77, "Swords,Long,Short"}.Build(), {"search 77 Swords,Long,Short"}},
  };
  for (const auto& [message, expected] : cases) {
    done.clear();
    EXPECT_TRUE(router_.Dispatch(message));
    EXPECT_EQ(done, expected) << int(message[1 % message.size()]);
  }
  // Cut short: the close without its kind, the search text running past the end.
  done.clear();
  Bytes cut = client::TSmSearchItem{1, "abc"}.Build();
  cut.pop_back();
  router_.Dispatch(cut);
  router_.Dispatch(Bytes{client::SM_CLOSEWINDOW});
  EXPECT_TRUE(done.empty());
  ASSERT_EQ(logged_.size(), 2u);
  EXPECT_EQ(logged_[1].first, 1);
  EXPECT_EQ(logged_[1].second, "malformed window closing ignored (2 so far)");

  // Nothing set: the same codes change nothing.
  client::TMessageRouter bare;
  client::TWindowEntries none;
  client::RegisterWindowCodes(bare, none);
  EXPECT_TRUE(bare.Dispatch(Bytes{client::SM_EXCHANGECLOSE}));
  EXPECT_TRUE(bare.Dispatch(Bytes{client::SM_CLOSEWINDOW, 7}));
  EXPECT_TRUE(bare.Dispatch(client::TSmSearchItem{1, "x"}.Build()));
}

TEST_F(WindowEntriesTest, EachCodeHasOneOwner) {
  client::TWindowEntries other;
  EXPECT_THROW(client::RegisterWindowCodes(router_, other), std::logic_error);
}

}  // namespace
