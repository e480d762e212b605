/*
 * Pins the router's contract: the first byte of a message picks the handler, the handler receives
 * the whole message, and a code has one owner.
 */
#include "client/net/uMessageRouter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace client {
namespace {

TEST(MessageRouter, HandsEachCodeToItsOwnHandler) {
  TMessageRouter router;
  std::vector<int> seen;
  // The recorded numbers tell the handlers apart: 103 is the first one seeing all three bytes, 207
  // the second one reading the 7 after its code.
  router.Register(9, [&](auto m) { seen.push_back(100 + static_cast<int>(m.size())); });
  router.Register(255, [&](auto m) { seen.push_back(200 + m[1]); });
  const std::uint8_t newMap[] = {9, 0, 0};
  const std::uint8_t version[] = {255, 7};
  const std::uint8_t unknown[] = {10};
  EXPECT_TRUE(router.Dispatch(newMap));
  EXPECT_TRUE(router.Dispatch(version));
  EXPECT_FALSE(router.Dispatch(unknown));
  EXPECT_FALSE(router.Dispatch({}));
  EXPECT_EQ(seen, (std::vector<int>{103, 207}));
  EXPECT_TRUE(router.Handles(9));
  EXPECT_FALSE(router.Handles(10));
}

TEST(MessageRouter, RefusesASecondOwnerOrAnEmptyHandler) {
  TMessageRouter router;
  router.Register(56, [](auto) {});
  EXPECT_THROW(router.Register(56, [](auto) {}), std::logic_error);
  EXPECT_THROW(router.Register(57, MessageHandler{}), std::logic_error);
  // A refused registration must leave nothing behind.
  EXPECT_FALSE(router.Handles(57));
}

}  // namespace
}  // namespace client
