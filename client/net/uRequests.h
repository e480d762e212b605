// Client requests, each layout described once (see uLayout.h): the client builds them, the
// servers parse them with the same description. Texts are code-page bytes, zero-terminated and
// zero-filled in their fields. The Build functions are the client's way in. This file holds
// the login, movement and main-form requests (CM_EXIT 1, CM_HELLO 2, CM_LOGIN 3, CM_NEWCHAR 6,
// CM_DELCHAR 7, CM_SELCHAR 8, CM_TURN 10, CM_WALK 11, CM_SAY 12, CM_HIT 13, CM_FKEY 19,
// CM_CLICK 20, CM_DBLCLICK 21, CM_RIGHTCLICK 42, CM_DROP 22, CM_INPUTREPORT 29,
// CM_CHECKFILES 31, the probe answer 36, CM_SKILLWINDOW 44, CM_QUERYREPLY 47,
// CM_CAPTURENOTICE 50, CM_CARDREQ 250); the windows' requests are in uRequestsWindows.h.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/net/uLayout.h"
#include "client/net/uRequestCodes.h"
#include "client/net/uRequestsWindows.h"

namespace client {

// Three bytes go out, yet Fields names none: kLayout alone fixes the code and the length, and the
// two bytes after the code belong to no field.
struct TCmExit {
  static constexpr TLayout kLayout{CM_EXIT, 3};
  template <class Io, class M>
  static void Fields(Io&, M&) {}
  EON_MESSAGE_LAYOUT(TCmExit);
};

struct TCmHello {
  static constexpr TLayout kLayout{CM_HELLO, 5};
  // BuildHello takes no arguments, so a caller has no way to pass other values than the ones
  // settled on this side.
  std::uint16_t version = 173, flavour = 3;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    // The chain order is the wire order, and one body serves building and parsing, so a moved or
    // added field changes both ends at once. The length in kLayout has to follow: code 1 + 2 + 2 =
    // 5.
    io.U16(m.version).U16(m.flavour);
  }
  EON_MESSAGE_LAYOUT(TCmHello);
};

struct TCmLogin {
  // 77 = code 1 + 19 + 19 + 38. A Name without a width takes 19 bytes, terminator included, which
  // leaves 18 for the text.
  static constexpr TLayout kLayout{CM_LOGIN, 77, TSize::Exact};
  std::string account, password, machineId;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.Name(m.account).Name(m.password).Name(m.machineId, 38);
  }
  EON_MESSAGE_LAYOUT(TCmLogin);
};

struct TCmNewChar {
  // The fields cover 1 + 19 + 1 + 19 = 40 of the 59 bytes; the last 19 belong to no field but
  // count in the exact length.
  static constexpr TLayout kLayout{CM_NEWCHAR, 59, TSize::Exact};
  std::string name, birthplace;
  bool female = false;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    // On the wire the flag sits between the two names, though the struct declares it after them.
    io.Name(m.name).Flag(m.female).Name(m.birthplace);
  }
  EON_MESSAGE_LAYOUT(TCmNewChar);
};

struct TCmDelChar {
  static constexpr TLayout kLayout{CM_DELCHAR, 20, TSize::Exact};
  std::string entry;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.Name(m.entry);
  }
  EON_MESSAGE_LAYOUT(TCmDelChar);
};

struct TCmSelChar {
  static constexpr TLayout kLayout{CM_SELCHAR, 28, TSize::Exact};
  std::string entry;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    // The width has to be given: 1 + 27 = 28, while the default of 19 would end the entry at byte
    // 20, as in CM_DELCHAR.
    io.Name(m.entry, 27);
  }
  EON_MESSAGE_LAYOUT(TCmSelChar);
};

struct TCmTurn {
  static constexpr TLayout kLayout{CM_TURN, 3};
  std::uint16_t direction = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.direction);
  }
  EON_MESSAGE_LAYOUT(TCmTurn);
};

struct TCmWalk {
  static constexpr TLayout kLayout{CM_WALK, 11};
  std::uint16_t direction = 0, x = 0, y = 0;
  std::uint32_t checksum = 0;  // the send gate fills it
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    // The checksum has to stay right behind the position: 1 + 2 + 2 + 2 puts it at byte 7, where
    // the send gate writes it by a fixed offset and not through this layout.
    io.U16(m.direction).U16(m.x).U16(m.y).U32(m.checksum);
  }
  EON_MESSAGE_LAYOUT(TCmWalk);
};

// Code and word string: a chat line, a command or a shout.
struct TCmSay {
  // 3 is the length with an empty text: the code and a two-byte text length. Any text makes the
  // message longer, hence AtLeast.
  static constexpr TLayout kLayout{CM_SAY, 3, TSize::AtLeast, TParse::Strict};
  std::string text;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TCmSay);
};

struct TCmHit {
  // As long as a walk, but the target id comes between direction and position, so x starts at byte
  // 7 and not at byte 3.
  static constexpr TLayout kLayout{CM_HIT, 11};
  std::uint16_t direction = 0;
  std::uint32_t target = 0;
  std::uint16_t x = 0, y = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.direction).U32(m.target).U16(m.x).U16(m.y);
  }
  EON_MESSAGE_LAYOUT(TCmHit);
};

struct TCmFunctionKey {
  static constexpr TLayout kLayout{CM_FKEY, 3};
  std::uint16_t virtualKey = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.virtualKey);
  }
  EON_MESSAGE_LAYOUT(TCmFunctionKey);
};

// CM_CLICK, CM_DBLCLICK and CM_RIGHTCLICK.
struct TClickRequest {
  static constexpr std::uint8_t kCodes[] = {CM_CLICK, CM_DBLCLICK, CM_RIGHTCLICK};
  // One layout serves three codes, so the code is taken from the message's own member and kCodes
  // lists the ones that fit.
  static constexpr TLayout kLayout{kAnyCode, 13};
  std::uint8_t windowType = 3;  // 3: the world
  std::uint8_t modifiers = 0;
  std::uint32_t id = 0;
  std::uint16_t directionOrSlot = 0;
  std::uint16_t x = 0, y = 0;
  std::uint8_t code = CM_CLICK;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    // At(0) steps back onto the code byte, which is a field here, so the 13 bytes are 1 + 1 + 1 +
    // 4 + 2 + 2 + 2.
    io.At(0)
        .OneOf(m.code, kCodes)
        .U8(m.windowType)
        .U8(m.modifiers)
        .U32(m.id)
        .U16(m.directionOrSlot)
        .U16(m.x)
        .U16(m.y);
  }
  EON_MESSAGE_LAYOUT(TClickRequest);
};

struct TDropRequest {
  static constexpr TLayout kLayout{CM_DROP, 23};
  std::uint8_t sourceKind = 0, destinationKind = 0;
  std::uint32_t sourceId = 0, targetId = 0;
  std::uint16_t sourceX = 0, sourceY = 0, targetX = 0, targetY = 0;
  std::uint16_t sourceIndex = 0, destinationIndex = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    // In each pair the source goes before the destination: kinds, ids, positions, then indexes, 1
    // + 2 + 8 + 8 + 4 = 23 bytes.
    io.U8(m.sourceKind).U8(m.destinationKind).U32(m.sourceId).U32(m.targetId);
    io.U16(m.sourceX).U16(m.sourceY).U16(m.targetX).U16(m.targetY).U16(m.sourceIndex).U16(m.destinationIndex);
  }
  EON_MESSAGE_LAYOUT(TDropRequest);
};

// Mouse-move, left/right/middle down, up and double click, in that order.
struct TCmInputReport {
  static constexpr TLayout kLayout{CM_INPUTREPORT, 41};
  std::array<std::uint32_t, 10> counters{};
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    // The array length sets the wire length, 1 + 10 * 4 = 41, so kLayout and the parameter of
    // BuildInputReport have to change with it.
    for (auto& c : m.counters) io.U32(c);
  }
  EON_MESSAGE_LAYOUT(TCmInputReport);
};

struct TCmCheckFiles {
  static constexpr TLayout kLayout{CM_CHECKFILES, 6};
  std::uint8_t subKind = 0;
  std::uint32_t value = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    // Fields are packed whatever padding the struct has: value starts at byte 2, which gives 1 + 1
    // + 4 = 6.
    io.U8(m.subKind).U32(m.value);
  }
  EON_MESSAGE_LAYOUT(TCmCheckFiles);
};

struct TCmSkillWindow {
  static constexpr TLayout kLayout{CM_SKILLWINDOW, 3};
  std::uint16_t value = 1;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.value);
  }
  EON_MESSAGE_LAYOUT(TCmSkillWindow);
};

struct TCmQueryReply {
  // 11 is the length with an empty text: 1 + 4 + 4 and the two-byte text length.
  static constexpr TLayout kLayout{CM_QUERYREPLY, 11};
  std::uint32_t first = 0, second = 0;
  std::string text;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U32(m.first).U32(m.second).WordString(m.text);
  }
  EON_MESSAGE_LAYOUT(TCmQueryReply);
};

struct TCmCaptureNotice {
  static constexpr TLayout kLayout{CM_CAPTURENOTICE, 3};
  std::uint16_t value = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    io.U16(m.value);
  }
  EON_MESSAGE_LAYOUT(TCmCaptureNotice);
};

// The probe's answer never leaves the client: the send gate only restarts the walk counter.
struct TCmProbeAnswer {
  // It still has to be handed to the send gate, which answers false for it; here that is the
  // normal result and no error.
  static constexpr TLayout kLayout{CM_PROBEANSWER, 1};
  template <class Io, class M>
  static void Fields(Io&, M&) {}
  EON_MESSAGE_LAYOUT(TCmProbeAnswer);
};

struct TCmCardRequest {
  static constexpr TLayout kLayout{CM_CARDREQ, 4};
  std::int16_t requestNumber = 0;
  template <class Io, class M>
  static void Fields(Io& io, M& m) {
    // The constant fills byte 1, so the number starts at byte 2; the server's card messages carry
    // the same 1 in that place.
    io.Const(1).I16(m.requestNumber);
  }
  EON_MESSAGE_LAYOUT(TCmCardRequest);
};

using TClientLayouts = TLayoutList<
    // login and the main form
    TCmExit, TCmHello, TCmLogin, TCmNewChar, TCmDelChar, TCmSelChar, TCmTurn, TCmWalk, TCmSay, TCmHit,
    TCmFunctionKey, TClickRequest, TDropRequest, TCmInputReport, TCmCheckFiles, TCmSkillWindow, TCmQueryReply,
    TCmCaptureNotice, TCmProbeAnswer, TCmCardRequest,
    // windows
    TCmSearch, TCmQuantity, TCmExchangeCancel, TCmDialogAnswer, TCmMagicOffer, TCmBottomCmd, TCmKeyBind,
    TCmPassEtc, TCmText, TCmSkillMake, TCmTradeMsg, TCmMarketCount, TCmMagicLevel, TCmManufacture,
    TCmItemHelpButton, TCmItemLock, TCmConfirmAnswer, TCmConfirmWord, TCmInputValue>;

RequestBytes BuildExit();
RequestBytes BuildHello();
RequestBytes BuildLogin(std::string_view account, std::string_view password, std::string_view machineId);
RequestBytes BuildNewChar(std::string_view name, bool female, std::string_view birthplace);
RequestBytes BuildDelChar(std::string_view entry);
RequestBytes BuildSelChar(std::string_view entry);
RequestBytes BuildTurn(std::uint16_t direction);
// The checksum field stays zero: the send gate fills it.
RequestBytes BuildWalk(std::uint16_t direction, std::uint16_t x, std::uint16_t y);
RequestBytes BuildSay(std::string_view text);
// An empty chat line is a value too, so callers have to test the optional and not the text.
std::optional<std::string> ParseSay(RequestView m);
RequestBytes BuildHit(std::uint16_t direction, std::uint32_t target, std::uint16_t x, std::uint16_t y);
RequestBytes BuildFunctionKey(std::uint16_t virtualKey);
RequestBytes BuildClick(const TClickRequest& c, bool doubleClick);
RequestBytes BuildDrop(const TDropRequest& d);
RequestBytes BuildInputReport(const std::array<std::uint32_t, 10>& counters);
RequestBytes BuildCheckFiles(std::uint8_t subKind, std::uint32_t value);
RequestBytes BuildSkillWindow();
RequestBytes BuildQueryReply();
RequestBytes BuildCaptureNotice();
RequestBytes BuildProbeAnswer();
RequestBytes BuildCardRequest(std::int16_t requestNumber);

// CM_DELCHAR (20 bytes) and CM_SELCHAR (28 bytes) carry one entry text.
std::optional<std::string> ParseEntryRequest(RequestView m, std::uint8_t code);

}  // namespace client
