// Help pages and the small dialogs: SM_HELP 63, SM_ITEMHELP 73 and 97, SM_PASSETC 60,
// SM_CONFIRM 98 (and 101, 102, 107, 200 to 203), SM_INPUT 100, 104, 106, SM_TEAM 99,
// SM_GUILDINFO 105, SM_SPECIALMAGIC 90, SM_BESTMAGIC 88 and 89.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "client/net/uLayout.h"
#include "client/net/uServerCodes.h"

namespace client {

// 63: a page by name, or the markup itself when the name is empty.
struct TSmHelp {
  static constexpr TLayout kLayout{SM_HELP, 22, TSize::AtLeast, TParse::Strict};
  std::string page;
  std::string markup;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.Name(m.page).WordString(m.markup);
  }
  EON_MESSAGE_LAYOUT(TSmHelp);
};

// 73: an item's description, price and lock state.
struct TSmItemHelp {
  static constexpr std::size_t kNameWidth = 30;
  static constexpr TLayout kLayout{SM_ITEMHELP, 44, TSize::AtLeast, TParse::Strict};
  std::string name;
  std::uint8_t grade = 0;
  std::int16_t image = 0;
  std::uint8_t colour = 0;
  std::int32_t price = 0;
  std::uint8_t lock = 0;
  std::uint16_t unlockMinutes = 0;  // since the unlock began
  std::string description;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.Name(m.name, kNameWidth).U8(m.grade).I16(m.image).U8(m.colour).I32(m.price).U8(m.lock);
    io.U16(m.unlockMinutes).WordString(m.description);
  }
  EON_MESSAGE_LAYOUT(TSmItemHelp);
};

// 97: an item's description with one button, whose tag goes back in the request.
struct TSmItemHelpButton {
  static constexpr TLayout kLayout{SM_ITEMHELP_97, 45, TSize::AtLeast, TParse::Strict};
  std::string name;
  std::int16_t image = 0;
  std::uint8_t colour = 0;
  std::uint8_t buttonTag = 0;
  std::string buttonCaption;
  std::string description;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.Name(m.name).I16(m.image).U8(m.colour).U8(m.buttonTag).Name(m.buttonCaption).WordString(m.description);
  }
  EON_MESSAGE_LAYOUT(TSmItemHelpButton);
};

// 60: actions 1 to 4 show the password window.
struct TSmPassEtc {
  static constexpr TLayout kLayout{SM_PASSETC, 2};
  std::uint8_t action = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.action);
  }
  EON_MESSAGE_LAYOUT(TSmPassEtc);
};

// 98: both values go back in the answer; bytes 1 and 2 are not read.
struct TSmConfirm {
  static constexpr std::size_t kSecondWidth = 38;
  static constexpr TLayout kLayout{SM_CONFIRM, 81, TSize::AtLeast, TParse::Strict};
  std::string first, second, caption;
  std::string text;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(3).Name(m.first).Name(m.second, kSecondWidth).Name(m.caption).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmConfirm);
};

// A confirmation without caption; each code has its own answer code. Bytes 1 to 19 are not
// read.
struct TSmConfirmText {
  static constexpr std::uint8_t kCodes[] = {SM_CONFIRM_101, SM_CONFIRM_102, SM_CONFIRM_107, SM_CONFIRM_200,
                                            SM_CONFIRM_201, SM_CONFIRM_202, SM_CONFIRM_203};
  static constexpr TLayout kLayout{kAnyCode, 22, TSize::AtLeast, TParse::Strict};
  std::string text;
  std::uint8_t code = SM_CONFIRM_101;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(0).OneOf(m.code, kCodes).At(20).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TSmConfirmText);
};

// 100 and 106: the input dialog's title; bytes 1 to 19 are not read.
struct TSmInput {
  static constexpr std::uint8_t kCodes[] = {SM_INPUT, SM_INPUT_106};
  static constexpr TLayout kLayout{kAnyCode, 22, TSize::AtLeast, TParse::Strict};
  std::string title;
  std::uint8_t code = SM_INPUT;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(0).OneOf(m.code, kCodes).At(20).WordString(m.title);
  }
  EON_MESSAGE_LAYOUT(TSmInput);
};

// 104: the value goes back with the typed text.
struct TSmInputValue {
  static constexpr TLayout kLayout{SM_INPUT_104, 26, TSize::AtLeast, TParse::Strict};
  std::uint32_t value = 0;
  std::string title;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.value).At(24).WordString(m.title);
  }
  EON_MESSAGE_LAYOUT(TSmInputValue);
};

// 99: eight party member names; byte 1 is not read.
struct TSmTeam {
  static constexpr TLayout kLayout{SM_TEAM, 154};
  std::array<std::string, 8> members;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(2);
    for (auto& name : m.members) io.Name(name);
  }
  EON_MESSAGE_LAYOUT(TSmTeam);
};

// 105: names as a count byte and the text, in fields of 11 (guild) and 13 bytes; byte 1 is
// not read.
struct TSmGuildInfo {
  static constexpr std::size_t kGuildWidth = 11;
  static constexpr std::size_t kPersonWidth = 13;
  static constexpr TLayout kLayout{SM_GUILDINFO, 73};
  std::string guild, leader;
  std::array<std::string, 3> deputies;
  std::uint32_t level = 0, members = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(2).ShortText(m.guild, kGuildWidth).ShortText(m.leader, kPersonWidth);
    for (auto& deputy : m.deputies) io.ShortText(deputy, kPersonWidth);
    io.U32(m.level).U32(m.members);
  }
  EON_MESSAGE_LAYOUT(TSmGuildInfo);
};

// 90: up to ten ","-separated lines.
struct TSmSpecialMagic {
  static constexpr TLayout kLayout{SM_SPECIALMAGIC, 29, TSize::AtLeast, TParse::Strict};
  std::uint8_t magic = 0;
  std::string name;
  std::uint16_t icon = 0;
  std::uint32_t neededPoints = 0;
  std::string lines;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U8(m.magic).Name(m.name).U16(m.icon).U32(m.neededPoints).WordString(m.lines);
  }
  EON_MESSAGE_LAYOUT(TSmSpecialMagic);
};

// 88 an attack art, 89 a defence art: five point rows and up to four ","-separated lines.
struct TSmBestMagic {
  static constexpr std::uint8_t kCodes[] = {SM_BESTMAGIC, SM_BESTMAGIC_89};
  static constexpr TLayout kLayout{kAnyCode, 37, TSize::AtLeast, TParse::Strict};
  std::uint8_t magic = 0;
  std::string name;
  std::uint16_t icon = 0;
  std::uint16_t level = 0;  // hundredths
  std::array<std::uint16_t, 5> points{};
  std::string lines;
  std::uint8_t code = SM_BESTMAGIC;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.At(0).OneOf(m.code, kCodes).U8(m.magic).Name(m.name).U16(m.icon).U16(m.level);
    for (auto& p : m.points) io.U16(p);
    io.WordString(m.lines);
  }
  EON_MESSAGE_LAYOUT(TSmBestMagic);
};

}  // namespace client
