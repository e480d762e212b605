/*
 * Checks that a writeback request is accepted for a regular file and refused for a missing path
 * and for a symbolic link, even one whose target was just accepted.
 */
#include "platform/Writeback.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(Writeback, StartsForFilesAndRefusesLinksAndMissingFiles) {
  const char* out = std::getenv("EON_TEST_OUTPUT");
  const fs::path dir =
      fs::path(out ? out : fs::temp_directory_path().string()) / ("writeback-" + std::to_string(::getpid()));
  // A folder of this name left by an earlier process with the same id would make create_symlink
  // throw.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "data.bin";
  std::ofstream(file, std::ios::binary) << std::string(100000, 'x');
  fs::create_symlink(file, dir / "link.bin");
  EXPECT_TRUE(plat::StartWriteback(file.string()));
  EXPECT_FALSE(plat::StartWriteback((dir / "link.bin").string()));
  EXPECT_FALSE(plat::StartWriteback((dir / "missing.bin").string()));
  EXPECT_EQ(fs::file_size(file), 100000u);
  fs::remove_all(dir);
}

}  // namespace
