// Power cuts during an install and during the recovery after one: the updater runs on a
// disk that, at each change in turn, loses everything not yet made durable (and tries each
// rename in flight kept and lost). A fresh start must then leave exactly the old or exactly
// the new files, a readable journal and state, and finish the update only from part files
// whose digest holds.
#include <gtest/gtest.h>

#include "tests/emlaunch/UpdaterFixture.h"
#include "tests/emlaunch/powercut/OnDisk.h"

namespace {

using namespace emlaunch;
using emtest::PowerCut;
using emtest::PowerCutDisk;
using emtest::RestartDisk;
namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;
using Step = std::function<void(const TPath&)>;

// Runs step on folder through a disk whose power fails after `cutAfter` changes (0: never).
std::unique_ptr<PowerCutDisk> RunOnDisk(const fs::path& folder, int cutAfter, const Step& step) {
  auto disk = std::make_unique<PowerCutDisk>(folder.string());
  disk->CutAfter(cutAfter);
  SetFaultHooks({nullptr, nullptr, disk.get()});
  try {
    step(emtest::U(folder));
  } catch (const PowerCut&) {
  } catch (const std::exception& e) {
    ADD_FAILURE() << "failed without a power cut: " << e.what();
  }
  SetFaultHooks({});
  return disk;
}

class PowerCutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = dir_ / "base";
    fs::create_directories(base_);
    v1_ = emtest::Complete({{"data/a.nvz", "a1"}, {"b.dat", "b1"}, {"keep.dat", "same"}});
    v2_ = v1_;
    v2_["data/a.nvz"] = "a2";
    v2_["b.dat"] = "b2";
    v2_["new/deep/f.dat"] = "f-new";
    v2_["empty.dat"] = "";
    const auto env1 = emtest::Sign(emtest::ValidFields(v1_, 1));
    InstallStaged(emtest::U(base_), emtest::StageUpdate(base_, env1, v1_), "traditional", {});
    Cleanup(emtest::U(base_));
    const auto env2 = emtest::Sign(emtest::ValidFields(v2_, 2));
    session_ = Sha256Hex(env2);
    emtest::StageUpdate(base_, env2, v2_);
  }

  fs::path Copy(const fs::path& from, const std::string& name) {
    const fs::path t = dir_ / name;
    fs::remove_all(t);
    fs::copy(from, t, fs::copy_options::recursive);
    return t;
  }
  Step Install() const {
    return [this](const TPath& f) {
      InstallStaged(f, StageDir(f, session_), "traditional", {});
      Cleanup(f);
    };
  }
  static Step RecoverStep() {
    return [](const TPath& f) { Recover(f); };
  }
  static bool JournalPending(const fs::path& folder) {
    return fs::exists(folder / ".patch-state/pending.bin") && !ReadJournal(emtest::U(folder)).Committed;
  }
  std::int64_t StateVersion(const fs::path& folder) const {
    const auto state = ReadWholeFile(StatePath(emtest::U(folder), "traditional"), MaxEnvelopeBytes);
    return LoadManifest(state, "traditional", false)->Version;
  }

  // A fresh start on the real disk after the cut, then the rest of the update.
  void ExpectWholeAfterRestart(const fs::path& t, const std::string& where) {
    const RestartDisk restart(t);
    const std::string recovered = emtest::MessageOf([&] { Recover(emtest::U(t)); });
    ASSERT_EQ(recovered, "") << where;
    EXPECT_FALSE(JournalPending(t)) << where;
    const auto snap = emtest::SnapshotWithFolders(t);
    const bool isOld = snap == emtest::WithFolders(v1_), isNew = snap == emtest::WithFolders(v2_);
    ASSERT_TRUE(isOld || isNew) << where;
    ASSERT_EQ(StateVersion(t), isOld ? 1 : 2) << where;
    if (isNew) {
      Cleanup(emtest::U(t));
    } else {
      const std::string again = emtest::MessageOf(
          [&] { InstallStaged(emtest::U(t), StageDir(emtest::U(t), session_), "traditional", {}); });
      // A part file the cut spoiled is refused, never installed.
      if (!again.empty()) {
        EXPECT_EQ(again, "Staged file checksum mismatch") << where;
        EXPECT_EQ(emtest::SnapshotWithFolders(t), emtest::WithFolders(v1_)) << where;
        return;
      }
      Cleanup(emtest::U(t));
    }
    EXPECT_EQ(emtest::SnapshotWithFolders(t), emtest::WithFolders(v2_)) << where;
    EXPECT_FALSE(fs::exists(t / ".patch-state/pending.bin")) << where;
    EXPECT_EQ(StateVersion(t), 2) << where;
  }

  // Every surviving tree of one cut, each checked on its own.
  int CheckEverySurvivor(const PowerCutDisk& disk, const std::string& where, const fs::path& into) {
    int trees = 0;
    for (const std::uint64_t keep : emtest::RenameChoices(disk.RenamesInFlight())) {
      fs::remove_all(into);
      disk.Materialize(into.string(), keep);
      ExpectWholeAfterRestart(into, where + ", renames kept " + std::to_string(keep));
      ++trees;
    }
    fs::remove_all(into);
    disk.Materialize(into.string(), 0, true);
    ExpectWholeAfterRestart(into, where + ", unsynced data torn");
    return trees + 1;
  }

  emtest::TempDir dir_;
  fs::path base_;
  Files v1_, v2_;
  std::string session_;
};

TEST_F(PowerCutTest, CutAfterEveryChangeOfTheInstall) {
  const int changes = RunOnDisk(Copy(base_, "full"), 0, Install())->Changes();
  ASSERT_GT(changes, 40);
  int rolledBack = 0, rolledForward = 0, trees = 0;
  for (int n = 1; n <= changes; ++n) {
    const std::string where = "cut after change " + std::to_string(n);
    const auto disk = RunOnDisk(Copy(base_, "t"), n, Install());
    ASSERT_TRUE(disk->IsCut()) << where;
    fs::remove_all(dir_ / "probe");
    disk->Materialize((dir_ / "probe").string(), 0);
    if (JournalPending(dir_ / "probe")) {
      const RestartDisk restart(dir_ / "probe");
      Recover(emtest::U(dir_ / "probe"));
      (emtest::Snapshot(dir_ / "probe") == v1_ ? rolledBack : rolledForward)++;
    }
    trees += CheckEverySurvivor(*disk, where, dir_ / "after");
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(rolledBack, 10);
  EXPECT_GE(rolledForward, 1);    // cut after the state was recorded, before the commit
  EXPECT_GT(trees, 2 * changes);  // some cuts left renames in flight
  std::printf("%d changes, %d trees checked, %d rolled back, %d forward\n", changes, trees, rolledBack,
              rolledForward);
}

TEST_F(PowerCutTest, CutAfterEveryChangeOfTheRecovery) {
  // Install cuts that leave an interrupted install behind: the first, the last (rolling
  // forward) and four spread between.
  const int changes = RunOnDisk(Copy(base_, "full"), 0, Install())->Changes();
  std::vector<int> pending;
  for (int n = 1; n <= changes; ++n) {
    const auto disk = RunOnDisk(Copy(base_, "t"), n, Install());
    fs::remove_all(dir_ / "probe");
    disk->Materialize((dir_ / "probe").string(), 0);
    if (JournalPending(dir_ / "probe")) pending.push_back(n);
  }
  ASSERT_GE(pending.size(), 4u);
  const std::size_t last = pending.size() - 1;
  for (const std::size_t i : {std::size_t{0}, last / 5, last * 2 / 5, last * 3 / 5, last * 4 / 5, last}) {
    const int n = pending[i];
    const auto crashed = RunOnDisk(Copy(base_, "t"), n, Install());
    fs::remove_all(dir_ / "crashed");
    crashed->Materialize((dir_ / "crashed").string(), 0);
    const int recoverChanges = RunOnDisk(Copy(dir_ / "crashed", "measure"), 0, RecoverStep())->Changes();
    ASSERT_GT(recoverChanges, 0);
    for (int m = 1; m <= recoverChanges; ++m) {
      const std::string where =
          "install cut after " + std::to_string(n) + ", recovery cut after " + std::to_string(m);
      const auto disk = RunOnDisk(Copy(dir_ / "crashed", "t"), m, RecoverStep());
      ASSERT_TRUE(disk->IsCut()) << where;
      CheckEverySurvivor(*disk, where, dir_ / "after");
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
