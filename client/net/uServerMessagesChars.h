// Characters on the map: SM_SHOW 10, SM_HIDE 11 (and SM_ITEMHIDE 30, SM_DYNOBJHIDE 48),
// SM_MOVE 13, SM_TURN 15, SM_SETPOSITION 16, SM_FACE 74, SM_FEATURE 18, SM_ACTION 22,
// SM_HEALTHBAR 27, SM_CHANGENAME 46, SM_EFFECT 91, SM_INPUTMODE 92.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/net/uLayout.h"
#include "client/net/uServerCodes.h"

namespace client {

struct TSmShow {
  static constexpr std::size_t kFeatureSize = 51;
  static constexpr TLayout kLayout{SM_SHOW, 64, TSize::AtLeast, TParse::Strict};
  std::uint32_t id = 0;
  std::uint16_t direction = 0, x = 0, y = 0;
  std::array<std::uint8_t, kFeatureSize> feature{};
  std::string display;
  // The bytes after the display string (one byte 3 makes the character targetable).
  std::vector<std::uint8_t> trailer;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.id).U16(m.direction).U16(m.x).U16(m.y).Raw(m.feature).WordString(m.display).Rest(m.trailer);
  }
  EON_MESSAGE_LAYOUT(TSmShow);
};

// An identifier alone: a character, a ground item or a dynamic object leaves.
struct TSmHide {
  static constexpr std::uint8_t kCodes[] = {SM_HIDE, SM_ITEMHIDE, SM_DYNOBJHIDE};
  static constexpr TLayout kLayout{kAnyCode, 5};
  std::uint32_t id = 0;
  std::uint8_t code = SM_HIDE;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(0).OneOf(m.code, kCodes).U32(m.id);
  }
  EON_MESSAGE_LAYOUT(TSmHide);
};

// A character steps, turns or is put on a cell.
struct TSmMove {
  static constexpr std::uint8_t kCodes[] = {SM_MOVE, SM_TURN, SM_SETPOSITION, SM_FACE};
  static constexpr TLayout kLayout{kAnyCode, 11};
  std::uint8_t code = SM_MOVE;
  std::uint32_t id = 0;
  std::uint16_t direction = 0, x = 0, y = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(0).OneOf(m.code, kCodes).U32(m.id).U16(m.direction).U16(m.x).U16(m.y);
  }
  EON_MESSAGE_LAYOUT(TSmMove);
};

// 18: a character's new record and title. The same identifier may name a ground item or a
// dynamic object, whose values then sit inside the record's bytes.
struct TSmFeature {
  static constexpr TLayout kLayout{SM_FEATURE, 58, TSize::AtLeast, TParse::Strict};
  std::uint32_t id = 0;
  std::array<std::uint8_t, TSmShow::kFeatureSize> feature{};
  std::string title;  // may carry the chat text marker
  // Message offsets 42, 44, 51 and 53, read from the record for items and dynamic objects.
  std::uint16_t ItemPicture() const { return Word(42); }
  std::uint8_t ItemColour() const { return feature[44 - kRecordAt]; }
  std::uint16_t ObjectEffect() const { return Word(51); }
  std::uint8_t ObjectEffectKind() const { return feature[53 - kRecordAt]; }
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.id).Raw(m.feature).WordString(m.title);
  }
  EON_MESSAGE_LAYOUT(TSmFeature);

 private:
  static constexpr std::size_t kRecordAt = 5;
  std::uint16_t Word(std::size_t at) const {
    return static_cast<std::uint16_t>(feature[at - kRecordAt] | feature[at - kRecordAt + 1] << 8);
  }
};

// 22: an action; the three bytes name the overlay library when the last is above 0.
struct TSmAction {
  static constexpr TLayout kLayout{SM_ACTION, 10};
  std::uint32_t id = 0;
  std::uint16_t action = 0;
  std::array<std::uint8_t, 3> overlay{};
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.id).U16(m.action).Raw(m.overlay);
  }
  EON_MESSAGE_LAYOUT(TSmAction);
};

// 27: kind 1 a character's health, kind 5 a dynamic object's.
struct TSmHealthBar {
  static constexpr TLayout kLayout{SM_HEALTHBAR, 7};
  std::uint32_t id = 0;
  std::uint8_t kind = 0, percent = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.id).U8(m.kind).U8(m.percent);
  }
  EON_MESSAGE_LAYOUT(TSmHealthBar);
};

struct TSmChangeName {
  static constexpr TLayout kLayout{SM_CHANGENAME, 24};
  std::uint32_t id = 0;
  std::string name;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.id).Name(m.name);
  }
  EON_MESSAGE_LAYOUT(TSmChangeName);
};

// 91: the effect number travels one higher, so 0 means none.
struct TSmEffect {
  static constexpr TLayout kLayout{SM_EFFECT, 12};
  std::uint32_t id = 0;
  std::uint16_t effectPlusOne = 0;
  std::uint8_t kind = 0;
  std::uint32_t duration = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.id).U16(m.effectPlusOne).U8(m.kind).U32(m.duration);
  }
  EON_MESSAGE_LAYOUT(TSmEffect);
};

struct TSmInputMode {
  static constexpr TLayout kLayout{SM_INPUTMODE, 6};
  std::uint32_t id = 0;
  std::uint8_t mode = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.id).U8(m.mode);
  }
  EON_MESSAGE_LAYOUT(TSmInputMode);
};

}  // namespace client
