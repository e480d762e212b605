#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Process.h"
#include "tests/e2e/emlaunch/UpdateFixture.h"

namespace {

// The updater's window on a real display: it opens, runs the update, starts the game and
// closes by itself.
TEST(UpdaterWindow, OpensUpdatesLaunchesAndCloses) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
  emtest::UpdateFixture fx("window");
  const char* bin = std::getenv("EON_BIN_DIR");
  const auto binary = emtest::ReadBytes(emtest::fs::path(bin ? bin : ".") / "emlaunch-test");
  ASSERT_FALSE(binary.empty());
  emtest::Release r = emtest::BaseRelease();
  r.files["emlaunch.exe"] = binary;
  r.notices = {"Season of frost", "", "", "", ""};
  fx.Publish(r);
  const auto updater = fx.Dir() / "emlaunch.exe";
  emtest::WriteBytes(updater, binary);
  emtest::fs::permissions(updater, emtest::fs::perms::owner_all, emtest::fs::perm_options::add);
  setenv("EMLAUNCH_TEST_PORT", std::to_string(fx.Port()).c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  // The GL driver SDL loads for the window keeps allocations past its unloading; our own
  // code's leaks are covered by the runs on the dummy driver.
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  auto child = plat::Process::Spawn(updater.string(), {}, fx.Dir().string());
  ASSERT_TRUE(child);
  EXPECT_EQ(child->Wait(std::chrono::seconds(60)).value_or(-1), 0);
  EXPECT_EQ(fx.WaitForLaunch(), fx.Dir().string() + "|-windowed");
  EXPECT_TRUE(fx.Holds(r));
}

}  // namespace
