// Server messages: each layout is described once (see uLayout.h) and runs both ways, so the
// client reads what the devserver writes through the same description. This file holds the
// login phase (SM_WINDOW 1, SM_MESSAGE 2, SM_CHARLIST 3, SM_CLOSE 252, SM_REDIRECT 253,
// SM_TRANSFER 254, SM_VERSION 255, the card data and birthplace list of SM_CHARCARD 250) and
// includes the topic files, so that one include gives every layout and TServerLayouts.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/net/uLayout.h"
#include "client/net/uServerCodes.h"
#include "client/net/uServerMessagesAttrib.h"
#include "client/net/uServerMessagesChars.h"
#include "client/net/uServerMessagesChat.h"
#include "client/net/uServerMessagesDialogs.h"
#include "client/net/uServerMessagesObjects.h"
#include "client/net/uServerMessagesTrade.h"
#include "client/net/uServerMessagesWorld.h"

namespace client {

struct TSmWindow {
  static constexpr TLayout kLayout{SM_WINDOW, 3};
  std::uint8_t kind = 0;
  std::uint8_t value = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.kind).U8(m.value);
  }
  EON_MESSAGE_LAYOUT(TSmWindow);
};

struct TSmMessage {
  static constexpr TLayout kLayout{SM_MESSAGE, 3};
  std::uint16_t kind = 0;
  std::string text;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.kind).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmMessage);
};

struct TSmCharList {
  static constexpr TLayout kLayout{SM_CHARLIST, 1};
  std::string list;  // entries "name:server" separated by ","
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.WordString(m.list);
  }
  EON_MESSAGE_LAYOUT(TSmCharList);
};

struct TSmClose {
  static constexpr TLayout kLayout{SM_CLOSE, 3};
  std::uint16_t value = 0;
  std::string text;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.value).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmClose);
};

struct TSmRedirect {
  static constexpr TLayout kLayout{SM_REDIRECT, 24};
  std::string host;
  std::uint32_t port = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.Name(m.host).U32(m.port);
  }
  EON_MESSAGE_LAYOUT(TSmRedirect);
};

struct TSmTransfer {
  static constexpr TLayout kLayout{SM_TRANSFER, 81};
  std::string first, second, character, host;
  std::uint32_t port = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.Name(m.first).Name(m.second).Name(m.character).Name(m.host).U32(m.port);
  }
  EON_MESSAGE_LAYOUT(TSmTransfer);
};

struct TSmVersion {
  static constexpr TLayout kLayout{SM_VERSION, 3};
  std::uint16_t kind = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.kind);
  }
  EON_MESSAGE_LAYOUT(TSmVersion);
};

// Card data: message 250 with [1] = 1 and sub-kind 0 (cards available), 1 (a card) or 2 (end
// of cards), read as a zero-filled 331-byte record. Flags count only in a message of at least
// 75 bytes; that rule is the reader's, who has the message.
struct TSmCharCard {
  static constexpr std::size_t kRecord = 331;
  static constexpr std::size_t kNameWidth = 21;
  static constexpr std::size_t kLayers = 9;
  static constexpr std::size_t kSceneSize = 256;
  static constexpr std::uint8_t kSubKinds[] = {0, 1, 2};
  static constexpr TLayout kLayout{SM_CHARCARD, 3};
  std::uint8_t subKind = 0;
  std::int16_t requestNumber = 0;
  std::uint8_t status = 0;
  std::uint8_t gender = 0;  // 0 male, 1 female
  std::string name, server;
  std::uint8_t body = 0;
  std::array<std::uint8_t, 2 * kLayers> layers{};  // (sprite number, colour) for layers 1 to 9
  std::uint8_t flags = 0;                          // bit 0: scene data present
  std::int16_t sceneA = 0;
  std::uint16_t sceneB = 0;
  std::array<std::uint8_t, kSceneSize> scene{};
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.Const(1).OneOf(m.subKind, kSubKinds).ZeroFill(kRecord);
    io.I16(m.requestNumber).U8(m.status).U8(m.gender).Name(m.name, kNameWidth).Name(m.server, kNameWidth);
    io.U8(m.body).At(51).Raw(m.layers).U8(m.flags).At(71).I16(m.sceneA).U16(m.sceneB).Raw(m.scene);
  }
  EON_MESSAGE_LAYOUT(TSmCharCard);
};

// The birthplace list: message 250 of exactly 612 bytes with [1] = 1 and [2] = 3.
struct TSmBirthplaces {
  static constexpr std::size_t kSlots = 32;
  static constexpr std::size_t kSize = 612;
  static constexpr TLayout kLayout{SM_CHARCARD, kSize, TSize::Exact};
  std::uint8_t count = 0;
  std::array<std::string, kSlots> names;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.Const(1).Const(3).U8(m.count);
    for (auto& name : m.names) io.Name(name);
  }
  EON_MESSAGE_LAYOUT(TSmBirthplaces);
};

using TServerLayouts = TLayoutList<
    // login
    TSmWindow, TSmMessage, TSmCharList, TSmClose, TSmRedirect, TSmTransfer, TSmVersion, TSmCharCard,
    TSmBirthplaces,
    // characters, items and objects
    TSmShow, TSmHide, TSmMove, TSmFeature, TSmAction, TSmHealthBar, TSmChangeName, TSmEffect, TSmInputMode,
    TSmItemShow, TSmDynObjShow, TSmDynObjChange, TSmMagicFly,
    // speech, bottom bar, sound
    TSmSay, TSmSayNear, TSmText, TSmAttribBase, TSmLife, TSmWhisper, TSmMusic, TSmSound,
    // world and screen
    TSmNewMap, TSmScreenEffect, TSmScreenFlash, TSmSignTexts, TSmClickLock, TSmEnergy, TSmHotkeys,
    TSmGuildEnergy, TSmAttacked, TSmCheckFiles, TSmSignal, TSmCloseWindow, TSmSearchItem, TSmProbe, TSmBattle,
    TSmBattleNotice,
    // character window
    TSmHaveItem, TSmHaveMagic, TSmWearName, TSmAttribValues, TSmMagicPoint, TSmCharAttrib,
    // storage, exchange, skill, trade
    TSmOpenWindow, TSmOpenBattleList, TSmOpenMagicOffer, TSmDepositoryItem, TSmExchange, TSmQuantity,
    TSmSkillOpen, TSmSkillMaking, TSmSkillSlot, TSmNpcDialogue, TSmNpcTrade, TSmNpcGoods, TSmNpcShop,
    TSmTradeOpen, TSmTradeSlot, TSmTradeAsk, TSmTradeState,
    // help and dialogs
    TSmHelp, TSmItemHelp, TSmItemHelpButton, TSmPassEtc, TSmConfirm, TSmConfirmText, TSmInput, TSmInputValue,
    TSmTeam, TSmGuildInfo, TSmSpecialMagic, TSmBestMagic>;

}  // namespace client
