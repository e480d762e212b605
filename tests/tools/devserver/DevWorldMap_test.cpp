// The world's map and the rules a walk must pass before the world looks at its cell.
#include "tools/devserver/DevWorldMap.h"

#include <gtest/gtest.h>

#include "client/net/uRequests.h"
#include "client/net/uSendGate.h"
#include "client/world/WorldFiles.h"
#include "tests/tools/devserver/DevMapBytes.h"
#include "tools/devserver/DevWalk.h"

namespace devtest {
namespace {

using tools::devserver::TCell;
using tools::devserver::TDevWalker;
using tools::devserver::TDevWorldMap;
using tools::devserver::TWalkVerdict;

// Cells beyond the reader's first window must come through as well.
TEST(DevWorldMap, ReadsEveryWindowOfALargeMap) {
  const auto bytes = MapBytes(4, {{5, 5, 1}, {150, 130, 2}, {100, 10, 4}, {119, 119, 3}, {120, 120, 1}});
  const auto map = TDevWorldMap::FromSource("South.map", client::MemoryOpener(bytes));
  ASSERT_TRUE(map.Loaded());
  EXPECT_EQ(map.Width(), 160);
  EXPECT_EQ(map.Height(), 160);
  struct Case {
    int x, y;
    bool passable, roofed;
  } cases[] = {{5, 5, false, false},    {6, 5, true, false},      {150, 130, false, false},
               {100, 10, true, true},   {119, 119, false, false}, {120, 120, false, false},
               {121, 120, true, false}, {159, 159, true, false},  {160, 5, false, false},
               {-1, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(map.Passable(c.x, c.y), c.passable);
    EXPECT_EQ(map.Roofed(c.x, c.y), c.roofed);
  }
}

TEST(DevWorldMap, NoFileIsAnOpenFieldAndABadOneIsRefused) {
  const TDevWorldMap open = TDevWorldMap::Load("/nonexistent-folder", "South.map");
  EXPECT_FALSE(open.Loaded());
  EXPECT_TRUE(open.Passable(0, 0));
  EXPECT_TRUE(open.Passable(65535, 65535));
  EXPECT_FALSE(open.Passable(65536, 0));
  auto bad = MapBytes(1, {});
  bad[0] = 'X';
  EXPECT_THROW(TDevWorldMap::FromSource("South.map", client::MemoryOpener(bad)), std::exception);
}

// Walks sealed by the client's own send gate, so the counter and seal are the client's.
class Sealer {
 public:
  Sealer()
      : gate_(
            [this](std::uint32_t, std::span<const std::uint8_t> p) {
              last_.assign(p.begin() + 2, p.end());
              return true;
            },
            [this] { return tick_; }) {}
  std::vector<std::uint8_t> Walk(std::uint16_t d, std::uint16_t x, std::uint16_t y) {
    tick_ += 25;
    EXPECT_TRUE(gate_.Send(client::BuildWalk(d, x, y), true, 3));
    return last_;
  }

 private:
  std::uint32_t tick_ = 1000;
  std::vector<std::uint8_t> last_;
  client::TSendGate gate_;
};

TEST(DevWalk, ChecksSealCellDirectionAndPace) {
  Sealer client;
  TDevWalker walker;
  std::uint64_t now = 10'000;
  auto check = [&](std::vector<std::uint8_t> m, TCell at) {
    return walker.Check(m, *client::TCmWalk::Parse(m), at, now, 200);
  };
  // Twelve good walks: the sixth and twelfth carry a seal taken twice.
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(check(client.Walk(2, static_cast<std::uint16_t>(20 + i), 20), {20 + i, 20}), TWalkVerdict::Ok);
    walker.Stepped(now);
    now += 200;
  }
  EXPECT_EQ(check(client.Walk(2, 40, 20), {32, 20}), TWalkVerdict::WrongCell);
  now += 10;
  EXPECT_EQ(check(client.Walk(2, 32, 20), {32, 20}), TWalkVerdict::Ok);
  walker.Stepped(now);
  now += 199;
  EXPECT_EQ(check(client.Walk(2, 33, 20), {33, 20}), TWalkVerdict::TooFast);
  now += 1;
  EXPECT_EQ(check(client.Walk(9, 33, 20), {33, 20}), TWalkVerdict::BadDirection);
  auto tampered = client.Walk(2, 33, 20);
  tampered[3] ^= 1;  // the cell changed after sealing
  EXPECT_EQ(check(tampered, {32, 20}), TWalkVerdict::BadSeal);
  // A refused walk still counted on both sides: the next one reads.
  EXPECT_EQ(check(client.Walk(2, 33, 20), {33, 20}), TWalkVerdict::Ok);
  // After the probe the client starts again from 0; so do we.
  walker.ResetCounter();
  Sealer fresh;
  EXPECT_EQ(check(fresh.Walk(2, 33, 20), {33, 20}), TWalkVerdict::Ok);
}

TEST(DevWalk, StepsAndDirections) {
  struct Case {
    std::uint16_t d;
    TCell to;
  } cases[] = {{0, {10, 9}},  {1, {11, 9}}, {2, {11, 10}}, {3, {11, 11}},
               {4, {10, 11}}, {5, {9, 11}}, {6, {9, 10}},  {7, {9, 9}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.d);
    EXPECT_EQ(tools::devserver::StepFrom({10, 10}, c.d), c.to);
    EXPECT_EQ(tools::devserver::DirectionTo({10, 10}, c.to), c.d);
  }
  EXPECT_EQ(tools::devserver::DirectionTo({10, 10}, {10, 10}), 4);
  EXPECT_EQ(tools::devserver::StepFrom({10, 10}, 8), TCell(10, 10));
  EXPECT_EQ(tools::devserver::CellDistance({0, 0}, {3, -5}), 5);
}

}  // namespace
}  // namespace devtest
