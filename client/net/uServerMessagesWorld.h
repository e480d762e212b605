// Map entry, screen and world state, the battle display and the messages the main form
// answers or turns into window actions: SM_NEWMAP 9, SM_SCREENEFFECT 38, SM_SCREENFLASH 93,
// SM_SIGNTEXTS 108, SM_CLICKLOCK 37, SM_ENERGY 62, SM_HOTKEYS 59, SM_GUILDENERGY 109,
// SM_ATTACKED 251, SM_CHECKFILES 52, SM_EXCHANGECLOSE 43 and SM_QUERY 75 (no fields),
// SM_CLOSEWINDOW 55, SM_SEARCHITEM 42, SM_PROBE 56, SM_BATTLE 53, SM_BATTLE_54 and 58.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/net/uLayout.h"
#include "client/net/uServerCodes.h"

namespace client {

struct TSmNewMap {
  static constexpr std::size_t kSize = 104;
  static constexpr TLayout kLayout{SM_NEWMAP, kSize};
  std::string mapFile, charName;
  std::uint32_t id = 0;
  std::uint16_t x = 0, y = 0;
  std::string objFile, tileFile, roofFile;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.Name(m.mapFile).Name(m.charName).U32(m.id).U16(m.x).U16(m.y);
    io.Name(m.objFile).Name(m.tileFile).Name(m.roofFile);
  }
  EON_MESSAGE_LAYOUT(TSmNewMap);
};

// 38: weather on the back screen, in the order the message carries the values.
struct TSmScreenEffect {
  static constexpr TLayout kLayout{SM_SCREENEFFECT, 18};
  std::uint32_t fallSpeed = 0, maxParticles = 0, rainPercent = 0;
  std::uint32_t duration = 0;  // clock units
  std::uint8_t weatherKind = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.fallSpeed).U32(m.maxParticles).U32(m.rainPercent).U32(m.duration).U8(m.weatherKind);
  }
  EON_MESSAGE_LAYOUT(TSmScreenEffect);
};

// 93: kind 1 shakes the back screen for `value` clock units.
struct TSmScreenFlash {
  static constexpr TLayout kLayout{SM_SCREENFLASH, 6};
  std::uint8_t kind = 0;
  std::uint32_t value = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.kind).U32(m.value);
  }
  EON_MESSAGE_LAYOUT(TSmScreenFlash);
};

// 108: the south map's ten sign texts, kept as the record the message is (code byte
// included); bytes past the record are not part of it.
struct TSmSignTexts {
  static constexpr std::size_t kSize = 201;
  static constexpr std::size_t kTexts = 10;
  static constexpr std::size_t kStride = 19;
  static constexpr TLayout kLayout{SM_SIGNTEXTS, kSize};
  std::array<std::uint8_t, kSize> record{SM_SIGNTEXTS};
  // Text k runs from byte 1 + 19k to its zero, which may lie in a later text's bytes; it
  // ends at the record's end at the latest. Empty for k beyond the ten.
  std::string Text(std::size_t k) const;
  // Writes text k from its start, zero-terminated, without touching the bytes after that.
  void SetText(std::size_t k, std::string_view text);
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.Raw(std::span(m.record).subspan(1));
  }
  EON_MESSAGE_LAYOUT(TSmSignTexts);
};

// 37: 0 allows modifier clicks on the world, anything else refuses them.
struct TSmClickLock {
  static constexpr TLayout kLayout{SM_CLICKLOCK, 3};
  std::uint16_t value = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.value);
  }
  EON_MESSAGE_LAYOUT(TSmClickLock);
};

struct TSmEnergy {
  static constexpr TLayout kLayout{SM_ENERGY, 22};
  std::string name;
  std::uint16_t level = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.Name(m.name).U16(m.level);
  }
  EON_MESSAGE_LAYOUT(TSmEnergy);
};

// 59: the bindings of F5 to F12.
struct TSmHotkeys {
  static constexpr TLayout kLayout{SM_HOTKEYS, 9};
  std::array<std::uint8_t, 8> keys{};
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.Raw(m.keys);
  }
  EON_MESSAGE_LAYOUT(TSmHotkeys);
};

struct TSmGuildEnergy {
  static constexpr TLayout kLayout{SM_GUILDENERGY, 3};
  std::uint16_t level = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.level);
  }
  EON_MESSAGE_LAYOUT(TSmGuildEnergy);
};

// 251: the retaliation notice counts only at exactly this size.
struct TSmAttacked {
  static constexpr TLayout kLayout{SM_ATTACKED, 13, TSize::Exact};
  std::uint32_t attacker = 0;
  std::int32_t minDistance = 0, maxDistance = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.attacker).I32(m.minDistance).I32(m.maxDistance);
  }
  EON_MESSAGE_LAYOUT(TSmAttacked);
};

struct TSmCheckFiles {
  static constexpr TLayout kLayout{SM_CHECKFILES, 2};
  std::uint8_t subKind = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.subKind);
  }
  EON_MESSAGE_LAYOUT(TSmCheckFiles);
};

// The code is the whole message: the exchange closes, or the server asks for the query reply.
struct TSmSignal {
  static constexpr std::uint8_t kCodes[] = {SM_EXCHANGECLOSE, SM_QUERY};
  static constexpr TLayout kLayout{kAnyCode, 1};
  std::uint8_t code = SM_QUERY;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(0).OneOf(m.code, kCodes);
  }
  EON_MESSAGE_LAYOUT(TSmSignal);
};

struct TSmCloseWindow {
  static constexpr TLayout kLayout{SM_CLOSEWINDOW, 2};
  std::uint8_t kind = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.kind);
  }
  EON_MESSAGE_LAYOUT(TSmCloseWindow);
};

// 42: the text's first ","-field is the search window's title, the others its choices.
struct TSmSearchItem {
  static constexpr TLayout kLayout{SM_SEARCHITEM, 7, TSize::AtLeast, TParse::Strict};
  std::uint32_t value = 0;
  std::string text;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.value).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmSearchItem);
};

// 56: restarts the walk counter; the block defers character moves to the next frame.
struct TSmProbe {
  static constexpr TLayout kLayout{SM_PROBE, 25};
  std::uint32_t first = 0, second = 0;
  std::array<std::uint8_t, 16> block{};
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.first).U32(m.second).Raw(m.block);
  }
  EON_MESSAGE_LAYOUT(TSmProbe);
};

// 53: the duel display.
struct TSmBattle {
  static constexpr std::size_t kNameWidth = 60;
  static constexpr TLayout kLayout{SM_BATTLE, 126};
  std::uint8_t markCount = 0;
  std::string leftName;
  std::uint8_t leftMarks = 0, leftPercent = 0;
  std::string rightName;
  std::uint8_t rightMarks = 0, rightPercent = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.markCount).Name(m.leftName, kNameWidth).U8(m.leftMarks).U8(m.leftPercent);
    io.Name(m.rightName, kNameWidth).U8(m.rightMarks).U8(m.rightPercent);
  }
  EON_MESSAGE_LAYOUT(TSmBattle);
};

// 54 (placed first) and 58 (placed second): a battle notice; bytes 1 and 2 are not read.
struct TSmBattleNotice {
  static constexpr std::uint8_t kCodes[] = {SM_BATTLE_54, SM_BATTLE_58};
  static constexpr TLayout kLayout{kAnyCode, 5, TSize::AtLeast, TParse::Strict};
  std::string text;
  std::uint8_t code = SM_BATTLE_54;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(0).OneOf(m.code, kCodes).At(3).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmBattleNotice);
};

}  // namespace client
