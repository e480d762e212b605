/*
 * Downloads the files of an update on a few worker threads that share one batch object. Each
 * worker takes the next job, transfers it into a part file with retries, and reports bytes and
 * completion back to the batch, which turns them into progress callbacks. The batch's mutex guards
 * the job list, the counters and the first failure, and that failure is what stops the other
 * workers. Jobs are added first, then RunBatch starts the threads, joins them, flushes the part
 * files and raises the recorded failure.
 */
#include "emlaunch/uPatchDownload.h"

#include <algorithm>

#include "emlaunch/uPatchErrors.h"

namespace emlaunch {
namespace {

std::string BackslashPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

}  // namespace

TDownloadBatch::TDownloadBatch(std::string host, int port, TPath stageDir, TProgressCallback progress,
                               TLineCallback line, TFilePercentCallback filePercent)
    : host_(std::move(host)),
      port_(port),
      stageDir_(std::move(stageDir)),
      progress_(std::move(progress)),
      line_(std::move(line)),
      filePercent_(std::move(filePercent)),
      cancelHook_(CancelHook()) {}

TDownloadBatch::~TDownloadBatch() = default;

void TDownloadBatch::AddJob(const TEntry& entry) {
  std::lock_guard<std::mutex> guard(lock_);
  auto job = std::make_unique<TDownloadJob>();
  job->Entry = &entry;
  jobs_.push_back(std::move(job));
  totalBytes_ += entry.Size;
}

std::size_t TDownloadBatch::JobCount() const {
  std::lock_guard<std::mutex> guard(lock_);
  return jobs_.size();
}

// The name depends on the digest alone, so the same content maps to the same part file in a later
// run on this stage folder.
TPath TDownloadBatch::PartPath(const TEntry& entry) const {
  return stageDir_ + PathDelim + Utf8ToUtf16(entry.Digest) + u".part";
}

void TDownloadBatch::CheckCancel() {
  // Called before the lock is taken, so a slow hook does not block the other workers. It runs on
  // the worker threads, possibly on several at once.
  if (cancelHook_) cancelHook_();
  std::lock_guard<std::mutex> guard(lock_);
  if (failureKind_ != TFailureKind::None) throw EAbort("Download stopped");
}

void TDownloadBatch::RecordFailure(TFailureKind kind, const std::string& message) {
  std::lock_guard<std::mutex> guard(lock_);
  // The first failure wins. Workers stopped by it fail in turn with EAbort, which would otherwise
  // replace the real cause by a cancel.
  if (failureKind_ != TFailureKind::None) return;
  failureKind_ = kind;
  failureMessage_ = message;
}

TDownloadJob* TDownloadBatch::NextJob() {
  std::lock_guard<std::mutex> guard(lock_);
  if (failureKind_ != TFailureKind::None || nextJob_ >= jobs_.size()) return nullptr;
  // The jobs are held by unique_ptr, so this pointer stays valid for the life of the batch.
  TDownloadJob* job = jobs_[nextJob_++].get();
  ReportFilePercent();
  return job;
}

void TDownloadBatch::ReportFilePercent() {
  if (!filePercent_) return;
  // The file percentage follows the earliest unfinished job, not the one that just reported: 50 of
  // 200 bytes there shows 25. With no such job, or one of size zero, it shows 0.
  if (firstUnfinished_ < nextJob_ && jobs_[firstUnfinished_]->Entry->Size > 0) {
    const TDownloadJob& job = *jobs_[firstUnfinished_];
    filePercent_(static_cast<int>(job.BytesDone * 100 / job.Entry->Size));
  } else {
    filePercent_(0);
  }
}

void TDownloadBatch::ReportBytes(TDownloadJob& job, std::int64_t bytes) {
  std::lock_guard<std::mutex> guard(lock_);
  if (failureKind_ != TFailureKind::None) return;
  // bytes is the job's total so far, not an increment. A retry that starts lower takes the
  // difference back: from 700 to 100 subtracts 600.
  bytesDone_ += bytes - job.BytesDone;
  job.BytesDone = bytes;
  ReportFilePercent();
  if (progress_) {
    const int percent = totalBytes_ > 0 ? static_cast<int>(bytesDone_ * 100 / totalBytes_) : 0;
    progress_(job.Entry->Path, percent, bytesDone_);
  }
}

void TDownloadBatch::JobDone(TDownloadJob& job) {
  // Must come before the lock below, because ReportBytes takes the same non-recursive mutex.
  ReportBytes(job, job.Entry->Size);
  std::lock_guard<std::mutex> guard(lock_);
  if (failureKind_ != TFailureKind::None) return;
  if (line_) {
    // Counted before completed_ goes up, so the current file is included and the last one shows 1.
    line_("File Count : " + std::to_string(jobs_.size() - completed_));
    line_("FileName : " + BackslashPath(job.Entry->Path));
  }
  ++completed_;
  // Jobs can finish out of order: with jobs 1 and 2 done and job 0 running, firstUnfinished_ stays
  // 0, then moves to 3 when job 0 ends.
  job.Done = true;
  while (firstUnfinished_ < jobs_.size() && jobs_[firstUnfinished_]->Done) ++firstUnfinished_;
  ReportFilePercent();
}

void TDownloadBatch::PartWritten(const TPath& part) {
  std::lock_guard<std::mutex> guard(lock_);
  unflushed_.push_back(part);
}

// One pass over every part file once the transfers are over costs far less than a flush
// per file while they run: the device takes the files together. The digest, not the flush,
// is what makes a part file trusted, so a crash before this pass only costs a new transfer.
void TDownloadBatch::FlushParts(bool succeeded) {
  std::vector<TPath> parts;
  {
    std::lock_guard<std::mutex> guard(lock_);
    parts.swap(unflushed_);
  }
  try {
    FlushFiles(parts);
  } catch (...) {
    if (succeeded) throw;  // otherwise the transfer's own failure is the one to report
  }
}

void TDownloadBatch::RunBatch() {
  std::vector<std::unique_ptr<TDownloadWorker>> workers;
  try {
    const std::size_t count = std::min<std::size_t>(kMaxTransfers, JobCount());
    for (std::size_t i = 0; i < count; ++i) {
      workers.push_back(std::make_unique<TDownloadWorker>(*this));
      workers.back()->Start();
    }
    for (auto& worker : workers) worker->WaitFor();
  } catch (...) {
    // Recorded before the join, so workers already running stop at their next cancel check;
    // otherwise clearing the list would wait for all the remaining downloads.
    RecordFailure(TFailureKind::Cancelled, "Download stopped");
    workers.clear();
    FlushParts(false);
    throw;
  }
  workers.clear();
  {
    std::unique_lock<std::mutex> guard(lock_);
    const bool succeeded = failureKind_ == TFailureKind::None;
    // FlushParts locks the same mutex, so it has to be free here.
    guard.unlock();
    FlushParts(succeeded);  // finished files of a failed run stay for the next one
  }
  std::lock_guard<std::mutex> guard(lock_);
  switch (failureKind_) {
    case TFailureKind::None:
      return;
    case TFailureKind::Cancelled:
      throw EAbort(failureMessage_);
    case TFailureKind::Network:
      throw EPatchTransferInterrupted(failureMessage_);
    case TFailureKind::Other:
      throw EPatchError(failureMessage_);
  }
}

// Joins, because destroying a std::thread that is still joinable ends the process.
TDownloadWorker::~TDownloadWorker() { WaitFor(); }

void TDownloadWorker::Start() {
  thread_ = std::thread([this] { Execute(); });
}

void TDownloadWorker::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

void TDownloadWorker::Execute() {
  SetCancelHook([this] { batch_.CheckCancel(); });
  try {
    for (;;) {
      batch_.CheckCancel();
      TDownloadJob* job = batch_.NextJob();
      if (!job) break;
      const TPath part = batch_.PartPath(*job->Entry);
      for (int attempt = 1;; ++attempt) {
        batch_.CheckCancel();
        try {
          DownloadFile(
              batch_.Host(), batch_.Port(), *job->Entry,
              [this, job](const std::string&, int, std::int64_t held) { batch_.ReportBytes(*job, held); },
              part, false);
          batch_.PartWritten(part);
          break;
        } catch (const EAbort&) {
          // EAbort is a std::exception too; without this handler a cancel would count as a failed
          // try and be repeated.
          throw;
        } catch (const std::exception&) {
          if (attempt >= kTriesPerFile) throw;
        }
      }
      batch_.JobDone(*job);
    }
  } catch (const EAbort& e) {
    // The handlers run from specific to general. Nothing may leave the thread function, since an
    // escaping exception would terminate the process.
    batch_.RecordFailure(TFailureKind::Cancelled, e.what());
  } catch (const EPatchNetwork& e) {
    batch_.RecordFailure(TFailureKind::Network, e.what());
  } catch (const std::exception& e) {
    batch_.RecordFailure(TFailureKind::Other, e.what());
  } catch (...) {
    batch_.RecordFailure(TFailureKind::Other, "Unknown download failure");
  }
  SetCancelHook({});
}

}  // namespace emlaunch
