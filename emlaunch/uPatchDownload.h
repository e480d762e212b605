// The download half of an update: up to three transfers at once into part files of the
// stage folder, three tries per file, one progress picture for the window, and a stop of
// every transfer at the first failure or when the user cancels.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "emlaunch/uPatchApply.h"
#include "emlaunch/uPatchFiles.h"
#include "emlaunch/uPatchManifest.h"
#include "emlaunch/uPatchNet.h"

namespace emlaunch {

inline constexpr int kMaxTransfers = 3;
inline constexpr int kTriesPerFile = 3;

struct TDownloadJob {
  const TEntry* Entry = nullptr;  // not owned
  std::int64_t BytesDone = 0;
  bool Done = false;
};

enum class TFailureKind { None = 0, Cancelled = 1, Network = 2, Other = 3 };

class TDownloadWorker;

class TDownloadBatch {
 public:
  // Captures the creating thread's cancel hook.
  TDownloadBatch(std::string host, int port, TPath stageDir, TProgressCallback progress, TLineCallback line,
                 TFilePercentCallback filePercent);
  ~TDownloadBatch();
  TDownloadBatch(const TDownloadBatch&) = delete;
  TDownloadBatch& operator=(const TDownloadBatch&) = delete;

  // The entry must outlive the batch.
  void AddJob(const TEntry& entry);
  std::size_t JobCount() const;
  // Runs every job; raises EAbort on cancel, EPatchTransferInterrupted on a network failure
  // and EPatchError for any other, each with the first failure's message.
  void RunBatch();

  // Served to the worker threads.
  void CheckCancel();
  void RecordFailure(TFailureKind kind, const std::string& message);
  TDownloadJob* NextJob();
  void ReportBytes(TDownloadJob& job, std::int64_t bytes);
  void JobDone(TDownloadJob& job);
  // A part file complete on disk in the cache only; flushed when the batch ends.
  void PartWritten(const TPath& part);
  TPath PartPath(const TEntry& entry) const;
  const std::string& Host() const { return host_; }
  int Port() const { return port_; }

 private:
  void ReportFilePercent();  // caller holds the lock
  void FlushParts(bool succeeded);

  mutable std::mutex lock_;
  std::vector<std::unique_ptr<TDownloadJob>> jobs_;
  std::vector<TPath> unflushed_;
  std::int64_t totalBytes_ = 0;
  std::int64_t bytesDone_ = 0;
  std::size_t nextJob_ = 0;
  std::size_t completed_ = 0;
  std::size_t firstUnfinished_ = 0;
  TFailureKind failureKind_ = TFailureKind::None;
  std::string failureMessage_;
  std::string host_;
  int port_;
  TPath stageDir_;
  TProgressCallback progress_;
  TLineCallback line_;
  TFilePercentCallback filePercent_;
  TCancelHook cancelHook_;
};

// One transfer thread of a batch: takes jobs until none is left or the batch failed.
class TDownloadWorker {
 public:
  explicit TDownloadWorker(TDownloadBatch& batch) : batch_(batch) {}
  ~TDownloadWorker();
  void Start();
  void WaitFor();

 private:
  void Execute();
  TDownloadBatch& batch_;
  std::thread thread_;
};

}  // namespace emlaunch
