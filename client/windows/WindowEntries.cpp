/*
 * Connects server message codes to the windows that handle them. RegisterWindowCodes enters one
 * handler for each row of a fixed table, and Deliver offers the message to that row's entries;
 * three further codes are parsed here and call the search or hide functions directly. The handlers
 * refer to the shared TWindowEntries and look at it for each message, so a window may set or clear
 * its entry after registration. Refusals from these handlers go to one shared counter and log.
 */
#include "client/windows/WindowEntries.h"

#include <memory>
#include <string>

#include "client/net/uServerMessages.h"

namespace client {
namespace {

// Builds the member pointer and the logged name from the same word, so the two cannot disagree.
#define EON_WINDOW(member) \
  TWindowTarget { &TWindowEntries::member, #member }

// One object is shared by the handlers through a shared_ptr, so the count runs over all kinds of
// refusal and lives as long as a handler does.
struct TRefusals {
  std::function<void(int, std::string_view)> Log;
  int Count = 0;
  void Note(const std::string& what) {
    ++Count;
    if (Log) Log(1, what + " ignored (" + std::to_string(Count) + " so far)");
  }
};

using TRefusalsPtr = std::shared_ptr<TRefusals>;

// Every target whose window is there sees the message, in the table's order. Only when all of
// them are there and none took it is the message counted as refused: a window not built yet
// may be the one it was for.
void Deliver(const TWindowCode& aRow, TWindowEntries& aEntries, TRefusals& aRefusals,
             std::span<const std::uint8_t> aMessage) {
  bool all = true, taken = false;
  for (const TWindowTarget& t : aRow.Targets) {
    const TWindowEntry& entry = aEntries.*t.Entry;
    if (!entry) {
      all = false;
      continue;
    }
    // There is no stop at the first taker: later targets get the message too.
    if (entry(aMessage)) taken = true;
  }
  // Example: if three of the four SM_OPENWINDOW entries are set and none takes the message,
  // nothing is counted, as the fourth might have taken it.
  if (all && !taken) aRefusals.Note("unread window message " + std::to_string(aRow.Code));
}

void Call(const std::function<void()>& aHide) {
  if (aHide) aHide();
}

// Several kinds can share one window, such as 7 and 8. A kind without a case is ignored and not
// counted as a refusal, unlike a message that fails to parse.
void CloseWindow(TWindowEntries& aEntries, std::uint8_t aKind) {
  switch (aKind) {
    case 7:
    case 8:
      return Call(aEntries.HideDepository);
    case 9:
      return Call(aEntries.HideMessageBox);
    case 14:
      return Call(aEntries.HideMagicOffer);
    case 20:
    case 21:
    case 22:
      return Call(aEntries.HideBattleList);
    default:
      return;
  }
}

void RegisterMainWindowCodes(TMessageRouter& aRouter, TWindowEntries& aEntries,
                             const TRefusalsPtr& aRefusals) {
  aRouter.Register(SM_SEARCHITEM, [&aEntries, aRefusals](std::span<const std::uint8_t> message) {
    const auto m = TSmSearchItem::Parse(message);
    if (!m) return aRefusals->Note("malformed search message");
    if (aEntries.SearchWindow) aEntries.SearchWindow(m->value, m->text);
  });
  // The message's content is not read; its arrival alone hides both windows.
  aRouter.Register(SM_EXCHANGECLOSE, [&aEntries](std::span<const std::uint8_t>) {
    Call(aEntries.HideExchange);
    Call(aEntries.HideQuantity);
  });
  aRouter.Register(SM_CLOSEWINDOW, [&aEntries, aRefusals](std::span<const std::uint8_t> message) {
    const auto m = TSmCloseWindow::Parse(message);
    if (!m) return aRefusals->Note("malformed window closing");
    CloseWindow(aEntries, m->kind);
  });
}

}  // namespace

const std::vector<TWindowCode>& WindowCodeTable() {
  // Built once, on the first call, and kept until the program ends. The handlers hold references
  // to its rows, so it must stay one unchanging object. The order of targets within a row is the
  // order of delivery.
  static const std::vector<TWindowCode> table{
      {SM_EXCHANGE, {EON_WINDOW(ExchangeWindow)}},
      {SM_QUANTITY, {EON_WINDOW(QuantityWindow)}},
      {SM_OPENWINDOW,
       {EON_WINDOW(DepositoryWindow), EON_WINDOW(BattleListWindow), EON_WINDOW(MessageBoxWindow),
        EON_WINDOW(MagicOfferWindow)}},
      {SM_DEPOSITORYITEM, {EON_WINDOW(DepositoryWindow)}},
      {SM_BATTLE, {EON_WINDOW(BattleIndicator)}},
      {SM_BATTLE_54, {EON_WINDOW(BattleIndicator)}},
      {SM_MINIMAP, {EON_WINDOW(MiniMapWindow)}},
      {SM_BATTLE_58, {EON_WINDOW(BattleIndicator)}},
      {SM_PASSETC, {EON_WINDOW(PasswordWindow)}},
      {SM_HELP, {EON_WINDOW(HelpWindow)}},
      {SM_NPCTRADE, {EON_WINDOW(NpcTradeWindow)}},
      {SM_NPCTRADE_66, {EON_WINDOW(NpcTradeWindow)}},
      {SM_NPCTRADE_67, {EON_WINDOW(NpcTradeWindow)}},
      {SM_SKILL, {EON_WINDOW(SkillWindow)}},
      {SM_SKILL_69, {EON_WINDOW(SkillWindow)}},
      {SM_SKILL_70, {EON_WINDOW(SkillWindow)}},
      {SM_ITEMHELP, {EON_WINDOW(ItemHelpWindow)}},
      {SM_TRADE, {EON_WINDOW(TradeWindow)}},
      {SM_TRADE_78, {EON_WINDOW(TradeWindow)}},
      {SM_TRADE_79, {EON_WINDOW(TradeWindow)}},
      {SM_NPCTRADE_80, {EON_WINDOW(NpcTradeWindow)}},
      {SM_TRADE_81, {EON_WINDOW(TradeWindow)}},
      {SM_BESTMAGIC, {EON_WINDOW(BestMagicWindow)}},
      {SM_BESTMAGIC_89, {EON_WINDOW(BestMagicWindow)}},
      {SM_SPECIALMAGIC, {EON_WINDOW(SpecialMagicWindow)}},
      {SM_BATTLE_95, {EON_WINDOW(BattleIndicator)}},
      {SM_CHARATTRIB, {EON_WINDOW(CharAttribWindow)}},
      {SM_ITEMHELP_97, {EON_WINDOW(ItemHelpWindow)}},
      {SM_CONFIRM, {EON_WINDOW(ConfirmDialog)}},
      {SM_TEAM, {EON_WINDOW(TeamMemberWindow)}},
      {SM_INPUT, {EON_WINDOW(InputDialog)}},
      {SM_CONFIRM_101, {EON_WINDOW(ConfirmDialog)}},
      {SM_CONFIRM_102, {EON_WINDOW(ConfirmDialog)}},
      {SM_DEPOSITORYITEMB, {EON_WINDOW(DepositoryWindow)}},
      {SM_INPUT_104, {EON_WINDOW(InputDialog)}},
      {SM_GUILDINFO, {EON_WINDOW(GuildInfoWindow)}},
      {SM_INPUT_106, {EON_WINDOW(InputDialog)}},
      {SM_CONFIRM_107, {EON_WINDOW(ConfirmDialog)}},
      {SM_CONFIRM_200, {EON_WINDOW(ConfirmDialog)}},
      {SM_CONFIRM_201, {EON_WINDOW(ConfirmDialog)}},
      {SM_CONFIRM_202, {EON_WINDOW(ConfirmDialog)}},
      {SM_CONFIRM_203, {EON_WINDOW(ConfirmDialog)}},
  };
  return table;
}

void RegisterWindowCodes(TMessageRouter& aRouter, TWindowEntries& aEntries,
                         std::function<void(int level, std::string_view line)> aLog) {
  auto refusals = std::make_shared<TRefusals>();
  refusals->Log = std::move(aLog);
  for (const TWindowCode& row : WindowCodeTable())
    aRouter.Register(row.Code, [&row, &aEntries, refusals](std::span<const std::uint8_t> message) {
      Deliver(row, aEntries, *refusals, message);
    });
  RegisterMainWindowCodes(aRouter, aEntries, refusals);
}

}  // namespace client
