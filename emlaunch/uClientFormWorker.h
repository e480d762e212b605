// The thread that runs the update for the window. It never touches the window: it writes a
// small status record under its lock, and the window copies that record on its timer.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "emlaunch/uPatchApply.h"
#include "emlaunch/uPatchFiles.h"

namespace emlaunch {

using TUpdateLines = std::array<std::string, 5>;  // UTF-8

struct TUpdateSnapshot {
  std::string status;
  std::string error;
  TUpdateLines lines;
  int lineCount = 0;
  int overallPercent = 0;
  int filePercent = 0;
  std::int64_t bytes = 0;
  bool finished = false;
  bool succeeded = false;
};

class TUpdateWorker {
 public:
  // The run the thread performs: RunUpdate in the program, something smaller in tests.
  using TRun = std::function<bool(const TPath& folder, const TUpdateCallbacks& callbacks)>;

  TUpdateWorker(TPath folder, TRun run, const std::string& homePage);
  ~TUpdateWorker();
  TUpdateWorker(const TUpdateWorker&) = delete;
  TUpdateWorker& operator=(const TUpdateWorker&) = delete;

  void Start();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  void WaitFor();

  void SetLine(int index, const std::string& text);
  void AddLine(const std::string& text);
  void OnProgress(const std::string& name, int percent, std::int64_t bytes);
  void OnFilePercent(int percent);
  void CheckTerminated();  // raises the silent abort once asked to terminate
  TUpdateSnapshot Snapshot() const;
  const TPath& Folder() const { return folder_; }

 private:
  void Execute();
  void Fail(const std::string& message, bool network);

  mutable std::mutex lock_;
  TUpdateSnapshot state_;
  TPath folder_;
  TRun run_;
  std::atomic<bool> terminated_{false};
  std::thread thread_;
};

}  // namespace emlaunch
