/*
 * Checks that the program's folder holds this test's own binary, and that the current folder
 * follows successful changes and stays put after failed ones.
 */
#include "platform/ProgramPath.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ProgramPathTest, ProgramFolderHoldsThisTest) {
  const std::string folder = plat::ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '/');
  // Depends on the binary's name: renaming the test program breaks this check.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "platform_ProgramPath_test"));
}

TEST(ProgramPathTest, CurrentFolderFollowsSetCurrentFolder) {
  const std::string before = plat::CurrentFolder();
  // Symbolic links are resolved first, or a linked temporary folder could compare unequal to the
  // path reported later.
  const auto tmp = std::filesystem::canonical(std::filesystem::temp_directory_path());
  ASSERT_TRUE(plat::SetCurrentFolder(tmp.string()));
  EXPECT_EQ(plat::CurrentFolder(), tmp.string());
  EXPECT_FALSE(plat::SetCurrentFolder(""));
  EXPECT_FALSE(plat::SetCurrentFolder((tmp / "no-such-folder-here").string()));
  EXPECT_EQ(plat::CurrentFolder(), tmp.string());
  ASSERT_TRUE(plat::SetCurrentFolder(before));
}

}  // namespace
