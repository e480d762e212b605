/*
 * Starts children with posix_spawn, waits for children or unrelated processes, reads process facts
 * from /proc and splits Windows-style argument text. Both waits prefer a pid descriptor with poll
 * and fall back to looking every 2 ms when none can be opened. A child's status can be collected
 * only once, so Process caches it and later Wait calls answer from the cache.
 */
#include "platform/Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace plat {
namespace {

// Closes its descriptor at the end of the scope; a negative value stands for a failed open and is
// left alone.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

std::optional<std::string> ReadLink(const std::string& path) {
  std::string buf(256, '\0');
  for (;;) {
    ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
    if (n < 0) return std::nullopt;
    // readlink does not report truncation, so a result that fills the buffer may be cut short and
    // is read again with twice the room.
    if (static_cast<std::size_t>(n) < buf.size()) {
      buf.resize(static_cast<std::size_t>(n));
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

// Waits until the pid file descriptor turns readable (the process ended) or the time is up.
bool PollExit(int pidfd, std::chrono::milliseconds timeout) {
  // A fixed end point lets a poll interrupted by a signal resume with the time that remains
  // instead of the full timeout.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{pidfd, POLLIN, 0};
    // A passed deadline becomes 0, which just looks. The upper bound keeps the value within poll's
    // int; if a slice of 2^30 ms (about 12 days) runs out first, the loop polls again.
    int r = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(left.count(), 0, 1 << 30)));
    if (r > 0) return true;
    if (r == 0 && left.count() <= 0) return false;
    if (r < 0 && errno != EINTR) return false;
  }
}

// Through syscall(): this glibc's <sys/pidfd.h> lacks C linkage for C++.
int PidfdOpen(int pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// A child ended by SIGKILL (9) reports 137, as a shell would.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

std::optional<Process> Process::Spawn(const std::string& exe, const std::vector<std::string>& args,
                                      const std::string& workDir, std::string* error) {
  // A relative program path means this process' folder, as on Windows, not the child's.
  std::string path = exe;
  if (!path.empty() && path[0] != '/') {
    char* cwd = ::getcwd(nullptr, 0);
    if (cwd) path = std::string(cwd) + "/" + path;
    // getcwd allocated this buffer with malloc; free accepts the null left by a failure, in which
    // case the path stays relative.
    std::free(cwd);
  }
  // The pointers borrow from `exe` and `args`, which outlive the spawn call. The list has to end
  // with a null pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Like a Windows child without inherited handles: only the standard streams pass, so a
  // launched game cannot hold our lock files or sockets open.
  int rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // The child changes folder before the program is started, which is why a relative path was made
  // absolute above.
  if (rc == 0 && !workDir.empty()) rc = posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  pid_t pid = -1;
  if (rc == 0) rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The posix_spawn functions return the error number instead of setting errno.
  if (rc != 0) {
    if (error) *error = std::strerror(rc);
    return std::nullopt;
  }
  return Process(pid);
}

// The source gets pid -1 so that its Wait returns early; passed to waitpid, -1 would mean any
// child.
Process::Process(Process&& other) noexcept : pid_(other.pid_), exitCode_(other.exitCode_) { other.pid_ = -1; }

Process& Process::operator=(Process&& other) noexcept {
  pid_ = other.pid_;
  exitCode_ = other.exitCode_;
  other.pid_ = -1;
  return *this;
}

std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
  if (exitCode_ || pid_ <= 0) return exitCode_;
  // Collects the child without blocking: waitpid returns 0 while it runs, which leaves exitCode_
  // empty.
  auto reap = [this]() -> bool {
    int status = 0;
    pid_t r;
    do r = ::waitpid(pid_, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == pid_) exitCode_ = ExitCodeOf(status);
    if (r < 0) exitCode_ = -1;  // reaped elsewhere
    return exitCode_.has_value();
  };
  if (reap() || timeout.count() <= 0) return exitCode_;
  // Our child is not reaped yet, so its pid cannot be reused while we hold it.
  Fd pidfd(PidfdOpen(pid_));
  if (pidfd.Get() >= 0) {
    if (PollExit(pidfd.Get(), timeout)) reap();
    return exitCode_;
  }
  // Without a descriptor, reap runs before the clock is read on each turn, so the child is looked
  // at even when the time has just run out.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!reap() && std::chrono::steady_clock::now() < deadline) ::usleep(2000);
  return exitCode_;
}

WaitResult WaitForProcessExit(int pid, std::chrono::milliseconds timeout) {
  if (pid <= 0) return WaitResult::NoSuchProcess;
  Fd pidfd(PidfdOpen(pid));
  if (pidfd.Get() >= 0) return PollExit(pidfd.Get(), timeout) ? WaitResult::Exited : WaitResult::TimedOut;
  // errno still comes from pidfd_open; a call that can change it must not be put in between.
  if (errno == ESRCH) return WaitResult::NoSuchProcess;
  // No pid descriptor to be had (old kernel, descriptor limit): look every few milliseconds.
  auto gone = [pid] { return ::kill(pid, 0) != 0 && errno == ESRCH; };
  // Signal 0 only probes. A refusal for lack of permission proves the process exists, so ESRCH
  // alone counts as gone.
  if (gone()) return WaitResult::NoSuchProcess;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    ::usleep(2000);
    if (gone()) return WaitResult::Exited;
  }
  return WaitResult::TimedOut;
}

int CurrentProcessId() { return static_cast<int>(::getpid()); }

std::string OwnExecutablePath() { return ReadLink("/proc/self/exe").value_or(std::string()); }

std::optional<std::string> ExecutablePathOf(int pid) {
  if (pid <= 0) return std::nullopt;
  return ReadLink("/proc/" + std::to_string(pid) + "/exe");
}

std::vector<int> RunningProcessIds() {
  std::vector<int> pids;
  DIR* dir = ::opendir("/proc");
  if (!dir) return pids;
  while (dirent* e = ::readdir(dir)) {
    const char* name = e->d_name;
    // Processes are the entries whose names are all digits. The empty name is tested separately
    // because all_of is true for an empty range.
    if (!*name || !std::all_of(name, name + std::strlen(name), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    pids.push_back(std::atoi(name));
  }
  ::closedir(dir);
  std::sort(pids.begin(), pids.end());
  return pids;
}

// `inArg` is kept apart from `cur` so that empty quotes still produce an argument. An unclosed
// quote runs to the end of the text.
std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> args;
  std::string cur;
  bool inArg = false, inQuote = false;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if ((c == ' ' || c == '\t') && !inQuote) {
      if (inArg) args.push_back(std::move(cur));
      // A moved-from string has unspecified contents, so it is cleared before reuse.
      cur.clear();
      inArg = false;
      ++i;
      continue;
    }
    inArg = true;
    if (c == '\\') {
      std::size_t k = 0;
      while (i + k < text.size() && text[i + k] == '\\') ++k;
      if (i + k < text.size() && text[i + k] == '"') {
        // Three backslashes and a quote give k / 2 = 1 backslash and, k being odd, a literal
        // quote. With two, one backslash is added and the quote is left for the next turn, where
        // it acts.
        cur.append(k / 2, '\\');
        if (k % 2) {
          cur.push_back('"');
          ++i;  // the escaped quote is consumed here
        }
      } else {
        cur.append(k, '\\');
      }
      i += k;
    } else if (c == '"') {
      // Quoting stays on after a doubled quote: "a""b" gives a"b as one argument.
      if (inQuote && i + 1 < text.size() && text[i + 1] == '"') {
        cur.push_back('"');
        i += 2;
      } else {
        inQuote = !inQuote;
        ++i;
      }
    } else {
      cur.push_back(c);
      ++i;
    }
  }
  if (inArg) args.push_back(std::move(cur));
  return args;
}

}  // namespace plat
