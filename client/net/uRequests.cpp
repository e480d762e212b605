#include "client/net/uRequests.h"

#include "client/net/uMessages.h"

namespace client {

RequestBytes BuildExit() { return TMessageWriter(CM_EXIT, 3).Take(); }
RequestBytes BuildHello() { return TMessageWriter(CM_HELLO, 5).U16(173).U16(3).Take(); }

RequestBytes BuildLogin(std::string_view account, std::string_view password, std::string_view machineId) {
  return TMessageWriter(CM_LOGIN, 77).Name(account).Name(password).Name(machineId, 38).Take();
}

RequestBytes BuildNewChar(std::string_view name, bool female, std::string_view birthplace) {
  return TMessageWriter(CM_NEWCHAR, 59).Name(name).U8(female ? 1 : 0).Name(birthplace).Take();
}

RequestBytes BuildDelChar(std::string_view entry) {
  return TMessageWriter(CM_DELCHAR, 20).Name(entry).Take();
}
RequestBytes BuildSelChar(std::string_view entry) {
  return TMessageWriter(CM_SELCHAR, 28).Name(entry, 27).Take();
}
RequestBytes BuildTurn(std::uint16_t direction) { return TMessageWriter(CM_TURN, 3).U16(direction).Take(); }

RequestBytes BuildWalk(std::uint16_t direction, std::uint16_t x, std::uint16_t y) {
  return TMessageWriter(CM_WALK, 11).U16(direction).U16(x).U16(y).Take();
}

RequestBytes BuildSay(std::string_view text) { return TMessageWriter(CM_SAY, 3).WordString(text).Take(); }

std::optional<std::string> ParseSay(RequestView m) {
  if (m.size() < 3 || m[0] != CM_SAY) return std::nullopt;
  std::string text;
  TMessageReader r(m);
  r.At(1).WordString(text);
  if (!r.Ok()) return std::nullopt;
  return text;
}

RequestBytes BuildHit(std::uint16_t direction, std::uint32_t target, std::uint16_t x, std::uint16_t y) {
  return TMessageWriter(CM_HIT, 11).U16(direction).U32(target).U16(x).U16(y).Take();
}

RequestBytes BuildFunctionKey(std::uint16_t virtualKey) {
  return TMessageWriter(CM_FKEY, 3).U16(virtualKey).Take();
}

RequestBytes BuildClick(const TClickRequest& c, bool doubleClick) {
  return TMessageWriter(doubleClick ? CM_DBLCLICK : CM_CLICK, 13)
      .U8(c.windowType)
      .U8(c.modifiers)
      .U32(c.id)
      .U16(c.directionOrSlot)
      .U16(c.x)
      .U16(c.y)
      .Take();
}

RequestBytes BuildDrop(const TDropRequest& d) {
  return TMessageWriter(CM_DROP, 23)
      .U8(d.sourceKind)
      .U8(d.destinationKind)
      .U32(d.sourceId)
      .U32(d.targetId)
      .U16(d.sourceX)
      .U16(d.sourceY)
      .U16(d.targetX)
      .U16(d.targetY)
      .U16(d.sourceIndex)
      .U16(d.destinationIndex)
      .Take();
}

RequestBytes BuildInputReport(const std::array<std::uint32_t, 10>& counters) {
  TMessageWriter w(CM_INPUTREPORT, 41);
  for (std::uint32_t c : counters) w.U32(c);
  return w.Take();
}

RequestBytes BuildCheckFiles(std::uint8_t subKind, std::uint32_t value) {
  return TMessageWriter(CM_CHECKFILES, 6).U8(subKind).U32(value).Take();
}
RequestBytes BuildSkillWindow() { return TMessageWriter(CM_SKILLWINDOW, 3).U16(1).Take(); }
RequestBytes BuildQueryReply() {
  return TMessageWriter(CM_QUERYREPLY, 11).U32(0).U32(0).WordString("").Take();
}
RequestBytes BuildCaptureNotice() { return TMessageWriter(CM_CAPTURENOTICE, 3).U16(0).Take(); }
RequestBytes BuildProbeAnswer() { return TMessageWriter(CM_PROBEANSWER, 1).Take(); }
RequestBytes BuildCardRequest(std::int16_t requestNumber) {
  return TMessageWriter(CM_CARDREQ, 4).U8(1).I16(requestNumber).Take();
}

std::optional<TCmLogin> TCmLogin::Parse(RequestView m) {
  if (m.size() != 77 || m[0] != CM_LOGIN) return std::nullopt;
  TCmLogin l;
  TMessageReader(m).At(1).Name(l.account).Name(l.password).Name(l.machineId, 38);
  return l;
}

std::optional<TCmNewChar> TCmNewChar::Parse(RequestView m) {
  if (m.size() != 59 || m[0] != CM_NEWCHAR) return std::nullopt;
  TCmNewChar c;
  std::uint8_t gender = 0;
  TMessageReader(m).At(1).Name(c.name).U8(gender).Name(c.birthplace);
  c.female = gender == 1;
  return c;
}

std::optional<std::string> ParseEntryRequest(RequestView m, std::uint8_t code) {
  const std::size_t size = code == CM_DELCHAR ? 20 : code == CM_SELCHAR ? 28 : 0;
  if (size == 0 || m.size() != size || m[0] != code) return std::nullopt;
  std::string entry;
  TMessageReader(m).At(1).Name(entry, size - 1);
  return entry;
}

}  // namespace client
