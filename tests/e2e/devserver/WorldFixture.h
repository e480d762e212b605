// Players in the devserver's world: bare callers that log in, create and select a character,
// and send world requests through the client's own send gate, so walks carry the client's
// counter and seal. The gate's tick is the test's to set, apart from the server's clock.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/net/uSendGate.h"
#include "client/world/clmap.h"
#include "tests/e2e/devserver/DevServerFixture.h"
#include "tests/tools/devserver/DevMapBytes.h"
#include "tools/devserver/DevFigures.h"
#include "tools/devserver/DevRealm.h"

namespace devtest {

struct WorldPlayer {
  RawClient* raw = nullptr;
  std::string name;
  std::uint32_t id = 0;
  std::uint16_t x = 0, y = 0, direction = 4;
  std::uint32_t tick = 1000;
  std::unique_ptr<client::TSendGate> gate;

  // Through the gate, its pacing satisfied: the server's own pace is what the tests look at.
  bool Request(const Bytes& message) {
    tick += 25;
    return gate->Send(message, true, 3);
  }
  void Walk(std::uint16_t d) { Request(client::BuildWalk(d, x, y)); }
  std::vector<Bytes> WithCode(std::uint8_t code) const {
    std::vector<Bytes> out;
    for (const auto& m : raw->received)
      if (m[0] == code) out.push_back(m);
    return out;
  }
  // Moves, turns and put-backs of one character, in order.
  std::vector<client::TSmMove> MovesOf(std::uint32_t who) const {
    std::vector<client::TSmMove> out;
    for (const auto& m : raw->received)
      if (const auto mv = client::TSmMove::Parse(m); mv && mv->id == who) out.push_back(*mv);
    return out;
  }
  std::vector<client::TSmShow> ShowsOf(std::uint32_t who) const {
    std::vector<client::TSmShow> out;
    for (const auto& m : raw->received)
      if (const auto s = client::TSmShow::Parse(m); s && s->id == who) out.push_back(*s);
    return out;
  }
  std::size_t Count(std::uint8_t code, std::uint32_t who) const {
    std::size_t n = 0;
    for (const auto& m : raw->received) {
      client::TMessageReader r(m);
      std::uint32_t id = 0;
      r.At(1).U32(id);
      n += m[0] == code && r.Ok() && id == who;
    }
    return n;
  }
};

// A small map: open ground with a wall along column 25 (rows 15 to 25) and a blocked cell at
// (22, 20), east of the start cell (20, 20).
inline Bytes SmallMap() {
  std::vector<FlaggedCell> cells{{22, 20, 1}};
  for (int y = 15; y <= 25; ++y) cells.push_back({25, y, 2});
  return MapBytes(2, cells);
}

class WorldFixture : public DevServerFixture {
 protected:
  void SetUp() override {
    DevServerFixture::SetUp();
    ASSERT_TRUE(store_->CreateAccount("bob", "secret"));
  }
  static tools::devserver::TDevOptions WorldOptions() {
    auto o = GateOptions();
    o.weather.enabled = false;
    o.realm.populate = true;
    o.realm.monstersWander = false;
    o.realm.seed = 7;
    o.realm.speechGapMs = 1'000'000;
    o.realm.ambienceGapMs = 1'000'000;
    return o;
  }
  tools::devserver::TDevRealm& Realm() { return server_->Realm(); }

  // Logs in, creates the character and enters the world; the player knows its cell.
  WorldPlayer& Enter(const std::string& account, const std::string& name) {
    players_.push_back(std::make_unique<WorldPlayer>());
    WorldPlayer& p = *players_.back();
    RawClient& c = ConnectAndGreet();
    p.raw = &c;
    p.name = name;
    p.gate = std::make_unique<client::TSendGate>(
        [&c](std::uint32_t, std::span<const std::uint8_t> payload) {
          c.SendPayload(payload);
          return true;
        },
        [t = &p.tick] { return *t; });
    c.Login(account, "secret");
    EXPECT_TRUE(RunUntil([&] { return c.LoggedIn(); }, 5000));
    c.Send(client::BuildNewChar(name, false, tools::devserver::text::kBirthSouth));
    EXPECT_TRUE(RunUntil([&] { return p.WithCode(client::SM_CHARLIST).size() == 2; }, 3000));
    c.Send(client::BuildSelChar(name + ":Dev"));
    EXPECT_TRUE(RunUntil([&] { return !p.WithCode(client::SM_NEWMAP).empty(); }, 3000));
    const auto map = client::TSmNewMap::Parse(p.WithCode(client::SM_NEWMAP).at(0));
    p.id = map->id;
    EXPECT_TRUE(RunUntil([&] { return !p.ShowsOf(p.id).empty(); }, 3000));
    const auto own = p.ShowsOf(p.id).at(0);
    p.x = own.x;
    p.y = own.y;
    p.direction = own.direction;
    return p;
  }
  void TearDown() override {
    players_.clear();
    DevServerFixture::TearDown();
  }
  std::vector<std::unique_ptr<WorldPlayer>> players_;

  // The server's pace between two steps has passed.
  void StepPause() { RunFor(Options().realm.walkPaceMs + 20); }
  // Walks one cell and waits for the answer: a move of our own, or a put-back.
  bool Step(WorldPlayer& p, std::uint16_t d) {
    const std::size_t before = p.MovesOf(p.id).size();
    p.Walk(d);
    if (!RunUntil([&] { return p.MovesOf(p.id).size() > before; }, 2000)) return false;
    const auto last = p.MovesOf(p.id).back();
    p.x = last.x;
    p.y = last.y;
    StepPause();
    return last.code == client::SM_MOVE;
  }
  // Greedy steps until next to the cell.
  bool WalkNextTo(WorldPlayer& p, tools::devserver::TCell target) {
    using tools::devserver::TCell;
    for (int guard = 0; guard < 60; ++guard) {
      const TCell at{p.x, p.y};
      if (tools::devserver::CellDistance(at, target) <= 1) return true;
      const std::uint16_t want = tools::devserver::DirectionTo(at, target);
      bool moved = false;
      for (int turn : {0, 1, 7, 2, 6}) {
        const auto d = static_cast<std::uint16_t>((want + turn) % 8);
        if (!Realm().Free(tools::devserver::StepFrom(at, d), p.id)) continue;
        moved = Step(p, d);
        break;
      }
      if (!moved) return false;
    }
    return false;
  }
  bool WalkTo(WorldPlayer& p, tools::devserver::TCell target) {
    if (!WalkNextTo(p, target)) return false;
    const tools::devserver::TCell at{p.x, p.y};
    return at == target || Step(p, tools::devserver::DirectionTo(at, target));
  }
};

}  // namespace devtest
