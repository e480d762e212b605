// Storage, exchange, quantity, skill, NPC trade and shop windows: SM_OPENWINDOW 50 (kinds 7,
// 8, 9, 32, 14, 20 to 22), SM_DEPOSITORYITEM 51 and SM_DEPOSITORYITEMB 103, SM_EXCHANGE 44,
// SM_QUANTITY 45, SM_SKILL 68, 69, 70, SM_NPCTRADE 65, 66, 67, 80, SM_TRADE 77, 78, 79, 81.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "client/net/uLayout.h"
#include "client/net/uServerCodes.h"

namespace client {

// 50 of kinds 7 and 32 (storage, guild storage), 8 (text list) and 9 (message box).
struct TSmOpenWindow {
  static constexpr std::uint8_t kKinds[] = {7, 8, 9, 32};
  static constexpr TLayout kLayout{SM_OPENWINDOW, 24, TSize::AtLeast, TParse::Strict};
  std::uint8_t kind = 7;
  std::uint8_t id = 0;
  std::string caption;
  std::string text;  // the state line, the lines split at CR, or the box's text
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.OneOf(m.kind, kKinds).U8(m.id).Name(m.caption).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmOpenWindow);
};

// 50 of kinds 20, 21 and 22: the battle list in mode kind - 20.
struct TSmOpenBattleList {
  static constexpr std::uint8_t kKinds[] = {20, 21, 22};
  static constexpr TLayout kLayout{SM_OPENWINDOW, 5, TSize::AtLeast, TParse::Strict};
  std::uint8_t kind = 20;
  std::uint8_t operation = 0;  // 0 fill, 1 append, 2 remove, 3 replace
  std::string text;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.OneOf(m.kind, kKinds).U8(m.operation).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmOpenBattleList);
};

// 50 of kind 14: the magic offer form, no fields.
struct TSmOpenMagicOffer {
  static constexpr TLayout kLayout{SM_OPENWINDOW, 2};
  template <class Io, class M>
  static void Fields(Io& io, M&) {
    io.Const(14);
  }
  EON_MESSAGE_LAYOUT(TSmOpenMagicOffer);
};

// 51 a storage slot (0 to 39), 103 a guild storage slot (40 to 79 name slot - 40).
struct TSmDepositoryItem {
  static constexpr std::uint8_t kCodes[] = {SM_DEPOSITORYITEM, SM_DEPOSITORYITEMB};
  static constexpr TLayout kLayout{kAnyCode, 30};
  std::uint8_t slot = 0;
  std::string name;
  std::uint16_t count = 0;
  std::uint8_t colour = 0;
  std::int16_t image = 0;
  std::uint16_t marker = 0;  // 1 or 2
  std::array<std::uint8_t, 2> kept{};
  std::uint8_t code = SM_DEPOSITORYITEM;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(0).OneOf(m.code, kCodes).U8(m.slot).Name(m.name).U16(m.count).U8(m.colour).I16(m.image);
    io.U16(m.marker).Raw(m.kept);
  }
  EON_MESSAGE_LAYOUT(TSmDepositoryItem);
};

// 44: the names and hints are one ","-separated text: player, partner, eight hints.
struct TSmExchange {
  static constexpr TLayout kLayout{SM_EXCHANGE, 29, TSize::AtLeast, TParse::Strict};
  std::array<std::int16_t, 8> images{};
  std::array<std::uint8_t, 8> colours{};
  std::uint8_t playerConfirmed = 0, partnerConfirmed = 0;
  std::string text;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    for (auto& image : m.images) io.I16(image);
    io.Raw(m.colours).U8(m.playerConfirmed).U8(m.partnerConfirmed).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmExchange);
};

// 45: A, B and C go back unchanged in the quantity answer.
struct TSmQuantity {
  static constexpr TLayout kLayout{SM_QUANTITY, 19, TSize::AtLeast, TParse::Strict};
  std::uint32_t valueA = 0;
  std::int16_t valueB = 0, valueC = 0;
  std::uint32_t initialCount = 0, maxCount = 0;
  std::string itemName;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.valueA).I16(m.valueB).I16(m.valueC).U32(m.initialCount).U32(m.maxCount).WordString(m.itemName);
  }
  EON_MESSAGE_LAYOUT(TSmQuantity);
};

// 68: the skill window opens.
struct TSmSkillOpen {
  static constexpr TLayout kLayout{SM_SKILL, 82};
  std::uint8_t tool = 0;
  std::string jobKind, jobGrade, toolName, gatherGrade;
  std::uint32_t gatherValue = 0;  // hundredths
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.tool).Name(m.jobKind).Name(m.jobGrade).Name(m.toolName).Name(m.gatherGrade).U32(m.gatherValue);
  }
  EON_MESSAGE_LAYOUT(TSmSkillOpen);
};

// 69: making starts; byte 1 is not read.
struct TSmSkillMaking {
  static constexpr TLayout kLayout{SM_SKILL_69, 42, TSize::AtLeast, TParse::Strict};
  std::string firstSound, secondSound;
  std::string doneText;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(2).Name(m.firstSound).Name(m.secondSound).WordString(m.doneText);
  }
  EON_MESSAGE_LAYOUT(TSmSkillMaking);
};

// 70: a slot (0 to 4) of the skill window.
struct TSmSkillSlot {
  static constexpr TLayout kLayout{SM_SKILL_70, 28};
  std::uint8_t slot = 0;
  std::string name;
  std::int32_t count = 0;
  std::uint8_t colour = 0;
  std::uint16_t image = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.slot).Name(m.name).I32(m.count).U8(m.colour).U16(m.image);
  }
  EON_MESSAGE_LAYOUT(TSmSkillSlot);
};

// 65: dialogue markup; bytes 1 to 19 are not read.
struct TSmNpcDialogue {
  static constexpr TLayout kLayout{SM_NPCTRADE, 22, TSize::AtLeast, TParse::Strict};
  std::string markup;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(20).WordString(m.markup);
  }
  EON_MESSAGE_LAYOUT(TSmNpcDialogue);
};

struct TSmNpcTrade {
  static constexpr TLayout kLayout{SM_NPCTRADE_66, 46, TSize::AtLeast, TParse::Strict};
  std::uint8_t mode = 0;
  std::string title, library;
  std::uint32_t picture = 0;
  std::string text;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.mode).Name(m.title).Name(m.library).U32(m.picture).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmNpcTrade);
};

struct TSmNpcGoods {
  static constexpr TLayout kLayout{SM_NPCTRADE_67, 7, TSize::AtLeast, TParse::Strict};
  std::int32_t price = 0;
  std::string entries;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.I32(m.price).WordString(m.entries);
  }
  EON_MESSAGE_LAYOUT(TSmNpcGoods);
};

// 80: another player's shop.
struct TSmNpcShop {
  static constexpr TLayout kLayout{SM_NPCTRADE_80, 7, TSize::AtLeast, TParse::Strict};
  std::int32_t charId = 0;
  std::string text;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.I32(m.charId).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmNpcShop);
};

// 77: the own shop opens with this many usable item slots.
struct TSmTradeOpen {
  static constexpr TLayout kLayout{SM_TRADE, 2};
  std::uint8_t slots = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.slots);
  }
  EON_MESSAGE_LAYOUT(TSmTradeOpen);
};

// 78: a slot of the own shop (slot 0 holds the coins); the window keeps the 32-byte record.
struct TSmTradeSlot {
  static constexpr TLayout kLayout{SM_TRADE_78, 32};
  std::uint8_t slot = 0;
  std::string name;
  std::int32_t count = 0;
  std::uint8_t colour = 0;
  std::int16_t image = 0;
  std::int32_t price = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.slot).Name(m.name).I32(m.count).U8(m.colour).I16(m.image).I32(m.price);
  }
  EON_MESSAGE_LAYOUT(TSmTradeSlot);
};

// 79: X and Y go back unchanged in the market count answer.
struct TSmTradeAsk {
  static constexpr TLayout kLayout{SM_TRADE_79, 9};
  std::int16_t valueX = 0, valueY = 0;
  std::uint32_t maxCount = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.I16(m.valueX).I16(m.valueY).U32(m.maxCount);
  }
  EON_MESSAGE_LAYOUT(TSmTradeAsk);
};

// 81: 1 the own shop is open, any other value closed.
struct TSmTradeState {
  static constexpr TLayout kLayout{SM_TRADE_81, 3};
  std::uint16_t state = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.state);
  }
  EON_MESSAGE_LAYOUT(TSmTradeState);
};

}  // namespace client
