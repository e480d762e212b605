// The forgetting disk itself: what survives a cut, and that a write missing a sync is caught.
#include "tests/emlaunch/powercut/PowerCutDisk.h"

#include <gtest/gtest.h>

#include "platform/Fs.h"
#include "tests/emlaunch/UpdaterFixture.h"

namespace {

using emtest::PowerCut;
using emtest::PowerCutDisk;
namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

class PowerCutDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_ / "root";
    fs::create_directories(root_ / "sub");
    emtest::WriteText(root_ / "old.txt", "old");
  }
  std::string R(const std::string& rel) const { return (root_ / rel).string(); }
  std::map<std::string, std::string> After(const PowerCutDisk& disk, std::uint64_t keep = 0) {
    const fs::path out = dir_ / "out";
    fs::remove_all(out);
    disk.Materialize(out.string(), keep);
    return emtest::SnapshotWithFolders(out);
  }
  void WriteUnsynced(PowerCutDisk& disk, const std::string& rel, std::string_view text) {
    plat::FileHandle f = plat::FileHandle::Create(R(rel), true, disk);
    f.WriteAll(text.data(), text.size());
  }

  emtest::TempDir dir_;
  fs::path root_;
};

TEST_F(PowerCutDiskTest, OnlyWhatWasSyncedSurvives) {
  PowerCutDisk disk(root_.string());
  const auto start = After(disk);
  EXPECT_EQ(start, (std::map<std::string, std::string>{{"old.txt", "old"}, {"sub/", "<folder>"}}));

  WriteUnsynced(disk, "a", "data");  // neither data nor name synced
  EXPECT_EQ(After(disk), start);
  plat::Fs::SyncDir(R(""), disk);  // the name now, the data still not
  EXPECT_EQ(After(disk).at("a"), "");
  {
    plat::FileHandle f = plat::FileHandle::OpenRead(R("a"), disk);
    f.Sync();  // a sync through a reading handle flushes the file too
  }
  EXPECT_EQ(After(disk).at("a"), "data");
  WriteUnsynced(disk, "b", "more");
  plat::Fs::SyncDir(R(""), disk);
  {
    plat::FileHandle f = plat::FileHandle::OpenWrite(R("a"), disk);
    f.Seek(4, 0);
    f.WriteAll("++", 2);
  }
  const fs::path torn = dir_ / "torn";
  disk.Materialize(torn.string(), 0, true);
  EXPECT_EQ(emtest::ReadText(torn / "b"), std::string(4, '\0'));  // the length without the data
  EXPECT_EQ(emtest::ReadText(torn / "a"), std::string("data\0\0", 6));

  plat::Fs::MakeDir(R("sub/made"), disk);  // synced parent: durable
  disk.MakeDir(R("lost"));                 // never synced
  disk.Unlink(R("old.txt"));
  const auto now = After(disk);
  EXPECT_TRUE(now.count("sub/made/"));
  EXPECT_FALSE(now.count("lost/"));
  EXPECT_EQ(now.at("old.txt"), "old");  // the removal is not durable yet
}

TEST_F(PowerCutDiskTest, RenamesCountOnceEveryFolderIsSynced) {
  PowerCutDisk disk(root_.string());
  disk.Rename(R("old.txt"), R("sub/moved.txt"), plat::RenameMode::Replace);
  EXPECT_EQ(disk.RenamesInFlight(), 1);
  EXPECT_TRUE(After(disk, 0).count("old.txt"));
  EXPECT_TRUE(After(disk, 1).count("sub/moved.txt"));
  EXPECT_FALSE(After(disk, 1).count("old.txt"));
  plat::Fs::SyncDir(R("sub"), disk);  // one of the two folders
  EXPECT_EQ(disk.RenamesInFlight(), 1);
  plat::Fs::SyncDir(R(""), disk);
  EXPECT_EQ(disk.RenamesInFlight(), 0);
  EXPECT_EQ(After(disk).at("sub/moved.txt"), "old");
  EXPECT_EQ(emtest::RenameChoices(2), (std::vector<std::uint64_t>{0, 1, 2, 3}));
  EXPECT_EQ(emtest::RenameChoices(12).size(), 14u);
}

TEST_F(PowerCutDiskTest, EverythingFailsOnceThePowerIsGone) {
  PowerCutDisk disk(root_.string());
  disk.CutAfter(2);
  plat::FileHandle f = plat::FileHandle::Create(R("x"), true, disk);  // change 1
  EXPECT_THROW(f.WriteAll("ab", 2), PowerCut);                        // change 2: the cut
  EXPECT_TRUE(disk.IsCut());
  EXPECT_THROW(disk.Status(R("x")), PowerCut);
  EXPECT_THROW(plat::FileHandle::OpenRead(R("old.txt"), disk), PowerCut);
}

// The safe whole-file write leaves the old or the new content at every cut; the same write
// without its syncs is caught losing the file.
TEST_F(PowerCutDiskTest, CutsFindAWriteThatMissesItsSync) {
  const auto run = [&](const std::function<void(PowerCutDisk&)>& write) {
    std::set<std::string> seen;
    for (int n = 1;; ++n) {
      fs::remove_all(dir_ / "t");
      fs::copy(root_, dir_ / "t", fs::copy_options::recursive);
      PowerCutDisk disk((dir_ / "t").string());
      disk.CutAfter(n);
      try {
        write(disk);
      } catch (const PowerCut&) {
      }
      for (const auto keep : emtest::RenameChoices(disk.RenamesInFlight())) {
        fs::remove_all(dir_ / "out");
        disk.Materialize((dir_ / "out").string(), keep);
        const fs::path file = dir_ / "out/old.txt";
        seen.insert(fs::exists(file) ? emtest::ReadText(file) : "<gone>");
      }
      if (!disk.IsCut()) return seen;
    }
  };
  const std::string t = (dir_ / "t/old.txt").string();
  EXPECT_EQ(run([&](PowerCutDisk& d) { plat::Fs::WriteFileReplacing(t, Bytes("new"), d); }),
            (std::set<std::string>{"old", "new"}));
  const auto unsafe = run([&](PowerCutDisk& d) {
    const std::string temp = t + ".tmp";
    plat::FileHandle f = plat::FileHandle::Create(temp, true, d);
    f.WriteAll("new", 3);
    f.Close();
    d.Rename(temp, t, plat::RenameMode::Replace);
    d.SyncDir((dir_ / "t").string());
  });
  EXPECT_TRUE(unsafe.count(""));  // the name arrived without its data
}

}  // namespace
