// Random requests from two players into the devserver's world: nothing crashes, what the
// world sends reads as its layout, and the world stays consistent after every request.
// Input: records of [op][length][bytes]; op bit 0 picks the player, bit 1 seals a walk as
// the client's send gate does, the rest moves the clock on in tens of milliseconds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "client/net/uSendGate.h"
#include "client/net/uServerMessages.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/DevWorldRequests.h"

namespace {

using namespace tools::devserver;

void CheckSent(const TDevBytes& m) {
  if (m.empty()) __builtin_trap();
  bool read = true;
  switch (m[0]) {
    case client::SM_SHOW:
      read = client::TSmShow::Parse(m).has_value();
      break;
    case client::SM_MOVE:
    case client::SM_TURN:
    case client::SM_SETPOSITION:
      read = client::TSmMove::Parse(m).has_value();
      break;
    case client::SM_SAYNEAR:
      read = client::TSmSayNear::Parse(m).has_value();
      break;
    case client::SM_ITEMSHOW:
      read = client::TSmItemShow::Parse(m).has_value();
      break;
    default:
      break;
  }
  if (!read) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  plat::ManualClock clock(1'000'000);
  plat::EventLoop loop(&clock);
  TDevRealmOptions options;
  options.seed = 1;
  options.populate = true;
  options.corpseMs = 300;
  options.respawnMs = 1000;
  TDevRealm realm(loop, TDevWorldMap{}, options, {20, 20});
  struct Player {
    std::uint32_t id = 0;
    TDevConnectionRecord record;
    std::uint32_t tick = 1000;
    std::vector<std::uint8_t> sealed;
  };
  Player players[2];
  players[0].id = 1000;
  players[1].id = 1001;
  for (auto& p : players) {
    client::TSmShow show;
    show.id = p.id;
    show.x = 20;
    show.y = 20;
    show.display = "P" + std::to_string(p.id);
    realm.Enter(show.display, show, CheckSent);
  }
  std::vector<client::TSendGate> gates;
  for (auto& p : players)
    gates.emplace_back(
        [&p](std::uint32_t, std::span<const std::uint8_t> payload) {
          p.sealed.assign(payload.begin() + 2, payload.end());
          return true;
        },
        [&p] { return p.tick; });
  std::size_t at = 0;
  while (at + 2 <= size) {
    const std::uint8_t op = data[at];
    const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
    std::vector<std::uint8_t> message(data + at + 2, data + at + 2 + length);
    at += 2 + length;
    Player& p = players[op & 1];
    if ((op & 2) && !message.empty() && message[0] == client::CM_WALK && message.size() >= 11) {
      p.tick += 25;
      if (!gates[op & 1].Send(message, true, 3)) continue;
      message = p.sealed;
    }
    clock.Advance(static_cast<std::uint64_t>(op >> 2) * 10);
    loop.RunOnce(0);
    if (!message.empty()) HandleWorldRequest(realm, p.id, message, p.record);
    if (!realm.Consistent() || !realm.Being(players[0].id) || !realm.Being(players[1].id)) __builtin_trap();
  }
  return 0;
}
