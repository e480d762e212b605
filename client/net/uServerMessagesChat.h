// Speech, the bottom bar and sound: SM_SAY 4, SM_SAYNEAR 12 and SM_BUBBLE 36, the one-text
// messages SM_EVENTTEXT 26, SM_USEDMAGICS 32, SM_MINIMAP 57, SM_CAPTURE 82 and SM_NOTICE 84,
// SM_ATTRIBBASE 5, SM_LIFE 25, SM_WHISPER 83, SM_MUSIC 39, SM_SOUND 41.
#pragma once
#include <cstdint>
#include <string>

#include "client/net/uLayout.h"
#include "client/net/uServerCodes.h"

namespace client {

struct TSmSay {
  static constexpr TLayout kLayout{SM_SAY, 7, TSize::AtLeast, TParse::Strict};
  std::uint16_t colour = 0, background = 0;
  std::string text;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.colour).U16(m.background).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmSay);
};

// 12 goes to the chat and the bubble, 36 to the bubble only; byte 5 is not read.
struct TSmSayNear {
  static constexpr std::uint8_t kCodes[] = {SM_SAYNEAR, SM_BUBBLE};
  static constexpr TLayout kLayout{kAnyCode, 8, TSize::AtLeast, TParse::Strict};
  std::uint32_t id = 0;
  std::string text;  // "name: words" for 12
  std::uint8_t code = SM_SAYNEAR;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(0).OneOf(m.code, kCodes).U32(m.id).At(6).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmSayNear);
};

// A word string at offset 1 and nothing else.
struct TSmText {
  static constexpr std::uint8_t kCodes[] = {SM_EVENTTEXT, SM_USEDMAGICS, SM_MINIMAP, SM_CAPTURE, SM_NOTICE};
  static constexpr TLayout kLayout{kAnyCode, 3, TSize::AtLeast, TParse::Strict};
  std::string text;
  std::uint8_t code = SM_NOTICE;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(0).OneOf(m.code, kCodes).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmText);
};

// 5: values the gauges and the attribute window show; the pairs are (current, maximum).
struct TSmAttribBase {
  static constexpr TLayout kLayout{SM_ATTRIBBASE, 46};
  std::uint16_t age = 0;  // hundredths
  std::int32_t energy = 0;
  std::uint32_t energyMax = 0;
  std::uint16_t innerPower = 0, innerPowerMax = 0;
  std::uint16_t outerPower = 0, outerPowerMax = 0;
  std::uint16_t magic = 0, magicMax = 0;
  std::uint16_t life = 0, lifeMax = 0;
  std::string spouse;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.age).I32(m.energy).U32(m.energyMax);
    io.U16(m.innerPower).U16(m.innerPowerMax).U16(m.outerPower).U16(m.outerPowerMax);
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

// 83: the name field is not used; the line holds name, separator and text.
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

// 39: the background music's file name, empty to stop it.
struct TSmMusic {
  static constexpr TLayout kLayout{SM_MUSIC, 5, TSize::AtLeast, TParse::Strict};
  std::string name;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(3).WordString(m.name);
  }
  EON_MESSAGE_LAYOUT(TSmMusic);
};

// 41: an effect sound at a map position; y is carried but not used.
struct TSmSound {
  static constexpr std::size_t kNameWidth = 13;
  static constexpr TLayout kLayout{SM_SOUND, 20};
  std::string name;
  std::int16_t x = 0, y = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(3).Name(m.name, kNameWidth).I16(m.x).I16(m.y);
  }
  EON_MESSAGE_LAYOUT(TSmSound);
};

}  // namespace client
