#include "platform/StayAwake.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(StayAwakeTest, HoldsTheRequestAndCoversVideoStartedLater) {
  {
    plat::StayAwake awake;
    ASSERT_TRUE(awake.Held());
    // The request is a hint the video subsystem honours when it starts.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER), "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_FALSE);
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  }
  EXPECT_EQ(SDL_GetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER), nullptr);  // withdrawn
}

}  // namespace
