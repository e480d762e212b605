// Runs one install or recovery of the updater and can be told to die (SIGKILL) right after
// its N-th durable step, or to fail its N-th write, so the crash suite can try every step.
//   emlaunch-crash-driver install FOLDER SESSION CHANNEL [--die-after N] [--fail-write N] [--trace]
//   emlaunch-crash-driver recover FOLDER [--die-after N] [--trace]
//   emlaunch-crash-driver cleanup FOLDER
// Prints "steps=S writes=W" when it ends normally; exit 0 on success, 2 on an error (whose
// message it prints).
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "emlaunch/uPatchApply.h"
#include "emlaunch/uPatchFiles.h"

namespace {

int g_steps = 0;
int g_writes = 0;
int g_dieAfter = 0;
int g_failWrite = 0;
bool g_trace = false;

void AfterStep(const char* what) {
  ++g_steps;
  if (g_trace) std::printf("step %d %s\n", g_steps, what);
  if (g_steps == g_dieAfter) {
    std::fflush(stdout);
    raise(SIGKILL);
  }
}

bool FailWrite() { return ++g_writes == g_failWrite; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: emlaunch-crash-driver install|recover FOLDER ...\n", stderr);
    return 64;
  }
  const std::string mode = argv[1];
  int fixed = mode == "install" ? 5 : 3;
  if (argc < fixed) return 64;
  for (int i = fixed; i < argc; ++i) {
    const std::string opt = argv[i];
    if (opt == "--trace") {
      g_trace = true;
    } else if (opt == "--die-after" && i + 1 < argc) {
      g_dieAfter = std::atoi(argv[++i]);
    } else if (opt == "--fail-write" && i + 1 < argc) {
      g_failWrite = std::atoi(argv[++i]);
    } else {
      return 64;
    }
  }
  emlaunch::SetFaultHooks({AfterStep, FailWrite});
  try {
    const emlaunch::TPath folder = emlaunch::Utf8ToUtf16(argv[2]);
    if (mode == "install") {
      const emlaunch::TPath stage = emlaunch::StageDir(folder, argv[3]);
      emlaunch::InstallStaged(folder, stage, argv[4], {});
      emlaunch::Cleanup(folder);
    } else if (mode == "recover") {
      emlaunch::Recover(folder);
    } else if (mode == "cleanup") {
      emlaunch::Cleanup(folder);
    } else {
      return 64;
    }
  } catch (const std::exception& e) {
    std::printf("error=%s\nsteps=%d writes=%d\n", e.what(), g_steps, g_writes);
    return 2;
  }
  std::printf("steps=%d writes=%d\n", g_steps, g_writes);
  return 0;
}
