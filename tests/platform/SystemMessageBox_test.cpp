#include "platform/SystemMessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Tests run with SDL's dummy video driver and no display: the box must say it was not shown
// rather than pretend an answer.
TEST(SystemMessageBox, WithoutDisplayReportsNotShown) {
  ASSERT_EQ(std::string(std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : ""), "dummy");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const plat::MessageBoxAnswer answer = plat::ShowSystemMessageBox(
      "emlaunch", "Choose update language:\r\n\r\nYes", plat::MessageBoxIcon::Information,
      {{6, "Yes", true, false}, {7, "No", false, false}, {2, "Cancel", false, true}});
  EXPECT_FALSE(answer.shown);
  EXPECT_EQ(answer.button, -1);
  EXPECT_FALSE(plat::ShowSystemMessage("Patch", "text", plat::MessageBoxIcon::Error));
}

}  // namespace
