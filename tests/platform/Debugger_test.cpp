/*
 * Checks tracer detection from two sides: ParseTracerPid on literal status text, and
 * DebuggerAttached in a forked child that has made its parent the tracer.
 */
#include "platform/Debugger.h"

#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(DebuggerTest, ParsesTracerPid) {
  // The third text hides the label inside the Name value; only the one that starts a line counts,
  // so the result is 7 and not 9.
  struct Case {
    const char* text;
    long pid;
  } cases[] = {{"Name:\tx\nTracerPid:\t0\nUid:\t0\n", 0},
               {"Name:\tx\nTracerPid:\t4321\n", 4321},
               {"Name:\tNotTracerPid:\t9\nTracerPid:\t7\n", 7},
               {"Name:\tx\n", 0},
               {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(plat::ParseTracerPid(c.text), c.pid) << c.text;
}

TEST(DebuggerTest, SeesATracer) {
  // The child asks to be traced by us and reports what it sees.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(2);
    // _exit leaves out the exit handlers and stdio buffers copied by fork. Code 1 means the tracer
    // was seen, 0 that it was not.
    _exit(plat::DebuggerAttached() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "ptrace not permitted here";
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_FALSE(plat::DebuggerAttached());
}

}  // namespace
