// Requests of the game windows: CM_SEARCH 26, CM_QUANTITY 27, CM_EXCHANGECANCEL 28,
// CM_DIALOGANSWER 30, CM_MAGICOFFER 35, CM_BOTTOMCMD 38, CM_KEYBIND 39, CM_PASSETC 40,
// the one-text requests CM_HELP 41, CM_NPCTRADECMD 43, CM_INPUTDIALOG 61 and 66 and
// CM_DEPOSITORYCMD 64, CM_SKILLMAKE 45 and 46, CM_TRADEMSG 48, CM_MARKETCOUNT 49,
// CM_MAGICLEVEL 53, CM_MANUFACTURE 55, CM_ITEMHELPCMD 56, 57 and 58, CM_CONFIRMANSWER 59
// and its yes/no codes, CM_INPUTDIALOG_65.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "client/net/uLayout.h"
#include "client/net/uRequestCodes.h"

namespace client {

// 26: bytes 5 to 23 stay zero.
struct TCmSearch {
  static constexpr TLayout kLayout{CM_SEARCH, 26, TSize::AtLeast, TParse::Strict};
  std::uint32_t value = 0;  // as the search window received it
  std::string text;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.value).At(24).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TCmSearch);
};

// 27: B, C and A as the quantity window received them; the count is 0 when refused.
struct TCmQuantity {
  static constexpr TLayout kLayout{CM_QUANTITY, 14};
  std::uint8_t accepted = 0;
  std::int16_t valueB = 0, valueC = 0;
  std::uint32_t valueA = 0, count = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.accepted).I16(m.valueB).I16(m.valueC).U32(m.valueA).U32(m.count);
  }
  EON_MESSAGE_LAYOUT(TCmQuantity);
};

struct TCmExchangeCancel {
  static constexpr TLayout kLayout{CM_EXCHANGECANCEL, 3};
  template <class Io, class M>
  static void Fields(Io&, M&) {}
  EON_MESSAGE_LAYOUT(TCmExchangeCancel);
};

// 30: a window's answer; the battle list adds its action and the selected line.
struct TCmDialogAnswer {
  static constexpr std::size_t kLineWidth = 31;  // count byte and at most 30 bytes
  static constexpr TLayout kLayout{CM_DIALOGANSWER, 36};
  std::uint8_t kind = 0, id = 0;
  std::uint8_t answer = 0;  // 1 OK or confirm, 0 cancel
  std::uint8_t action = 0;
  std::string line;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.kind).U8(m.id).U8(m.answer).U8(m.action).ShortText(m.line, kLineWidth);
  }
  EON_MESSAGE_LAYOUT(TCmDialogAnswer);
};

// 35: a new school martial art. The values are speed, body attack, recovery and avoid, then
// head, arm and leg attack, body, head, arm and leg armour, outer, inner and magic power and
// life; bytes 32 to 35 stay zero.
struct TCmMagicOffer {
  static constexpr std::size_t kNameWidth = 21;  // count byte and at most 20 bytes
  static constexpr TLayout kLayout{CM_MAGICOFFER, 58};
  std::string name;
  std::uint8_t kind = 0;
  std::array<std::int16_t, 15> values{};
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.Const(14).ShortText(m.name, kNameWidth).U8(m.kind);
    for (std::size_t i = 0; i < m.values.size(); ++i) {
      if (i == 4) io.At(36);
      io.I16(m.values[i]);
    }
  }
  EON_MESSAGE_LAYOUT(TCmMagicOffer);
};

// 38: byte 0 asks for the mini map.
struct TCmBottomCmd {
  static constexpr TLayout kLayout{CM_BOTTOMCMD, 3};
  std::uint8_t command = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.command);
  }
  EON_MESSAGE_LAYOUT(TCmBottomCmd);
};

// 39: key slot 0 to 7 (F5 to F12) and the entry's global number.
struct TCmKeyBind {
  static constexpr TLayout kLayout{CM_KEYBIND, 3};
  std::uint8_t keySlot = 0, number = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.keySlot).U8(m.number);
  }
  EON_MESSAGE_LAYOUT(TCmKeyBind);
};

struct TCmPassEtc {
  static constexpr std::size_t kPasswordWidth = 9;
  static constexpr TLayout kLayout{CM_PASSETC, 11};
  std::string password;
  std::uint8_t action = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.Name(m.password, kPasswordWidth).U8(m.action);
  }
  EON_MESSAGE_LAYOUT(TCmPassEtc);
};

// Code and one word string: a help command, an NPC dialogue command, the input dialog's
// text, a storage page ("1" back, "2" on).
struct TCmText {
  static constexpr std::uint8_t kCodes[] = {CM_HELP, CM_NPCTRADECMD, CM_INPUTDIALOG, CM_DEPOSITORYCMD,
                                            CM_INPUTDIALOG_66};
  static constexpr TLayout kLayout{kAnyCode, 3, TSize::AtLeast, TParse::Strict};
  std::string text;
  std::uint8_t code = CM_HELP;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(0).OneOf(m.code, kCodes).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TCmText);
};

// 45 makes from the slots, 46 takes the made item.
struct TCmSkillMake {
  static constexpr std::uint8_t kCodes[] = {CM_SKILLMAKE, CM_SKILLMAKE_46};
  static constexpr TLayout kLayout{kAnyCode, 3};
  std::uint8_t code = CM_SKILLMAKE;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(0).OneOf(m.code, kCodes);
  }
  EON_MESSAGE_LAYOUT(TCmSkillMake);
};

// 48: 1 opens the own shop with the title, 2 closes it with an empty text.
struct TCmTradeMsg {
  static constexpr TLayout kLayout{CM_TRADEMSG, 4, TSize::AtLeast, TParse::Strict};
  std::uint8_t action = 0;
  std::string title;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.action).WordString(m.title);
  }
  EON_MESSAGE_LAYOUT(TCmTradeMsg);
};

// 49: X and Y as received; count and price 0 when cancelled.
struct TCmMarketCount {
  static constexpr TLayout kLayout{CM_MARKETCOUNT, 14};
  std::uint8_t accepted = 0;
  std::int16_t valueX = 0, valueY = 0;
  std::uint32_t count = 0, price = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.accepted).I16(m.valueX).I16(m.valueY).U32(m.count).U32(m.price);
  }
  EON_MESSAGE_LAYOUT(TCmMarketCount);
};

// 53: the special magic sends row 0, a supreme art the row of its button.
struct TCmMagicLevel {
  static constexpr TLayout kLayout{CM_MAGICLEVEL, 3};
  std::uint8_t magic = 0, row = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.magic).U8(m.row);
  }
  EON_MESSAGE_LAYOUT(TCmMagicLevel);
};

// 55: material k's inventory slot and count; unused materials are 0.
struct TCmManufacture {
  static constexpr TLayout kLayout{CM_MANUFACTURE, 17};
  std::array<std::uint16_t, 4> slots{}, counts{};
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    for (auto& s : m.slots) io.U16(s);
    for (auto& c : m.counts) io.U16(c);
  }
  EON_MESSAGE_LAYOUT(TCmManufacture);
};

// 56: the item help window's button, by its tag.
struct TCmItemHelpButton {
  static constexpr TLayout kLayout{CM_ITEMHELPCMD, 3};
  std::uint16_t tag = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.tag);
  }
  EON_MESSAGE_LAYOUT(TCmItemHelpButton);
};

// 57 locks, 58 unlocks the inventory slot last right-clicked.
struct TCmItemLock {
  static constexpr std::uint8_t kCodes[] = {CM_ITEMHELPCMD_57, CM_ITEMHELPCMD_58};
  static constexpr TLayout kLayout{kAnyCode, 2};
  std::uint8_t slot = 0;
  std::uint8_t code = CM_ITEMHELPCMD_57;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(0).OneOf(m.code, kCodes).U8(m.slot);
  }
  EON_MESSAGE_LAYOUT(TCmItemLock);
};

// 59: the answer to a confirmation with caption, both values sent back.
struct TCmConfirmAnswer {
  static constexpr std::size_t kSecondWidth = 38;
  static constexpr TLayout kLayout{CM_CONFIRMANSWER, 59};
  std::uint8_t cancelled = 0;  // 0 OK, 1 cancel
  std::string first, second;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.cancelled).Name(m.first).Name(m.second, kSecondWidth);
  }
  EON_MESSAGE_LAYOUT(TCmConfirmAnswer);
};

// The answer to a confirmation without caption: "yes" or "no".
struct TCmConfirmWord {
  static constexpr std::uint8_t kCodes[] = {CM_CONFIRMANSWER_62, CM_CONFIRMANSWER_63, CM_CONFIRMANSWER_67,
                                            CM_CONFIRMANSWER_68, CM_CONFIRMANSWER_99, CM_CONFIRMANSWER_100,
                                            CM_CONFIRMANSWER_101};
  static constexpr TLayout kLayout{kAnyCode, 3, TSize::AtLeast, TParse::Strict};
  std::string word;
  std::uint8_t code = CM_CONFIRMANSWER_62;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(0).OneOf(m.code, kCodes).WordString(m.word);
  }
  EON_MESSAGE_LAYOUT(TCmConfirmWord);
};

// 65: the value the input dialog received, then the typed text.
struct TCmInputValue {
  static constexpr TLayout kLayout{CM_INPUTDIALOG_65, 7, TSize::AtLeast, TParse::Strict};
  std::uint32_t value = 0;
  std::string text;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.value).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TCmInputValue);
};

}  // namespace client
