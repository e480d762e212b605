/*
 * Offers plain functions over the request structs: each Build function fills a struct from its
 * arguments and returns the bytes of its Build(), while the two Parse functions go the other way
 * and give nullopt when the struct's Parse refuses the bytes. No state is kept between calls.
 */
#include "client/net/uRequests.h"

namespace client {

RequestBytes BuildExit() { return TCmExit{}.Build(); }
RequestBytes BuildHello() { return TCmHello{}.Build(); }

RequestBytes BuildLogin(std::string_view account, std::string_view password, std::string_view machineId) {
  return TCmLogin{std::string(account), std::string(password), std::string(machineId)}.Build();
}

RequestBytes BuildNewChar(std::string_view name, bool female, std::string_view birthplace) {
  // The struct is filled by position, with birthplace before female, unlike the parameter list.
  return TCmNewChar{std::string(name), std::string(birthplace), female}.Build();
}

RequestBytes BuildDelChar(std::string_view entry) { return TCmDelChar{std::string(entry)}.Build(); }
RequestBytes BuildSelChar(std::string_view entry) { return TCmSelChar{std::string(entry)}.Build(); }
RequestBytes BuildTurn(std::uint16_t direction) { return TCmTurn{direction}.Build(); }

RequestBytes BuildWalk(std::uint16_t direction, std::uint16_t x, std::uint16_t y) {
  // All three values have the same type, so swapping two would still compile.
  return TCmWalk{direction, x, y}.Build();
}

RequestBytes BuildSay(std::string_view text) { return TCmSay{std::string(text)}.Build(); }

std::optional<std::string> ParseSay(RequestView m) {
  auto say = TCmSay::Parse(m);
  if (!say) return std::nullopt;
  return std::move(say->text);
}

RequestBytes BuildHit(std::uint16_t direction, std::uint32_t target, std::uint16_t x, std::uint16_t y) {
  return TCmHit{direction, target, x, y}.Build();
}

RequestBytes BuildFunctionKey(std::uint16_t virtualKey) { return TCmFunctionKey{virtualKey}.Build(); }

RequestBytes BuildClick(const TClickRequest& c, bool doubleClick) {
  // Works on a copy, since the code is set here from doubleClick and whatever code the caller left
  // in c is ignored.
  TClickRequest m = c;
  m.code = doubleClick ? CM_DBLCLICK : CM_CLICK;
  return m.Build();
}

RequestBytes BuildDrop(const TDropRequest& d) { return d.Build(); }

RequestBytes BuildInputReport(const std::array<std::uint32_t, 10>& counters) {
  return TCmInputReport{counters}.Build();
}

RequestBytes BuildCheckFiles(std::uint8_t subKind, std::uint32_t value) {
  return TCmCheckFiles{subKind, value}.Build();
}
RequestBytes BuildSkillWindow() { return TCmSkillWindow{}.Build(); }
RequestBytes BuildQueryReply() { return TCmQueryReply{}.Build(); }
RequestBytes BuildCaptureNotice() { return TCmCaptureNotice{}.Build(); }
RequestBytes BuildProbeAnswer() { return TCmProbeAnswer{}.Build(); }
RequestBytes BuildCardRequest(std::int16_t requestNumber) { return TCmCardRequest{requestNumber}.Build(); }

// The layout is picked by the code argument, not by looking into m here. Any code but CM_DELCHAR
// and CM_SELCHAR gives nullopt, just as a failed parse does, so the caller cannot tell the two
// apart.
std::optional<std::string> ParseEntryRequest(RequestView m, std::uint8_t code) {
  std::optional<std::string> entry;
  if (code == CM_DELCHAR) {
    if (auto r = TCmDelChar::Parse(m)) entry = std::move(r->entry);
  } else if (code == CM_SELCHAR) {
    if (auto r = TCmSelChar::Parse(m)) entry = std::move(r->entry);
  }
  return entry;
}

}  // namespace client
