// Client requests whose layouts are fixed here: builders for the client, parsers for the
// servers. Texts are code-page bytes, zero-terminated and zero-filled in their fields.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client {

enum : std::uint8_t {
  CM_EXIT = 1,
  CM_HELLO = 2,
  CM_LOGIN = 3,
  CM_NEWCHAR = 6,
  CM_DELCHAR = 7,
  CM_SELCHAR = 8,
  CM_TURN = 10,
  CM_WALK = 11,
  CM_SAY = 12,
  CM_HIT = 13,
  CM_FKEY = 19,
  CM_CLICK = 20,
  CM_DBLCLICK = 21,
  CM_DROP = 22,
  CM_INPUTREPORT = 29,
  CM_CHECKFILES = 31,
  CM_PROBEANSWER = 36,
  CM_SKILLWINDOW = 44,
  CM_QUERYREPLY = 47,
  CM_CAPTURENOTICE = 50,
  CM_GATECHALLENGE = 248,
  CM_CARDREQ = 250,
};

using RequestBytes = std::vector<std::uint8_t>;
using RequestView = std::span<const std::uint8_t>;

RequestBytes BuildExit();
RequestBytes BuildHello();
RequestBytes BuildLogin(std::string_view account, std::string_view password, std::string_view machineId);
RequestBytes BuildNewChar(std::string_view name, bool female, std::string_view birthplace);
RequestBytes BuildDelChar(std::string_view entry);
RequestBytes BuildSelChar(std::string_view entry);
RequestBytes BuildTurn(std::uint16_t direction);
// The checksum field stays zero: the send gate fills it.
RequestBytes BuildWalk(std::uint16_t direction, std::uint16_t x, std::uint16_t y);
// Code and word string: a chat line, a command or a shout.
RequestBytes BuildSay(std::string_view text);
std::optional<std::string> ParseSay(RequestView m);
RequestBytes BuildHit(std::uint16_t direction, std::uint32_t target, std::uint16_t x, std::uint16_t y);
RequestBytes BuildFunctionKey(std::uint16_t virtualKey);
struct TClickRequest {
  std::uint8_t windowType = 3;  // 3: the world
  std::uint8_t modifiers = 0;
  std::uint32_t id = 0;
  std::uint16_t directionOrSlot = 0;
  std::uint16_t x = 0, y = 0;
};
RequestBytes BuildClick(const TClickRequest& c, bool doubleClick);
struct TDropRequest {
  std::uint8_t sourceKind = 0, destinationKind = 0;
  std::uint32_t sourceId = 0, targetId = 0;
  std::uint16_t sourceX = 0, sourceY = 0, targetX = 0, targetY = 0;
  std::uint16_t sourceIndex = 0, destinationIndex = 0;
};
RequestBytes BuildDrop(const TDropRequest& d);
// Mouse-move, left/right/middle down, up and double click, in that order.
RequestBytes BuildInputReport(const std::array<std::uint32_t, 10>& counters);
RequestBytes BuildCheckFiles(std::uint8_t subKind, std::uint32_t value);
RequestBytes BuildSkillWindow();
RequestBytes BuildQueryReply();
RequestBytes BuildCaptureNotice();
// The probe's answer never leaves the client: the send gate only restarts the walk counter.
RequestBytes BuildProbeAnswer();
RequestBytes BuildCardRequest(std::int16_t requestNumber);

struct TCmLogin {
  std::string account, password, machineId;
  static std::optional<TCmLogin> Parse(RequestView m);  // exactly 77 bytes
};
struct TCmNewChar {
  std::string name, birthplace;
  bool female = false;
  static std::optional<TCmNewChar> Parse(RequestView m);  // exactly 59 bytes
};
// CM_DELCHAR (20 bytes) and CM_SELCHAR (28 bytes) carry one entry text.
std::optional<std::string> ParseEntryRequest(RequestView m, std::uint8_t code);

}  // namespace client
