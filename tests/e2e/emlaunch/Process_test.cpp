/*
 * Runs the built updater as a child process and judges it by exit code, standard output and the
 * files it leaves. Each test publishes a release on an UpdateFixture, copies the binary into the
 * client folder and starts it there. The server's port travels in EMLAUNCH_TEST_PORT, so that
 * variable has to be set before the updater is started.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/e2e/emlaunch/UpdateFixture.h"

namespace {

using emtest::fs::exists;

// Looks in EON_BIN_DIR, or in the current folder when that is unset. Callers assert that the
// result is not empty before they install it.
std::vector<std::uint8_t> UpdaterBinary() {
  const char* bin = std::getenv("EON_BIN_DIR");
  return emtest::ReadBytes(emtest::fs::path(bin ? bin : ".") / "emlaunch-test");
}

struct Outcome {
  // Stays -1 when the shell could not be started or Wait gave no exit code within its 120 seconds.
  int exitCode = -1;
  std::string output;  // standard output
};

// Runs a program with its standard output caught in a file.
Outcome RunProgram(const emtest::fs::path& program, const std::vector<std::string>& args,
                   const emtest::fs::path& dir) {
  // The capture file lies beside the client folder, not in it, so it adds nothing to the folder
  // under test.
  const emtest::fs::path out = dir.parent_path() / (dir.filename().string() + "-stdout.txt");
  // With sh -c, the argument after the script becomes $0 and the rest become $@, so the program
  // and its arguments need no quoting here. Because of exec the program takes the shell's place,
  // and the exit code waited for is its own.
  std::vector<std::string> shellArgs = {"-c", "exec \"$0\" \"$@\" > \"" + out.string() + "\"",
                                        program.string()};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  auto child = plat::Process::Spawn("/bin/sh", shellArgs, dir.string());
  if (!child) return {};
  Outcome o;
  o.exitCode = child->Wait(std::chrono::seconds(120)).value_or(-1);
  const auto bytes = emtest::ReadBytes(out);
  o.output.assign(bytes.begin(), bytes.end());
  return o;
}

// The bytes alone would not be startable; the owner's execute bit is added and the other
// permission bits are kept.
void InstallUpdater(const emtest::fs::path& at, const std::vector<std::uint8_t>& bytes) {
  emtest::WriteBytes(at, bytes);
  emtest::fs::permissions(at, emtest::fs::perms::owner_all, emtest::fs::perm_options::add);
}

class ProcessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    binary = UpdaterBinary();
    ASSERT_FALSE(binary.empty());
    setenv("EMLAUNCH_TEST_PORT", std::to_string(fx.Port()).c_str(), 1);
  }
  emtest::UpdateFixture fx{"process"};
  std::vector<std::uint8_t> binary;
};

TEST_F(ProcessRun, UpdateOnlyInstallsAndReportsFailuresOnOneLine) {
  emtest::Release r = emtest::BaseRelease();
  r.files["emlaunch.exe"] = binary;  // the folder's updater is already current
  fx.Publish(r);
  const auto updater = fx.Dir() / "emlaunch.exe";
  InstallUpdater(updater, binary);
  Outcome ok = RunProgram(updater, {"--update-only"}, fx.Dir());
  EXPECT_EQ(ok.exitCode, 0) << ok.output;
  EXPECT_TRUE(fx.Holds(r));
  EXPECT_FALSE(exists(fx.Dir() / "launched.txt"));

  Outcome unknown = RunProgram(updater, {"--bogus"}, fx.Dir());
  EXPECT_EQ(unknown.exitCode, 1);

  // Port 0 lets the system pick a free port. Once the listener is closed nobody answers there,
  // which gives a refused connection without a fixed port number.
  plat::BlockingListener probe;
  ASSERT_TRUE(probe.Listen("127.0.0.1", 0));
  setenv("EMLAUNCH_TEST_PORT", std::to_string(probe.Port()).c_str(), 1);
  probe.Close();
  Outcome down = RunProgram(updater, {"--update-only"}, fx.Dir());
  EXPECT_EQ(down.exitCode, 1);
  // The whole output is compared, so a second line or a progress message would fail this too.
  EXPECT_EQ(down.output, "Update server connection failed\n");
}

// The updater's entry may be spelled in any case; its installed file is the one recognised
// as the running updater and the one started after a self-update.
const char* const LauncherSpellings[] = {"emlaunch.exe", "EMLAUNCH.EXE"};

emtest::Release ReleaseWithLauncher(const std::string& spelling, std::vector<std::uint8_t> launcher) {
  emtest::Release r = emtest::BaseRelease();
  // The map tells case apart: without the erase, EMLAUNCH.EXE would be added beside emlaunch.exe
  // instead of replacing it.
  r.files.erase("emlaunch.exe");
  r.files[spelling] = std::move(launcher);
  return r;
}

TEST(ProcessRuns, UpdateOnlyCannotReplaceItsOwnFileButACopyCan) {
  const std::vector<std::uint8_t> binary = UpdaterBinary();
  ASSERT_FALSE(binary.empty());
  for (const std::string spelling : LauncherSpellings) {
    SCOPED_TRACE(spelling);
    emtest::UpdateFixture fx("process-own-" + spelling);
    setenv("EMLAUNCH_TEST_PORT", std::to_string(fx.Port()).c_str(), 1);
    std::vector<std::uint8_t> next = binary;
    next.insert(next.end(), {'\n', 'v', '2'});  // bytes after the program change nothing when it runs
    fx.Publish(ReleaseWithLauncher(spelling, next));
    const auto updater = fx.Dir() / spelling;
    InstallUpdater(updater, binary);
    Outcome own = RunProgram(updater, {"--update-only"}, fx.Dir());
    EXPECT_EQ(own.exitCode, 1);
    EXPECT_EQ(own.output, "Self-update requires the normal launcher\n");

    // This copy holds the same old program under a name the release does not list, so replacing
    // the updater's entry no longer touches the running file.
    const auto copy = fx.Dir() / "emlaunch-copy.exe";
    InstallUpdater(copy, binary);
    Outcome other = RunProgram(copy, {"--update-only"}, fx.Dir());
    EXPECT_EQ(other.exitCode, 0) << other.output;
    EXPECT_EQ(emtest::ReadBytes(updater), next);
  }
}

TEST(ProcessRuns, SelfUpdateThroughApplyThenTheGameStarts) {
  const std::vector<std::uint8_t> binary = UpdaterBinary();
  ASSERT_FALSE(binary.empty());
  for (const std::string spelling : LauncherSpellings) {
    SCOPED_TRACE(spelling);
    emtest::UpdateFixture fx("process-self-" + spelling);
    setenv("EMLAUNCH_TEST_PORT", std::to_string(fx.Port()).c_str(), 1);
    std::vector<std::uint8_t> next = binary;
    next.insert(next.end(), {'\n', 'v', '2'});
    emtest::Release r = ReleaseWithLauncher(spelling, next);
    r.launchArguments = "-windowed \"two words\"";
    const auto envelope = fx.Publish(r);
    const auto updater = fx.Dir() / spelling;
    InstallUpdater(updater, binary);
    // Window mode, on the dummy video driver: the old updater stages everything and hands over
    // to apply.exe, which installs and starts the new updater, which starts the game.
    auto child = plat::Process::Spawn(updater.string(), {}, fx.Dir().string());
    ASSERT_TRUE(child);
    // This covers only the first process. The hand-over goes on after it ends, so the game's
    // record is awaited separately, and the folder is checked after that.
    EXPECT_EQ(child->Wait(std::chrono::seconds(60)).value_or(-1), 0);
    EXPECT_EQ(fx.WaitForLaunch(std::chrono::seconds(60)), fx.Dir().string() + "|-windowed two words");
    EXPECT_EQ(emtest::ReadBytes(updater), next);
    EXPECT_TRUE(fx.Holds(r));
    EXPECT_EQ(emtest::ReadBytes(fx.Dir() / ".patch-state" / "traditional.eup"), envelope);
    EXPECT_FALSE(exists(fx.Dir() / ".patch-stage"));
    EXPECT_FALSE(exists(fx.Dir() / ".patch-state" / "last-error.log"));
  }
}

}  // namespace
