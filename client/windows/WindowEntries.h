// The ways in to the game windows that take server messages straight from the main
// dispatcher. Each window sets its entry when it is built; an entry left empty ignores the
// message, as a window that is not there would. A message entry gets the whole message (code
// byte first), reads it with its own layout and says whether it took it.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/net/uMessageRouter.h"

namespace client {

using TWindowEntry = std::function<bool(std::span<const std::uint8_t> message)>;

struct TWindowEntries {
  TWindowEntry ExchangeWindow;      // 44
  TWindowEntry QuantityWindow;      // 45
  TWindowEntry DepositoryWindow;    // 50 (first), 51, 103
  TWindowEntry BattleListWindow;    // 50 (second)
  TWindowEntry MessageBoxWindow;    // 50 (third)
  TWindowEntry MagicOfferWindow;    // 50 (fourth)
  TWindowEntry BattleIndicator;     // 53, 54, 58, 95
  TWindowEntry MiniMapWindow;       // 57
  TWindowEntry PasswordWindow;      // 60
  TWindowEntry HelpWindow;          // 63
  TWindowEntry NpcTradeWindow;      // 65, 66, 67, 80
  TWindowEntry SkillWindow;         // 68, 69, 70
  TWindowEntry ItemHelpWindow;      // 73, 97
  TWindowEntry TradeWindow;         // 77, 78, 79, 81
  TWindowEntry BestMagicWindow;     // 88, 89
  TWindowEntry SpecialMagicWindow;  // 90
  TWindowEntry CharAttribWindow;    // 96
  TWindowEntry ConfirmDialog;       // 98, 101, 102, 107, 200-203
  TWindowEntry TeamMemberWindow;    // 99
  TWindowEntry InputDialog;         // 100, 104, 106
  TWindowEntry GuildInfoWindow;     // 105

  // What the main form's own window codes do to them (42, 43, 55).
  std::function<void(std::uint32_t value, const std::string& text)> SearchWindow;  // search and show
  std::function<void()> HideExchange;
  std::function<void()> HideQuantity;  // only hides it when it is visible
  std::function<void()> HideDepository;
  std::function<void()> HideMessageBox;
  std::function<void()> HideMagicOffer;
  std::function<void()> HideBattleList;
};

// One code of the window table: the code and the entries that get it, in this order.
struct TWindowTarget {
  TWindowEntry TWindowEntries::*Entry;
  std::string_view Name;  // the entry's name, for the log and the code table
};
struct TWindowCode {
  std::uint8_t Code;
  std::vector<TWindowTarget> Targets;
};

// The table RegisterWindowCodes enters, in code order.
const std::vector<TWindowCode>& WindowCodeTable();

// Enters every code of the table and SM_SEARCHITEM, SM_EXCHANGECLOSE and SM_CLOSEWINDOW. A
// message refused by its layout or by the only window it goes to is ignored and logged at
// level 1 (log empty: not logged). The entries are read at each message; they outlive the
// router's use.
void RegisterWindowCodes(TMessageRouter& aRouter, TWindowEntries& aEntries,
                         std::function<void(int level, std::string_view line)> aLog = {});

}  // namespace client
