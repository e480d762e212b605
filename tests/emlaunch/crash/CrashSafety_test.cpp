// Kills a real install process right after each of its durable steps (and a recovery in
// the middle of its own work), then checks that a fresh process leaves the folder exactly
// as before the install or exactly as the new manifest says, and can finish the update.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>

#include "tests/emlaunch/UpdaterFixture.h"

namespace {

using emtest::Snapshot;
namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

struct TRun {
  bool killed = false;
  int exitCode = -1;
  std::string out;
  int steps = 0;
};

std::string Driver() {
  const char* bin = std::getenv("EON_BIN_DIR");
  return std::string(bin ? bin : ".") + "/emlaunch-crash-driver";
}

TRun RunDriver(const std::string& args) {
  TRun r;
  FILE* p = popen((Driver() + " " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int status = pclose(p);
  // popen runs a shell; a killed child shows as the shell's 128 + signal or as a signal.
  if (WIFSIGNALED(status)) {
    r.killed = WTERMSIG(status) == SIGKILL;
  } else if (WIFEXITED(status)) {
    r.exitCode = WEXITSTATUS(status);
    r.killed = r.exitCode == 128 + SIGKILL;
  }
  std::smatch m;
  if (std::regex_search(r.out, m, std::regex("steps=(\\d+)"))) r.steps = std::stoi(m[1]);
  return r;
}

std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

bool HasTemporaries(const fs::path& folder) {
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.ends_with(".updating") || name.ends_with(".tmp")) return true;
  }
  return false;
}

class CrashSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = dir_ / "base";
    fs::create_directories(base_);
    v1_ = emtest::Complete({{"data/a.nvz", "a1"},
                            {"data/b.nvz", "b1"},
                            {"c.dat", "c1"},
                            {"keep.dat", "same"},
                            {"d.dat", "d1"},
                            {"e.dat", "e1"}});
    v2_ = v1_;
    v2_["data/a.nvz"] = "a2";
    v2_["data/b.nvz"] = "b2";
    v2_["c.dat"] = "c2";
    v2_["d.dat"] = "d2";
    v2_["e.dat"] = "e2";
    v2_["new/deep/f.dat"] = "f-new";
    v2_["empty.dat"] = "";
    v2_["twin.dat"] = "f-new";  // same content as another entry: one part file
    const auto env1 = emtest::Sign(emtest::ValidFields(v1_, 1));
    const emlaunch::TPath stage1 = emtest::StageUpdate(base_, env1, v1_);
    emlaunch::InstallStaged(emtest::U(base_), stage1, "traditional", {});
    emlaunch::Cleanup(emtest::U(base_));
    const auto env2 = emtest::Sign(emtest::ValidFields(v2_, 2));
    session_ = emlaunch::Sha256Hex(env2);
    emtest::StageUpdate(base_, env2, v2_);
    ASSERT_EQ(Snapshot(base_), v1_);
  }

  fs::path Trial(const std::string& name, const fs::path& from) {
    const fs::path t = dir_ / name;
    fs::remove_all(t);
    fs::copy(from, t, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    return t;
  }
  std::string InstallArgs(const fs::path& folder) const {
    return "install " + Q(folder) + " " + session_ + " traditional";
  }
  bool JournalPending(const fs::path& folder) const {
    const fs::path journal = folder / ".patch-state/pending.bin";
    if (!fs::exists(journal)) return false;
    return !emlaunch::ReadJournal(emtest::U(folder)).Committed;
  }
  // Old or new, never a mix; no folder of the other version left behind either.
  void ExpectWhole(const fs::path& folder, const std::string& where) {
    const auto snap = emtest::SnapshotWithFolders(folder);
    EXPECT_TRUE(snap == emtest::WithFolders(v1_) || snap == emtest::WithFolders(v2_)) << where;
  }
  // A fresh process finishes the update and leaves nothing of it behind.
  void ExpectCompletes(const fs::path& folder, const std::string& where) {
    // An install that had committed needs only the clean-up a normal run would do.
    const bool installed = Snapshot(folder) == v2_ && !JournalPending(folder);
    const TRun done = RunDriver(installed ? "cleanup " + Q(folder) : InstallArgs(folder));
    EXPECT_EQ(done.exitCode, 0) << where << "\n" << done.out;
    EXPECT_EQ(emtest::SnapshotWithFolders(folder), emtest::WithFolders(v2_)) << where;
    EXPECT_FALSE(HasTemporaries(folder)) << where;
    EXPECT_FALSE(fs::exists(folder / ".patch-stage")) << where;
    EXPECT_FALSE(fs::exists(folder / ".patch-backup")) << where;
    EXPECT_FALSE(fs::exists(folder / ".patch-state/pending.bin")) << where;
  }

  emtest::TempDir dir_;
  fs::path base_;
  Files v1_, v2_;
  std::string session_;
};

TEST_F(CrashSafety, KillAfterEveryDurableStepOfTheInstall) {
  const fs::path clean = Trial("clean", base_);
  const TRun full = RunDriver(InstallArgs(clean));
  ASSERT_EQ(full.exitCode, 0) << full.out;
  ASSERT_EQ(Snapshot(clean), v2_);
  ASSERT_GT(full.steps, 20);

  int rolledBack = 0, rolledForward = 0;
  for (int n = 1; n <= full.steps; ++n) {
    const std::string where = "killed after step " + std::to_string(n);
    const fs::path t = Trial("t", base_);
    const TRun crash = RunDriver(InstallArgs(t) + " --die-after " + std::to_string(n));
    ASSERT_TRUE(crash.killed) << where << "\n" << crash.out;
    const bool pending = JournalPending(t);
    const TRun recover = RunDriver("recover " + Q(t));
    EXPECT_EQ(recover.exitCode, 0) << where << "\n" << recover.out;
    ExpectWhole(t, where);
    if (pending) (Snapshot(t) == v1_ ? rolledBack : rolledForward)++;
    EXPECT_FALSE(JournalPending(t)) << where;
    ExpectCompletes(t, where);
  }
  EXPECT_GT(rolledBack, 10);
  EXPECT_GE(rolledForward, 1);  // killed after the state write, before the commit
}

TEST_F(CrashSafety, KillInTheMiddleOfRecoveryThenRecoverAgain) {
  // Find crash points that leave an uncommitted journal, and try a kill at every step of the
  // recovery that follows, for the first and last of them (rolling back and rolling forward)
  // and one in the middle.
  std::vector<int> pendingPoints;
  const fs::path clean = Trial("clean", base_);
  const int steps = RunDriver(InstallArgs(clean)).steps;
  for (int n = 1; n <= steps; ++n) {
    const fs::path t = Trial("probe", base_);
    RunDriver(InstallArgs(t) + " --die-after " + std::to_string(n));
    if (JournalPending(t)) pendingPoints.push_back(n);
  }
  ASSERT_GE(pendingPoints.size(), 3u);
  const int points[] = {pendingPoints[pendingPoints.size() / 2], pendingPoints.back(),
                        pendingPoints[pendingPoints.size() * 3 / 4]};
  for (const int n : points) {
    const fs::path crashed = Trial("crashed", base_);
    ASSERT_TRUE(RunDriver(InstallArgs(crashed) + " --die-after " + std::to_string(n)).killed);
    const int recoverSteps = RunDriver("recover " + Q(Trial("measure", crashed))).steps;
    ASSERT_GT(recoverSteps, 0);
    for (int m = 1; m <= recoverSteps; ++m) {
      const std::string where =
          "install killed after " + std::to_string(n) + ", recovery after " + std::to_string(m);
      const fs::path t = Trial("t", crashed);
      const TRun half = RunDriver("recover " + Q(t) + " --die-after " + std::to_string(m));
      EXPECT_TRUE(half.killed) << where << "\n" << half.out;
      const TRun again = RunDriver("recover " + Q(t));
      EXPECT_EQ(again.exitCode, 0) << where << "\n" << again.out;
      ExpectWhole(t, where);
      ExpectCompletes(t, where);
    }
  }
}

TEST_F(CrashSafety, WriteFailureAtEveryWriteRollsBack) {
  const fs::path clean = Trial("clean", base_);
  const TRun full = RunDriver(InstallArgs(clean));
  std::smatch m;
  ASSERT_TRUE(std::regex_search(full.out, m, std::regex("writes=(\\d+)")));
  const int writes = std::stoi(m[1]);
  ASSERT_GT(writes, 5);
  for (int w = 1; w <= writes; ++w) {
    const std::string where = "write " + std::to_string(w) + " failed";
    const fs::path t = Trial("t", base_);
    const TRun failed = RunDriver(InstallArgs(t) + " --fail-write " + std::to_string(w));
    EXPECT_EQ(failed.exitCode, 2) << where << "\n" << failed.out;
    // Rolled back; only a failure of the very last write (the commit, after the state was
    // recorded) is finished forward instead, since every file already verified.
    if (Snapshot(t) != v1_) {
      EXPECT_EQ(Snapshot(t), v2_) << where;
      EXPECT_EQ(w, writes) << where;
    }
    EXPECT_FALSE(HasTemporaries(t)) << where;
    EXPECT_FALSE(JournalPending(t)) << where;
    ExpectCompletes(t, where);
  }
}

}  // namespace
