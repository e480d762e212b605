// The server messages the bottom bar decodes, each layout described once for the client and
// the servers that write them.
#pragma once
#include <cstdint>
#include <string>

#include "client/net/uLayout.h"

namespace client {

enum : std::uint8_t {
  SM_ATTRIBBASE = 5,
  SM_LIFE = 25,
  SM_USEDMAGICS = 32,
  SM_CAPTURE = 82,
  SM_WHISPER = 83,
};

// Gauge pairs: current then maximum.
struct TSmAttribBase {
  static constexpr TLayout kLayout{SM_ATTRIBBASE, 27};
  std::uint16_t age = 0;  // hundredths
  std::int32_t energy = 0;
  std::uint32_t energyMax = 0;
  std::uint16_t inPower = 0, inPowerMax = 0, outPower = 0, outPowerMax = 0;
  std::uint16_t magic = 0, magicMax = 0, life = 0, lifeMax = 0;
  std::string spouse;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.age).I32(m.energy).U32(m.energyMax);
    io.U16(m.inPower).U16(m.inPowerMax).U16(m.outPower).U16(m.outPowerMax);
    io.U16(m.magic).U16(m.magicMax).U16(m.life).U16(m.lifeMax).Name(m.spouse);
  }
  EON_MESSAGE_LAYOUT(TSmAttribBase);
};

struct TSmLife {
  static constexpr TLayout kLayout{SM_LIFE, 3};
  std::uint16_t life = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.life);
  }
  EON_MESSAGE_LAYOUT(TSmLife);
};

// Four names joined by ','.
struct TSmUsedMagics {
  static constexpr TLayout kLayout{SM_USEDMAGICS, 3, TSize::AtLeast, TParse::Strict};
  std::string names;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.WordString(m.names);
  }
  EON_MESSAGE_LAYOUT(TSmUsedMagics);
};

struct TSmCapture {
  static constexpr TLayout kLayout{SM_CAPTURE, 3, TSize::AtLeast, TParse::Strict};
  std::string text;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmCapture);
};

// A name field the bar does not use, then "name> text" or "name\" text".
struct TSmWhisper {
  static constexpr TLayout kLayout{SM_WHISPER, 22, TSize::AtLeast, TParse::Strict};
  std::string name;
  std::string line;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.Name(m.name).WordString(m.line);
  }
  EON_MESSAGE_LAYOUT(TSmWhisper);
};

}  // namespace client
