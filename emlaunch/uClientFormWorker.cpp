/*
 * Performs the update on its own thread and keeps a status record that the window can copy at any
 * time. Execute gives the run function callbacks that fill the record, then turns the way the run
 * ended into a status, an error and the final flags. Once the thread runs, the record is read and
 * written under lock_, while cancelling goes through an atomic flag. finished is set last, so a
 * snapshot that shows it holds the final state.
 */
#include "emlaunch/uClientFormWorker.h"

#include <ctime>

#include "emlaunch/uPatchErrors.h"
#include "emlaunch/uPatchNet.h"

namespace emlaunch {
namespace {

std::string LocalTimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime returns a shared buffer, so the result is copied at once; on null the zeroed
  // structure is used.
  if (const std::tm* t = std::localtime(&now)) local = *t;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

TUpdateWorker::TUpdateWorker(TPath folder, TRun run, const std::string& homePage)
    : folder_(std::move(folder)), run_(std::move(run)) {
  state_.status = "Connecting...";
  AddLine("Welcome to the Eonmark.");
  AddLine(homePage);
}

TUpdateWorker::~TUpdateWorker() {
  // A std::thread destroyed while joinable ends the program, so it is joined here. A second
  // WaitFor does nothing.
  Terminate();
  WaitFor();
}

void TUpdateWorker::Start() {
  // Call this once only: assigning over a thread that is still joinable ends the program.
  thread_ = std::thread([this] { Execute(); });
}

void TUpdateWorker::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

void TUpdateWorker::SetLine(int index, const std::string& text) {
  if (text.empty() || index < 0 || index >= 5) return;
  std::lock_guard<std::mutex> guard(lock_);
  // Raising the count makes AddLine continue below this line. Setting index 3 when two lines exist
  // gives a count of 4 and leaves index 2 blank.
  if (index >= state_.lineCount) state_.lineCount = index + 1;
  state_.lines[static_cast<std::size_t>(index)] = text;
}

void TUpdateWorker::AddLine(const std::string& text) {
  std::lock_guard<std::mutex> guard(lock_);
  // This exact text is also a signal: Execute looks for the status it sets before adding its
  // closing line.
  if (text == "Connected") state_.status = "Connected";
  // With five lines in use the oldest drops out, the rest move up and the new text takes index 4.
  if (state_.lineCount == 5) {
    for (std::size_t i = 0; i + 1 < 5; ++i) state_.lines[i] = std::move(state_.lines[i + 1]);
    state_.lineCount = 4;
  }
  state_.lines[static_cast<std::size_t>(state_.lineCount++)] = text;
}

void TUpdateWorker::OnProgress(const std::string& name, int percent, std::int64_t bytes) {
  // Each progress report is also a point where a cancel takes effect; the exception unwinds the
  // run to Execute. "Verified" reports serve only for that and leave the counters alone.
  CheckTerminated();
  if (name == "Verified") return;
  std::lock_guard<std::mutex> guard(lock_);
  state_.overallPercent = percent;
  state_.bytes = bytes;
}

void TUpdateWorker::OnFilePercent(int percent) {
  std::lock_guard<std::mutex> guard(lock_);
  state_.filePercent = percent;
}

void TUpdateWorker::CheckTerminated() {
  if (terminated_) throw EAbort("Update cancelled");
}

TUpdateSnapshot TUpdateWorker::Snapshot() const {
  std::lock_guard<std::mutex> guard(lock_);
  return state_;
}

void TUpdateWorker::Fail(const std::string& message, bool network) {
  {
    // The inner block releases the lock before AddLine takes it again; the mutex is not recursive.
    std::lock_guard<std::mutex> guard(lock_);
    state_.error = message;
    state_.status = network ? "DisConnected" : "Update stopped";
  }
  if (!network) {
    AddLine("No unverified update was installed.");
    AddLine(message);
  }
  try {
    const std::string line = LocalTimeStamp() + " " + message;
    AtomicWrite(InternalDir(folder_, StateDirName) + PathDelim + u"last-error.log",
                std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()));
  } catch (const std::exception&) {
    // The log is a courtesy; the window already shows the failure.
  }
}

void TUpdateWorker::Execute() {
  SetCancelHook([this] { CheckTerminated(); });
  bool ok = false;
  try {
    if (!Terminated()) {
      TUpdateCallbacks callbacks;
      callbacks.progress = [this](const std::string& n, int p, std::int64_t b) { OnProgress(n, p, b); };
      callbacks.notice = [this](int i, const std::string& t) { SetLine(i, t); };
      callbacks.line = [this](const std::string& t) { AddLine(t); };
      callbacks.filePercent = [this](int p) { OnFilePercent(p); };
      ok = run_(folder_, callbacks);
    }
    if (ok && Snapshot().status == "Connected") AddLine("Terminate.");
  } catch (const EAbort&) {
    // A cancel leaves no error text and writes no log.
    ok = false;
  } catch (const EPatchNetwork& e) {
    Fail(e.what(), true);
  } catch (const std::exception& e) {
    Fail(e.what(), false);
  }
  // The hook captures this, so it is removed before the thread ends, after failures as well.
  SetCancelHook({});
  std::lock_guard<std::mutex> guard(lock_);
  if (ok) state_.filePercent = 0;
  state_.succeeded = ok;
  state_.finished = true;
}

}  // namespace emlaunch
