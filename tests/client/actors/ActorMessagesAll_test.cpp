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
    return actor_test::DamagedMessage(random, code, size, 4);
  };
  for (int code = 0; code < 256; ++code) {
    const std::size_t sizes[] = {1, 2, 5, 9, 13, 27, 64, 66, 120, 300};
    for (const std::size_t size : sizes) {
      for (int round = 0; round < 4; ++round) router.Dispatch(body(static_cast<std::uint8_t>(code), size));
      s.tick += 7;
      s.Frame();
      actor_test::ExpectConsistent(*s.list, code);
    }
  }
  EXPECT_GT(malformed, 0);
  // The list still works after all that.
  show.id = 2;
  ASSERT_TRUE(router.Dispatch(show.Build()));
  EXPECT_NE(s.list->FindChar(2), nullptr);
}

}  // namespace
