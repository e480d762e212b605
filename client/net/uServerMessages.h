// Server messages: each layout is described once (see uLayout.h) and runs both ways, so the
// client reads what the devserver writes through the same description.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/net/uLayout.h"

namespace client {

enum : std::uint8_t {
  SM_WINDOW = 1,
  SM_MESSAGE = 2,
  SM_CHARLIST = 3,
  SM_SAY = 4,
  SM_NEWMAP = 9,
  SM_SHOW = 10,
  SM_HIDE = 11,
  SM_SAYNEAR = 12,
  SM_MOVE = 13,
  SM_TURN = 15,
  SM_SCREENEFFECT = 38,
  SM_MUSIC = 39,
  SM_SOUND = 41,
  SM_PROBE = 56,
  SM_SCREENFLASH = 93,
  SM_SIGNTEXTS = 108,
  SM_CHARCARD = 250,
  SM_CLOSE = 252,
  SM_REDIRECT = 253,
  SM_TRANSFER = 254,
  SM_VERSION = 255,
};

using MessageBytes = std::vector<std::uint8_t>;
using MessageView = std::span<const std::uint8_t>;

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

// Characters on the map.
struct TSmShow {
  static constexpr std::size_t kFeatureSize = 51;
  static constexpr TLayout kLayout{SM_SHOW, 64};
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

struct TSmHide {
  static constexpr TLayout kLayout{SM_HIDE, 5};
  std::uint32_t id = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.id);
  }
  EON_MESSAGE_LAYOUT(TSmHide);
};

// SM_MOVE, SM_TURN (and the other codes of the same layout).
struct TSmMove {
  static constexpr TLayout kLayout{kAnyCode, 11};
  std::uint8_t code = SM_MOVE;
  std::uint32_t id = 0;
  std::uint16_t direction = 0, x = 0, y = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(0).U8(m.code).U32(m.id).U16(m.direction).U16(m.x).U16(m.y);
  }
  EON_MESSAGE_LAYOUT(TSmMove);
};

struct TSmSay {
  static constexpr TLayout kLayout{SM_SAY, 7};
  std::uint16_t colour = 0, background = 0;
  std::string text;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.colour).U16(m.background).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmSay);
};

struct TSmSayNear {
  static constexpr TLayout kLayout{SM_SAYNEAR, 8};
  std::uint32_t id = 0;
  std::string text;  // "name: words"
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.id).At(6).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmSayNear);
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

using TServerLayouts = TLayoutList<TSmWindow, TSmMessage, TSmCharList, TSmClose, TSmRedirect, TSmTransfer,
                                   TSmVersion, TSmBirthplaces, TSmNewMap, TSmShow, TSmHide, TSmMove, TSmSay,
                                   TSmSayNear, TSmMusic, TSmScreenEffect, TSmScreenFlash, TSmSignTexts>;

}  // namespace client
