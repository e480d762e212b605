// Every code, with bodies too short, too long and random, through the real message table of a
// real world and its character list: nothing crashes, and the list stays consistent while the
// frames go on.
#include <gtest/gtest.h>

#include <random>

#include "client/actors/ActorHandlers.h"
#include "client/net/uServerMessages.h"
#include "client/world/WorldHandlers.h"
#include "tests/client/actors/SceneWorld.h"

namespace {

using actor_test::Bytes;

// Each active object is the one its identifier finds; freed ones hold nothing.
void ExpectConsistent(client::TCharList& aList, int aCode) {
  for (const auto& c : aList.Characters()) {
    if (!c->Active) continue;
    const client::TCharClass* found = aList.FindChar(c->Id);
    ASSERT_NE(found, nullptr) << aCode;
    EXPECT_EQ(found->Id, c->Id) << aCode;
    EXPECT_TRUE(found->Active) << aCode;
  }
  for (const auto& i : aList.Items()) {
    if (i->Active)
      EXPECT_NE(aList.FindItem(i->Id), nullptr) << aCode;
    else
      EXPECT_TRUE(i->Name.empty()) << aCode;
  }
  for (const auto& o : aList.DynamicObjects()) {
    if (o->Active)
      EXPECT_NE(aList.FindObject(o->Id), nullptr) << aCode;
    else
      EXPECT_EQ(o->Id, 0) << aCode;
  }
  for (const auto& m : aList.Magics()) EXPECT_LE(m->State, 3) << aCode;
}

TEST(ActorMessagesAll, EveryCodeWithDamagedBodiesChangesNothingBadly) {
  actor_test::SceneWorld s;
  s.Write("z1.nvz", actor_test::Library({actor_test::Solid(8, 8, 0x1234, -4, -4)}));
  s.Open(20, 20);
  client::TMessageRouter router;
  client::TOwnCharacter own;
  client::TWorldHandlerHooks hooks;
  hooks.Own = &own;
  hooks.ResetActors = [&s](std::uint32_t id) {
    s.list->Clear();
    s.list->State.PlayerId = static_cast<std::int32_t>(id);
  };
  int malformed = 0;
  client::RegisterWorldHandlers(router, *s.world, hooks);
  client::TActorHandlerHooks actorHooks;
  actorHooks.Log = [&malformed](int, std::string_view) { ++malformed; };
  actorHooks.Clock = [&s] { return s.tick; };
  client::RegisterActorHandlers(router, *s.list, std::move(actorHooks));
  // Someone to move, hit and fly from, so that valid-looking bodies reach the objects.
  client::TSmShow show;
  show.id = 1, show.x = 20, show.y = 20, show.display = "a";
  show.feature[0] = client::KindMonster, show.feature[37] = 1;
  ASSERT_TRUE(router.Dispatch(show.Build()));

  std::mt19937 random(20261225);
  const auto body = [&random](std::uint8_t code, std::size_t size) {
    Bytes m(size);
    for (auto& b : m) b = static_cast<std::uint8_t>(random());
    m[0] = code;
    // Small identifiers and cells, so that the random ones meet the objects on the map.
    if (size > 12) m[1] = static_cast<std::uint8_t>(random() % 4), m[2] = m[3] = m[4] = 0;
    return m;
  };
  for (int code = 0; code < 256; ++code) {
    const std::size_t sizes[] = {1, 2, 5, 9, 13, 27, 64, 66, 120, 300};
    for (const std::size_t size : sizes) {
      for (int round = 0; round < 4; ++round) router.Dispatch(body(static_cast<std::uint8_t>(code), size));
      s.tick += 7;
      s.Frame();
      ExpectConsistent(*s.list, code);
    }
  }
  EXPECT_GT(malformed, 0);
  // The list still works after all that.
  show.id = 2;
  ASSERT_TRUE(router.Dispatch(show.Build()));
  EXPECT_NE(s.list->FindChar(2), nullptr);
}

}  // namespace
