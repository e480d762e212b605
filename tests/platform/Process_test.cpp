/*
 * Runs real child processes and checks how Spawn hands them arguments, a working folder and file
 * descriptors, and how Wait turns their end into a number. Later tests look up and wait for
 * processes by id, including ids that do not exist, and split a command-line string into
 * arguments. The children are short shell scripts, sleeps and the like, and each test that starts
 * one also waits for its end.
 */
#include "platform/Process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Removes what an earlier run left under this name, so that old output cannot satisfy a check.
fs::path TestDir(const std::string& name) {
  const char* out = std::getenv("EON_TEST_OUTPUT");
  fs::path dir = fs::path(out ? out : fs::temp_directory_path().string()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(ProcessSpawn, PassesArgumentsVerbatimInTheWorkingFolder) {
  const auto dir = TestDir("spawn-args");
  // The script writes its folder and each argument on its own line; arguments are data,
  // so nothing in them is expanded or run.
  auto p = plat::Process::Spawn("/bin/sh",
                                {"-c", "pwd > out; for a in \"$@\"; do printf '%s\\n' \"$a\" >> out; done",
                                 "sh", "two words", "$(touch pwned)", "*", "\"q\"", ""},
                                dir.string());
  ASSERT_TRUE(p);
  EXPECT_GT(p->Pid(), 0);
  EXPECT_EQ(p->Wait(10s), 0);
  // The blank line at the end is the empty last argument, which must arrive and not be dropped.
  EXPECT_EQ(ReadAll(dir / "out"), fs::canonical(dir).string() + "\ntwo words\n$(touch pwned)\n*\n\"q\"\n\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST(ProcessSpawn, PassesOnlyTheStandardStreams) {
  const auto dir = TestDir("spawn-fds");
  const int fd = ::open((dir / "held").c_str(), O_CREAT | O_WRONLY, 0600);  // inheritable on purpose
  // A number below 3 would be a standard stream, which the child is meant to have, and the probe
  // would prove nothing.
  ASSERT_GE(fd, 3);
  // Exits 1 if the child sees the held descriptor and 2 if it lacks standard error. Otherwise the
  // last test succeeds and the script ends with 0.
  const std::string probe =
      "[ -e /proc/self/fd/" + std::to_string(fd) + " ] && exit 1; [ -e /proc/self/fd/2 ] || exit 2";
  auto p = plat::Process::Spawn("/bin/sh", {"-c", probe}, "");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Wait(10s), 0);
  ::close(fd);
}

TEST(ProcessSpawn, ReportsExitCodesSignalsAndTimeouts) {
  // A child ended by a signal reports 128 plus the signal's number, so kill -9 gives 137 and kill
  // -15 gives 143.
  struct Case {
    std::string script;
    int code;
  } cases[] = {
      {"exit 0", 0}, {"exit 7", 7}, {"exit 255", 255}, {"kill -9 $$", 128 + 9}, {"kill -15 $$", 128 + 15}};
  for (const auto& c : cases) {
    auto p = plat::Process::Spawn("/bin/sh", {"-c", c.script}, "");
    ASSERT_TRUE(p) << c.script;
    EXPECT_EQ(p->Wait(10s), c.code) << c.script;
    EXPECT_EQ(p->Wait(0ms), c.code) << "the code is kept after the child is reaped";
  }
  auto slow = plat::Process::Spawn("/bin/sleep", {"0.5"}, "");
  ASSERT_TRUE(slow);
  // Running out of time gives nullopt and leaves the child alone, so the same object can be waited
  // on again until the real code arrives.
  EXPECT_EQ(slow->Wait(0ms), std::nullopt);
  EXPECT_EQ(slow->Wait(20ms), std::nullopt);
  EXPECT_EQ(slow->Wait(10s), 0);
}

TEST(ProcessSpawn, FailsCleanlyForMissingProgramsAndFolders) {
  const auto dir = TestDir("spawn-fail");
  std::string error;
  EXPECT_FALSE(plat::Process::Spawn((dir / "no-such-program").string(), {}, "", &error));
  EXPECT_FALSE(error.empty());
  // Cleared so that the second failure cannot pass on the message of the first.
  error.clear();
  EXPECT_FALSE(plat::Process::Spawn("/bin/true", {}, (dir / "no-such-folder").string(), &error));
  EXPECT_FALSE(error.empty());
  // No PATH search, and a relative name is looked up in our folder, not the child's.
  std::filesystem::copy_file("/bin/true", dir / "true-copy");
  EXPECT_FALSE(plat::Process::Spawn("true", {}, dir.string()));
  EXPECT_FALSE(plat::Process::Spawn("true-copy", {}, dir.string()));
  const auto here = fs::current_path();
  fs::current_path(dir);
  auto relative = plat::Process::Spawn("true-copy", {}, "/");
  // The current folder belongs to the whole process. It is put back before ASSERT_TRUE, which
  // leaves the test on failure and would strand later tests in this folder.
  fs::current_path(here);
  ASSERT_TRUE(relative);
  EXPECT_EQ(relative->Wait(10s), 0);
  // A file made by ofstream has no execute permission, so the valid script inside does not help.
  std::ofstream(dir / "not-executable") << "#!/bin/sh\nexit 0\n";
  EXPECT_FALSE(plat::Process::Spawn((dir / "not-executable").string(), {}, ""));
}

TEST(ProcessInfo, ExecutablePathsAndProcessList) {
  const int self = plat::CurrentProcessId();
  EXPECT_EQ(plat::ExecutablePathOf(self), plat::OwnExecutablePath());
  EXPECT_TRUE(fs::path(plat::OwnExecutablePath()).is_absolute());
  EXPECT_TRUE(fs::exists(plat::OwnExecutablePath()));

  auto child = plat::Process::Spawn("/bin/sleep", {"1"}, "");
  ASSERT_TRUE(child);
  // The path reported is that of the real file, while /bin or the program itself may be a symbolic
  // link. The check also needs the child to be running sleep by now, not still a copy of this
  // test.
  EXPECT_EQ(plat::ExecutablePathOf(child->Pid()), fs::canonical("/bin/sleep").string());
  const auto pids = plat::RunningProcessIds();
  // Order is checked first because binary_search below means nothing on an unsorted list.
  EXPECT_TRUE(std::is_sorted(pids.begin(), pids.end()));
  EXPECT_TRUE(std::binary_search(pids.begin(), pids.end(), self));
  EXPECT_TRUE(std::binary_search(pids.begin(), pids.end(), child->Pid()));
  EXPECT_EQ(plat::ExecutablePathOf(-1), std::nullopt);
  // 1 << 30 lies far above the largest process id Linux hands out.
  EXPECT_EQ(plat::ExecutablePathOf(1 << 30), std::nullopt);
  EXPECT_EQ(child->Wait(10s), 0);
}

TEST(ProcessWait, WaitsForAnyProcessByItsId) {
  // A process cannot see its own end, so this wait can only time out.
  EXPECT_EQ(plat::WaitForProcessExit(plat::CurrentProcessId(), 20ms), plat::WaitResult::TimedOut);
  EXPECT_EQ(plat::WaitForProcessExit(1 << 30, 20ms), plat::WaitResult::NoSuchProcess);
  EXPECT_EQ(plat::WaitForProcessExit(0, 20ms), plat::WaitResult::NoSuchProcess);
  auto child = plat::Process::Spawn("/bin/sleep", {"0.2"}, "");
  ASSERT_TRUE(child);
  EXPECT_EQ(plat::WaitForProcessExit(child->Pid(), 0ms), plat::WaitResult::TimedOut);
  EXPECT_EQ(plat::WaitForProcessExit(child->Pid(), 10s), plat::WaitResult::Exited);
  // Waiting by id did not use up the exit code: the Process object still gets it, with no time
  // left to wait.
  EXPECT_EQ(child->Wait(0ms), 0);
}

// Backslashes are special only in front of a quote. Three and a quote give one backslash and a
// literal quote; four and a quote give two backslashes, and the quote opens or closes a quoted
// part. A doubled quote inside quotes gives one quote and the quoted part goes on, which is why
// a"b"" c d is one argument. A quote left open runs to the end of the text.
TEST(ProcessCommandLine, SplitsByTheWindowsRuntimeRules) {
  using V = std::vector<std::string>;
  struct Case {
    std::string_view text;
    V want;
  } cases[] = {
      {"", {}},
      {" \t ", {}},
      {"a b\tc", {"a", "b", "c"}},
      {"  lead and trail  ", {"lead", "and", "trail"}},
      {R"("a b c" d e)", {"a b c", "d", "e"}},
      {R"("ab\"c" "\\" d)", {"ab\"c", "\\", "d"}},
      {R"(a\\\b d"e f"g h)", {"a\\\\\\b", "de fg", "h"}},
      {R"(a\\\"b c d)", {"a\\\"b", "c", "d"}},
      {R"(a\\\\"b c" d e)", {"a\\\\b c", "d", "e"}},
      {R"(a"b"" c d)", {"ab\" c d"}},
      {R"("")", {""}},
      {R"(a "" b)", {"a", "", "b"}},
      {R"(C:\Program Files\x)", {"C:\\Program", "Files\\x"}},
      {R"("C:\Program Files\x\\" next)", {"C:\\Program Files\\x\\", "next"}},
      {R"(-server "open quote)", {"-server", "open quote"}},
      {R"(trailing\)", {"trailing\\"}},
      {"\xe4\xb8\xad \"\xe6\x96\x87 x\"", {"\xe4\xb8\xad", "\xe6\x96\x87 x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::SplitCommandLine(c.text), c.want) << c.text;
}

}  // namespace
