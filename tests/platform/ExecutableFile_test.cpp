/*
 * Checks that marking a file executable adds execute permission only where the mode already grants
 * read, and that symbolic links and missing paths are refused.
 */
#include "platform/ExecutableFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(ExecutableFile, AddsExecuteWhereReadIsAllowedAndNeverFollowsLinks) {
  const fs::path dir = fs::temp_directory_path() / ("execfile-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "Client.exe";
  std::ofstream(file) << "#!/bin/sh\n";
  ::chmod(file.c_str(), 0640);
  EXPECT_FALSE(plat::IsExecutable(file));
  ASSERT_TRUE(plat::MarkExecutable(file));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // From 0640, owner and group can read and gain execute (6 to 7, 4 to 5); others cannot read and
  // stay at 0.
  EXPECT_EQ(st.st_mode & 0777, 0750u);
  EXPECT_TRUE(plat::MarkExecutable(file));  // already executable: unchanged

  const fs::path link = dir / "link.exe";
  fs::create_symlink(file, link);
  // The target is already executable by now, so the refusal comes from the link itself.
  EXPECT_FALSE(plat::MarkExecutable(link));
  EXPECT_FALSE(plat::IsExecutable(link));
  EXPECT_FALSE(plat::MarkExecutable(dir / "missing.exe"));
  fs::remove_all(dir);
}

}  // namespace
