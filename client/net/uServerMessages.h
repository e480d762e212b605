// Server messages of the login phase and the map entry: layouts both ways, so the client
// reads what the devserver writes through the same code.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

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
  SM_MUSIC = 39,
  SM_SOUND = 41,
  SM_PROBE = 56,
  SM_CHARCARD = 250,
  SM_CLOSE = 252,
  SM_REDIRECT = 253,
  SM_TRANSFER = 254,
  SM_VERSION = 255,
};

using MessageBytes = std::vector<std::uint8_t>;
using MessageView = std::span<const std::uint8_t>;

// Each Parse checks the code and the least size the layout needs; Build writes the layout.
struct TSmWindow {
  std::uint8_t kind = 0;
  std::uint8_t value = 0;
  static std::optional<TSmWindow> Parse(MessageView m);
  MessageBytes Build() const;
};

struct TSmMessage {
  std::uint16_t kind = 0;
  std::string text;
  static std::optional<TSmMessage> Parse(MessageView m);
  MessageBytes Build() const;
};

struct TSmCharList {
  std::string list;  // entries "name:server" separated by ","
  static std::optional<TSmCharList> Parse(MessageView m);
  MessageBytes Build() const;
};

struct TSmClose {
  std::uint16_t value = 0;
  std::string text;
  static std::optional<TSmClose> Parse(MessageView m);
  MessageBytes Build() const;
};

struct TSmRedirect {
  std::string host;
  std::uint32_t port = 0;
  static std::optional<TSmRedirect> Parse(MessageView m);  // at least 24 bytes
  MessageBytes Build() const;
};

struct TSmTransfer {
  std::string first, second, character, host;
  std::uint32_t port = 0;
  static std::optional<TSmTransfer> Parse(MessageView m);
  MessageBytes Build() const;
};

struct TSmVersion {
  std::uint16_t kind = 0;
  static std::optional<TSmVersion> Parse(MessageView m);
  MessageBytes Build() const;
};

// The birthplace list: message 250 of exactly 612 bytes with [1] = 1 and [2] = 3.
struct TSmBirthplaces {
  static constexpr std::size_t kSlots = 32;
  static constexpr std::size_t kSize = 612;
  std::uint8_t count = 0;
  std::array<std::string, kSlots> names;
  static std::optional<TSmBirthplaces> Parse(MessageView m);
  MessageBytes Build() const;
};

struct TSmNewMap {
  static constexpr std::size_t kSize = 104;
  std::string mapFile, charName;
  std::uint32_t id = 0;
  std::uint16_t x = 0, y = 0;
  std::string objFile, tileFile, roofFile;
  static std::optional<TSmNewMap> Parse(MessageView m);
  MessageBytes Build() const;
};

// Characters on the map.
struct TSmShow {
  static constexpr std::size_t kFeatureSize = 51;
  std::uint32_t id = 0;
  std::uint16_t direction = 0, x = 0, y = 0;
  std::array<std::uint8_t, kFeatureSize> feature{};
  std::string display;
  // The bytes after the display string (one byte 3 makes the character targetable).
  std::vector<std::uint8_t> trailer;
  static std::optional<TSmShow> Parse(MessageView m);
  MessageBytes Build() const;
};

struct TSmHide {
  std::uint32_t id = 0;
  static std::optional<TSmHide> Parse(MessageView m);
  MessageBytes Build() const;
};

// SM_MOVE, SM_TURN (and the other codes of the same layout).
struct TSmMove {
  std::uint8_t code = SM_MOVE;
  std::uint32_t id = 0;
  std::uint16_t direction = 0, x = 0, y = 0;
  static std::optional<TSmMove> Parse(MessageView m);
  MessageBytes Build() const;
};

struct TSmSay {
  std::uint16_t colour = 0, background = 0;
  std::string text;
  static std::optional<TSmSay> Parse(MessageView m);
  MessageBytes Build() const;
};

struct TSmSayNear {
  std::uint32_t id = 0;
  std::string text;  // "name: words"
  static std::optional<TSmSayNear> Parse(MessageView m);
  MessageBytes Build() const;
};

// 39: the background music's file name, empty to stop it.
struct TSmMusic {
  std::string name;
  static std::optional<TSmMusic> Parse(MessageView m);
  MessageBytes Build() const;
};

}  // namespace client
