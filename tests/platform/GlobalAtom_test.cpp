// plat::GlobalAtom: the per-user table of atoms under $XDG_RUNTIME_DIR.
#include "platform/GlobalAtom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace plat {
namespace {

// Starts each test with an empty table folder and points XDG_RUNTIME_DIR at it, so atoms of the
// real session or of an earlier test cannot affect the numbers. Because SetUp sets the variable
// again each time, a test may unset or change it.
class GlobalAtomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* out = std::getenv("EON_TEST_OUTPUT");
    dir_ = std::filesystem::path(out ? out : std::filesystem::temp_directory_path().string()) / "atoms";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
  }
  std::filesystem::path dir_;
};

TEST_F(GlobalAtomTest, AddedNamesComeBackByNumber) {
  const auto a = GlobalAddAtom("Player One");
  const auto b = GlobalAddAtom("second");
  // Named atoms start at 0xC000, as on Windows; smaller non-zero numbers are integer atoms.
  ASSERT_GE(a, 0xC000);
  ASSERT_GE(b, 0xC000);
  EXPECT_NE(a, b);
  EXPECT_EQ(GlobalAddAtom("PLAYER ONE"), a);  // letter case ignored
  // The second add with other letter case returned the same number and did not replace the first
  // spelling.
  EXPECT_EQ(GlobalGetAtomName(a), "Player One");
  EXPECT_EQ(GlobalGetAtomName(b), "second");
}

TEST_F(GlobalAtomTest, NumbersWithoutAName) {
  EXPECT_EQ(GlobalGetAtomName(0), std::nullopt);
  EXPECT_EQ(GlobalGetAtomName(0x10000), std::nullopt);
  EXPECT_EQ(GlobalGetAtomName(0xFFFF), std::nullopt);  // never added
  EXPECT_EQ(GlobalGetAtomName(1234), "#1234");         // integer atoms name themselves
  EXPECT_EQ(GlobalAddAtom(""), 0);
  // One character more than the 255 that Windows allows for an atom name. Failure is 0, which is
  // not a valid atom.
  EXPECT_EQ(GlobalAddAtom(std::string(256, 'x')), 0);
}

TEST_F(GlobalAtomTest, NoTableWithoutARuntimeFolder) {
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(GlobalAddAtom("x"), 0);
  EXPECT_EQ(GlobalGetAtomName(0xC000), std::nullopt);
  ::setenv("XDG_RUNTIME_DIR", "relative/path", 1);
  // A relative folder is treated like a missing one.
  EXPECT_EQ(GlobalAddAtom("x"), 0);
}

}  // namespace
}  // namespace plat
