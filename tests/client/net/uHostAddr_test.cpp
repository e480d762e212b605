/*
 * Covers reading the server list from an ini-style file and deciding whether two host names mean
 * the same machine. The fixture gives a test its own directory, writes the list text there and
 * returns the path from which a THostAddressClass is built. Queries then go by the index among the
 * kept entries, not by the number in the section name. The machine comparisons take resolved
 * addresses as an argument, so the tests supply them by hand.
 */
#include "client/net/uHostAddr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace client {
namespace {

class HostAddrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name keeps the directories of different tests apart. That matters when they run in
    // parallel processes, since TearDown deletes the whole directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("hostaddr-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const std::string& text) {
    const auto path = (dir_ / "Line.nvz").string();
    // Binary mode keeps the line ends exactly as the test wrote them. The temporary stream closes
    // at the end of this statement, so the text is on disk before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::filesystem::path dir_;
};

// A missing file is an empty list, not an error: index 0 is then out of range and has to give the
// caller's default or false.
TEST_F(HostAddrTest, MissingFileGivesEmptyList) {
  THostAddressClass list((dir_ / "absent.nvz").string());
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOf("a"), -1);
  EXPECT_EQ(list.Name(0, "dflt"), "dflt");
  EXPECT_FALSE(list.Enabled(0));
}

// Both the list name and the image path differ in case from what is on disk, and the image path
// also uses backslashes: .\Pics\A.BMP has to end up as pics/a.bmp.
TEST_F(HostAddrTest, ListIsFoundWhateverTheCaseOnDisk) {
  std::ofstream(dir_ / "LINE.NVZ", std::ios::binary) << "[Servers]\r\nCount=1\r\n[Server1]\r\nName=a\r\nHost="
                                                        "h\r\nPort=3000\r\nBadgeImage=.\\Pics\\A.BMP\r\n";
  std::filesystem::create_directories(dir_ / "pics");
  std::ofstream(dir_ / "pics" / "a.bmp") << "x";
  const auto before = std::filesystem::current_path();
  // Relative names resolve against the working directory, so the badge must be asked for before
  // the old directory is restored. Restoring it ahead of the expectations also keeps TearDown from
  // deleting the directory the process stands in.
  std::filesystem::current_path(dir_);
  THostAddressClass list("Line.nvz");
  const std::string badge = list.BadgeImage(0);
  std::filesystem::current_path(before);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Host(0, ""), "h");
  EXPECT_EQ(badge, (dir_ / "pics" / "a.bmp").lexically_normal().string());
}

TEST_F(HostAddrTest, EntriesAreFilteredByTheirRules) {
  // These two lines end in CR LF and the entries below in LF alone, so one file has to be read
  // with both line ends.
  std::string text = "[Servers]\r\nCount=40\r\n";
  // Entries 1..9 exercise the rules; 10..40 are all valid, but only up to 32 are read.
  const char* entries[] = {
      "Name= Alpha \nHost= 10.0.0.1 \nPort=7000\n",  // 1 kept, trimmed
      "Name=alpha\nHost=10.0.0.2\nPort=7001\n",      // 2 duplicate ignoring case
      "Name=\nHost=10.0.0.3\nPort=7002\n",           // 3 empty name
      "Name=NoHost\nPort=7003\n",                    // 4 no host
      "Name=BadPort\nHost=h\nPort=70000\n",          // 5 port out of range
      "Name=Greyed\nDisabled=1\n",                   // 6 disabled, listed without a host
      "Name=Off\nEnabled=0\nHost=h\nPort=1\n",       // 7 ignored entirely
      "Name=Redir\nHost=h\nPort=5\nRoute=direct\n",  // 8 not a gate route
      "Name=Gate\nHost=h\nPort=6\nRoute=GATE\n",     // 9 gate in any case
  };
  // Section numbers start at 1 and i at 0: entries[8] becomes Server9, and i = 9 writes the first
  // generated entry, S10.
  for (int i = 0; i < 40; ++i) {
    text += "[Server" + std::to_string(i + 1) + "]\n";
    text += i < 9 ? entries[i] : "Name=S" + std::to_string(i + 1) + "\nHost=h\nPort=9\n";
  }
  THostAddressClass list(Write(text));
  ASSERT_EQ(list.Count(), 4 + 23);  // Alpha, Greyed, Redir, Gate + Server10..Server32
  EXPECT_EQ(list.Name(0), "Alpha");
  EXPECT_EQ(list.Host(0), "10.0.0.1");
  EXPECT_EQ(list.Port(0), "7000");
  EXPECT_EQ(list.IndexOf("ALPHA"), 0);
  EXPECT_EQ(list.IndexOf("BadPort"), -1);
  EXPECT_EQ(list.IndexOf("Off"), -1);
  const int greyed = list.IndexOf("greyed");
  // Without this check a lost entry would pass -1 on, and Enabled might then be false for the
  // wrong reason.
  ASSERT_GE(greyed, 0);
  EXPECT_FALSE(list.Enabled(greyed));
  EXPECT_FALSE(list.IsGateRoute(list.IndexOf("Redir")));
  EXPECT_TRUE(list.IsGateRoute(list.IndexOf("Gate")));
  // Alpha has no Route key, so a missing route counts as a gate route while Route=direct does not.
  EXPECT_TRUE(list.IsGateRoute(0));
  EXPECT_GE(list.IndexOf("S32"), 0);
  // The limit of 32 applies to the sections read, not to the entries kept: only 27 were kept, and
  // S33 is still left out.
  EXPECT_EQ(list.IndexOf("S33"), -1);
}

// A refused backup reads back as an empty host with port 0, and the entry itself stays in the
// list. The port default is applied before the comparison: BackupHost=a alone becomes a:7000,
// which is the main address again, so it is dropped.
TEST_F(HostAddrTest, BackupAddressRules) {
  struct Case {
    const char* keys;
    const char* backupHost;
    int backupPort;
  } cases[] = {
      {"BackupHost=b\nBackupPort=7100\n", "b", 7100},
      {"BackupHost=b\n", "b", 7000},                   // port defaults to Port
      {"BackupHost=a\n", "", 0},                       // same host, port absent
      {"BackupHost=a\nBackupPort=7000\n", "", 0},      // textually equal to Host:Port
      {"BackupHost=a\nBackupPort=7001\n", "a", 7001},  // same host, other port
      {"BackupHost=b\nBackupPort=0\n", "", 0},
      {"BackupHost=b\nBackupPort=65536\n", "", 0},
      {"BackupHost=b\nBackupPort=x1\n", "", 0},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    // Write truncates the same file in every round, so a case sees only its own keys.
    THostAddressClass list(
        Write(std::string("[Servers]\nCount=1\n[Server1]\nName=n\nHost=a\nPort=7000\n") + c.keys));
    ASSERT_EQ(list.Count(), 1) << c.keys;
    EXPECT_EQ(list.BackupHost(0), c.backupHost) << c.keys;
    EXPECT_EQ(list.BackupPort(0), c.backupPort) << c.keys;
  }
}

TEST_F(HostAddrTest, DisplayNameBadgeAndAccountService) {
  THostAddressClass list(
      Write("[Servers]\nCount=4\n"
            "[Server1]\nName=One\nHost=h\nPort=1\nDisplayName= First "
            "\nBadgeImage=bmps:badge1.bmp\nAccountService=acc\n"
            "[Server2]\nName=Two\nHost=h\nPort=1\nBadgeImage=pics/two.bmp\nAccountService=acc\n"
            "[Server3]\nName=Three\nHost=h\nPort=1\nAccountService=Acc\n"
            "[Server4]\nName=Four\nHost=h\nPort=1\nBadgeImage=BMPS:x.bmp\n"));
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.DisplayName(0), "First");
  // Without a DisplayName the entry's Name is shown, and an index outside the list gives an empty
  // string.
  EXPECT_EQ(list.DisplayName(1), "Two");
  EXPECT_EQ(list.DisplayName(9), "");
  // The bmps: prefix is recognised in either case and its value comes back unchanged, whereas the
  // other entries below give paths under the working directory.
  EXPECT_EQ(list.BadgeImage(0), "bmps:badge1.bmp");
  EXPECT_EQ(list.BadgeImage(3), "BMPS:x.bmp");
  const auto cwd = std::filesystem::current_path();
  EXPECT_EQ(list.BadgeImage(1), (cwd / "pics/two.bmp").lexically_normal().string());
  // With no BadgeImage key the file name is made from the entry's Name.
  EXPECT_EQ(list.BadgeImage(2), (cwd / "Three.bmp").lexically_normal().string());
  EXPECT_TRUE(list.SameAccountService(0, 1));
  EXPECT_TRUE(list.SameAccountService(1, 0));
  EXPECT_FALSE(list.SameAccountService(0, 2));  // case-sensitive
  EXPECT_FALSE(list.SameAccountService(3, 3));  // empty service
  EXPECT_FALSE(list.SameAccountService(0, 7));
}

// The plain comparison is one-sided. Names that are equal ignoring case match; otherwise the first
// must be an address found among the resolved addresses of the second, and a name with no resolved
// entry matches nothing.
TEST(SameMachine, Rules) {
  std::vector<std::string> many;
  // One address more than the 32 that are compared, so both sides of the limit can be tried.
  for (int i = 1; i <= 33; ++i) many.push_back("10.9.0." + std::to_string(i));
  const TResolvedHosts resolved = {{"localhost", {"127.0.0.1"}}, {"many.example", many}};
  struct Case {
    const char* first;
    const char* second;
    bool same;
  } cases[] = {
      {"Example.Host", "example.host", true},
      {"127.0.0.1", "localhost", true},
      {"10.1.2.3", "localhost", false},
      {"localhost", "127.0.0.1", false},  // the first must be the address
      {"127.0.0.1", "127.0.0.2", false},
      {"127.0.0.1", "", false},
      {"127.0.0.1", "unresolved.example", false},
      {"10.9.0.32", "many.example", true},
      {"10.9.0.33", "many.example", false},  // beyond the first 32 addresses
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsSameMachine(c.first, c.second, resolved), c.same) << c.first << " " << c.second;
  EXPECT_TRUE(IsSameMachineEitherWay("localhost", "127.0.0.1", resolved));
  EXPECT_TRUE(IsSameMachineEitherWay("127.0.0.1", "localhost", resolved));
  EXPECT_FALSE(IsSameMachineEitherWay("localhost", "10.0.0.1", resolved));
}

TEST(SameMachine, OnlyNamesFacingAnAddressAreLookedUp) {
  using Names = std::vector<std::string>;
  struct Case {
    std::string other;
    Names hosts;
    Names lookups;
  } cases[] = {
      {"far.example", {"127.0.0.1", "10.0.0.2"}, {"far.example"}},  // once for both addresses
      {"10.0.0.9", {"gate.example", "", "backup.example"}, {"gate.example", "backup.example"}},
      {"10.0.0.9", {"gate.example", "GATE.example"}, {"gate.example", "GATE.example"}},
      {"GATE.example", {"gate.example"}, {}},  // equal ignoring case: nothing to look up
      {"far.example", {"gate.example"}, {}},   // two names are never compared by address
      {"10.0.0.9", {"10.0.0.8"}, {}},
      {"", {"127.0.0.1"}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SameMachineLookups(c.other, c.hosts), c.lookups) << c.other;
}

}  // namespace
}  // namespace client
