// Ground items, dynamic objects and flying magic: SM_ITEMSHOW 28, SM_DYNOBJSHOW 47,
// SM_DYNOBJCHANGE 49, SM_MAGICFLY 33. Their hide messages share TSmHide.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "client/net/uLayout.h"
#include "client/net/uServerCodes.h"

namespace client {

struct TSmItemShow {
  static constexpr TLayout kLayout{SM_ITEMSHOW, 32};
  std::uint32_t id = 0;
  std::string name;
  std::uint16_t x = 0, y = 0, picture = 0;
  std::uint8_t colour = 0, kind = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.id).Name(m.name).U16(m.x).U16(m.y).U16(m.picture).U8(m.colour).U8(m.kind);
  }
  EON_MESSAGE_LAYOUT(TSmItemShow);
};

// 47: the shape is the pairs (shapeA[i], shapeB[i]) while one of them is not zero; the ten
// bytes between the two halves are not read.
struct TSmDynObjShow {
  static constexpr std::size_t kShape = 10;
  static constexpr TLayout kLayout{SM_DYNOBJSHOW, 65};
  std::uint32_t id = 0;
  std::string name;
  std::uint16_t x = 0, y = 0, picture = 0;
  std::uint8_t mode = 0;
  std::uint16_t firstFrame = 0, secondFrame = 0;
  std::array<std::uint8_t, kShape> shapeA{}, shapeB{};
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.id)
        .Name(m.name)
        .U16(m.x)
        .U16(m.y)
        .U16(m.picture)
        .U8(m.mode)
        .U16(m.firstFrame)
        .U16(m.secondFrame);
    io.Raw(m.shapeA).At(55).Raw(m.shapeB);
  }
  EON_MESSAGE_LAYOUT(TSmDynObjShow);
};

struct TSmDynObjChange {
  static constexpr TLayout kLayout{SM_DYNOBJCHANGE, 10};
  std::uint32_t id = 0;
  std::uint8_t mode = 0;
  std::uint16_t firstFrame = 0, secondFrame = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.id).U8(m.mode).U16(m.firstFrame).U16(m.secondFrame);
  }
  EON_MESSAGE_LAYOUT(TSmDynObjChange);
};

// 33: bytes 13, 14, 16, 18 and 19 are not read.
struct TSmMagicFly {
  static constexpr TLayout kLayout{SM_MAGICFLY, 27};
  std::uint32_t attacker = 0, target = 0;
  std::uint16_t targetX = 0, targetY = 0;
  std::uint8_t a = 0, b = 0, c = 0;
  std::uint16_t attackerEffect = 0;
  std::uint8_t attackerEffectKind = 0;
  std::uint16_t magicEffect = 0;
  std::uint8_t magicEffectKind = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.attacker).U32(m.target).U16(m.targetX).U16(m.targetY);
    io.At(15).U8(m.a).At(17).U8(m.b).At(20).U8(m.c);
    io.U16(m.attackerEffect).U8(m.attackerEffectKind).U16(m.magicEffect).U8(m.magicEffectKind);
  }
  EON_MESSAGE_LAYOUT(TSmMagicFly);
};

}  // namespace client
