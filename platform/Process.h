// Starting and watching processes without a shell: posix_spawn, /proc and pidfd.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A child started by Spawn. Dropping the object neither waits for nor stops the child:
// a launched game outlives its launcher.
class Process {
 public:
  // Starts exe directly (no shell, no PATH search; a relative path is taken from this
  // process' current folder, not from workDir) with argv[0] = exe followed by args, in
  // workDir (empty: the current folder), with this process' environment and standard streams
  // (no other descriptor is passed on). nullopt when the
  // program cannot be started; *error then gets the reason.
  static std::optional<Process> Spawn(const std::string& exe, const std::vector<std::string>& args,
                                      const std::string& workDir, std::string* error = nullptr);

  int Pid() const { return pid_; }
  // The exit code once the child has ended, waiting at most timeout (zero: just look).
  // A child killed by a signal reports 128 + the signal number; -1 when its status was taken
  // by someone else (SIGCHLD ignored). nullopt while it still runs.
  std::optional<int> Wait(std::chrono::milliseconds timeout);

  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() = default;

 private:
  explicit Process(int pid) : pid_(pid) {}
  int pid_ = -1;
  std::optional<int> exitCode_;
};

enum class WaitResult { Exited, TimedOut, NoSuchProcess };
// Waits for any process (not only a child of ours) to end, at most timeout.
WaitResult WaitForProcessExit(int pid, std::chrono::milliseconds timeout);

int CurrentProcessId();
// Absolute path of this program's file.
std::string OwnExecutablePath();
// Absolute path of the program file of a running process, as the kernel reports it (a file
// deleted since gets " (deleted)" appended); nullopt when the process is gone or hidden.
std::optional<std::string> ExecutablePathOf(int pid);
// Ids of all processes running now, ascending.
std::vector<int> RunningProcessIds();

// Splits an argument text as the Windows C runtime does: blanks (space, tab) separate
// arguments outside quotes; a double quote toggles quoting; 2n backslashes before a quote
// give n backslashes and the quote acts, 2n+1 give n backslashes and a literal quote;
// backslashes elsewhere are literal; inside quotes a doubled quote gives a literal quote.
// Empty quotes give an empty argument. The text holds arguments only (no program name).
std::vector<std::string> SplitCommandLine(std::string_view text);

}  // namespace plat
