// The character window and the attribute window: SM_HAVEITEM 6, SM_HAVEMAGIC 7 and
// SM_HAVEMAGIC2 to 5 (34, 61, 76, 86), SM_WEARNAME 8, SM_ATTRIBVALUES 23, SM_MAGICPOINT 87,
// SM_CHARATTRIB 96.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "client/net/uLayout.h"
#include "client/net/uServerCodes.h"

namespace client {

// 6: an inventory slot. The window keeps the whole message with the slot.
struct TSmHaveItem {
  static constexpr TLayout kLayout{SM_HAVEITEM, 35};
  std::uint8_t slot = 0;
  std::string name;
  std::int32_t count = 0;
  std::uint8_t colour = 0;
  std::int16_t image = 0;
  std::uint32_t textColour = 0;
  std::uint8_t lock = 0;  // 0 none, 1 and 2 two kinds of lock
  std::array<std::uint8_t, 2> kept{};
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.slot)
        .Name(m.name)
        .I32(m.count)
        .U8(m.colour)
        .I16(m.image)
        .U32(m.textColour)
        .U8(m.lock)
        .Raw(m.kept);
  }
  EON_MESSAGE_LAYOUT(TSmHaveItem);
};

// A magic slot; the code names the page (7 page 2, 34 page 3, 61 page 4, 76 page 5, 86 page 6).
struct TSmHaveMagic {
  static constexpr std::uint8_t kCodes[] = {SM_HAVEMAGIC, SM_HAVEMAGIC2, SM_HAVEMAGIC3, SM_HAVEMAGIC4,
                                            SM_HAVEMAGIC5};
  static constexpr TLayout kLayout{kAnyCode, 25};
  std::uint8_t slot = 0;
  std::uint16_t icon = 0;
  std::string name;
  std::uint16_t level = 0;  // hundredths
  std::uint8_t code = SM_HAVEMAGIC;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(0).OneOf(m.code, kCodes).U8(m.slot).U16(m.icon).Name(m.name).U16(m.level);
  }
  EON_MESSAGE_LAYOUT(TSmHaveMagic);
};

// 8: the name of an equipment part (1 to 9) of the character picture.
struct TSmWearName {
  static constexpr TLayout kLayout{SM_WEARNAME, 21};
  std::uint8_t part = 0;
  std::string name;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.part).Name(m.name);
  }
  EON_MESSAGE_LAYOUT(TSmWearName);
};

// 23: values in hundredths; the words at 5, 13 and 23 to 27 are not shown.
struct TSmAttribValues {
  static constexpr TLayout kLayout{SM_ATTRIBVALUES, 35};
  std::uint16_t light = 0, dark = 0, talent = 0, goodChar = 0, badChar = 0;
  std::uint16_t adaptive = 0, revival = 0, immunity = 0, virtue = 0;
  std::uint16_t head = 0, arm = 0, leg = 0;  // 0 to 10000
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.light).U16(m.dark).At(7).U16(m.talent).U16(m.goodChar).U16(m.badChar);
    io.At(15).U16(m.adaptive).U16(m.revival).U16(m.immunity).U16(m.virtue);
    io.At(29).U16(m.head).U16(m.arm).U16(m.leg);
  }
  EON_MESSAGE_LAYOUT(TSmAttribValues);
};

// 87: bytes 1 to 4 are not read.
struct TSmMagicPoint {
  static constexpr TLayout kLayout{SM_MAGICPOINT, 9};
  std::int32_t points = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(5).I32(m.points);
  }
  EON_MESSAGE_LAYOUT(TSmMagicPoint);
};

// 96: attack speed, avoid, recovery, accuracy, keep-recovery, body, head, arm and leg damage,
// body, head, arm and leg armour.
struct TSmCharAttrib {
  static constexpr TLayout kLayout{SM_CHARATTRIB, 27};
  std::array<std::uint16_t, 13> values{};
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    for (auto& v : m.values) io.U16(v);
  }
  EON_MESSAGE_LAYOUT(TSmCharAttrib);
};

}  // namespace client
