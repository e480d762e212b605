/*
 * Runs download batches against a local test server and checks the staged files, the callback
 * records and the server's own counters. A test adds entries through the fixture, sets the
 * server's pace or fault mode, and only then calls RunBatch, which returns when the files are
 * staged or throws. Staged files are named by digest with the ending ".part", which is also how an
 * unfinished transfer is kept.
 */
#include "emlaunch/uPatchDownload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "emlaunch/uPatchErrors.h"
#include "tests/emlaunch/PatchTestServer.h"
#include "tests/support/Wait.h"

namespace {

using namespace emlaunch;
using tools::THostileMode;

struct BatchFixture : ::testing::Test {
  // Must stay the first member: useClock and served are both built from it, so it has to be
  // constructed before them and destroyed after them.
  emtest::FastClock clock;
  emtest::ScopedNetClock useClock{clock};
  emtest::ServedFolder served{"batch", &clock};
  emtest::fs::path stage = emtest::ScratchDir("batch-stage");
  std::vector<TEntry> entries;
  std::mutex seenLock;
  std::vector<std::string> lines;
  std::vector<int> overall;
  std::vector<std::int64_t> bytes;

  void AddFiles(int count, std::size_t size) {
    for (int i = 0; i < count; ++i) {
      // Each file is one byte longer than the one before, so no two contents are equal. Three
      // files of base size 300000 add up to 900003 bytes.
      entries.push_back(served.AddFile("dir/file" + std::to_string(i) + ".dat",
                                       emtest::RandomBytes(size + static_cast<std::size_t>(i), 100 + i)));
    }
  }
  std::unique_ptr<TDownloadBatch> MakeBatch() {
    // Every batch gets all entries added so far, so a test that makes two batches requests the
    // same files again. The callbacks capture the fixture and must not run after it is gone.
    auto batch = std::make_unique<TDownloadBatch>(
        "127.0.0.1", served.Port(), emtest::PathOf(stage),
        [this](const std::string&, int percent, std::int64_t done) {
          std::lock_guard<std::mutex> g(seenLock);
          overall.push_back(percent);
          bytes.push_back(done);
        },
        [this](const std::string& line) {
          std::lock_guard<std::mutex> g(seenLock);
          lines.push_back(line);
        },
        [](int) {});
    for (const TEntry& e : entries) batch->AddJob(e);
    return batch;
  }
  bool AllStaged() {
    for (const TEntry& e : entries) {
      // The file name already holds the expected digest, so hashing the content is enough to prove
      // it complete and unaltered.
      if (emtest::HexOf(emtest::ReadBytes(stage / (e.Digest + ".part"))) != e.Digest) return false;
    }
    return true;
  }
};

TEST_F(BatchFixture, ThreeFilesInParallelCountDown) {
  AddFiles(3, 300000);
  // Paced answers keep all three transfers open at once.
  served.Server().SetPace({1000, 1000});
  // The batch is a temporary that ends with this statement. The checks below read the callback
  // records without seenLock and so rely on no callback running after that.
  MakeBatch()->RunBatch();
  EXPECT_TRUE(AllStaged());
  EXPECT_EQ(served.Server().MaxConcurrent(), 3);
  ASSERT_EQ(lines.size(), 6u);
  // Each file reports two lines, the number still open and then its name: lines[0] says 3,
  // lines[2] says 2, lines[4] says 1. Only the start of the name is compared, as parallel
  // transfers may finish in any order. The name is shown with a backslash although the entry uses
  // a slash.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[2 * i], "File Count : " + std::to_string(3 - i));
    EXPECT_EQ(lines[2 * i + 1].rfind("FileName : dir\\file", 0), 0u) << lines[2 * i + 1];
  }
  EXPECT_EQ(overall.back(), 100);
  EXPECT_EQ(bytes.back(), 3 * 300000 + 3);
  // The reported byte count is a total over all transfers and may not step back when they overlap.
  EXPECT_TRUE(std::is_sorted(bytes.begin(), bytes.end()));
}

TEST_F(BatchFixture, MoreFilesThanTransfersUseAtMostThree) {
  AddFiles(7, 70000);
  served.Server().SetPace({500, 500});
  MakeBatch()->RunBatch();
  EXPECT_TRUE(AllStaged());
  // An upper bound only, since these small files need not overlap. The request count below shows
  // that no file was fetched twice.
  EXPECT_LE(served.Server().MaxConcurrent(), 3);
  EXPECT_EQ(served.Server().FileRequests(), 7);
  EXPECT_EQ(lines.front(), "File Count : 7");
}

TEST_F(BatchFixture, NoJobsReturnsAtOnce) {
  MakeBatch()->RunBatch();
  EXPECT_EQ(served.Server().FileRequests(), 0);
  EXPECT_TRUE(lines.empty());
}

TEST_F(BatchFixture, CorruptedOnceIsFetchedAgain) {
  AddFiles(1, 150000);
  served.Server().SetHostile(emtest::Hostile(THostileMode::CorruptByte, 1));
  MakeBatch()->RunBatch();
  EXPECT_TRUE(AllStaged());
  // Both requests start at offset 0: content that failed its checksum is fetched from the
  // beginning, not resumed.
  EXPECT_EQ(served.Server().Offsets(), (std::vector<std::int64_t>{0, 0}));
}

TEST_F(BatchFixture, FailuresEndTheBatchWithTheirKind) {
  struct Case {
    THostileMode mode;
    int fileRequests;
    std::string message;
    bool network;
  };
  const std::vector<Case> cases = {
      // Three tries, then the last message as an updater error.
      {THostileMode::CorruptByte, 3, "Downloaded file checksum mismatch", false},
      {THostileMode::Stall, 3, "Network timeout", true},
  };
  AddFiles(1, 100000);
  for (const Case& c : cases) {
    // The server counts over its whole life, so each case looks at the difference. After the first
    // case the count is already 3.
    const int before = served.Server().FileRequests();
    served.Server().SetHostile(emtest::Hostile(c.mode, -1));
    auto batch = MakeBatch();
    try {
      batch->RunBatch();
      ADD_FAILURE() << "no failure";
    } catch (const EPatchTransferInterrupted& e) {
      EXPECT_TRUE(c.network);
      EXPECT_EQ(std::string(e.what()), c.message);
    } catch (const EPatchNetwork& e) {
      ADD_FAILURE() << "plain network error " << e.what();
    } catch (const EPatchError& e) {
      EXPECT_FALSE(c.network);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(served.Server().FileRequests() - before, c.fileRequests);
  }
}

TEST_F(BatchFixture, OneNetworkFailureStopsTheOthers) {
  AddFiles(3, 2000000);
  // One content stalls for good; the other two are slow enough to be stopped on the way.
  served.Server().SetPace({0, 3000});
  // The fault is tied to the digest of entries[1], so the other two files are answered normally,
  // only slowly.
  served.Server().SetHostile(emtest::Hostile(THostileMode::Stall, -1, entries[1].Digest));
  auto batch = MakeBatch();
  try {
    batch->RunBatch();
    ADD_FAILURE() << "no failure";
  } catch (const EPatchTransferInterrupted& e) {
    EXPECT_EQ(std::string(e.what()), "Network timeout");
  }
  // No file was completed, so neither a count nor a name may have been reported.
  EXPECT_TRUE(lines.empty());
  for (int i : {0, 2}) {
    const auto part = stage / (entries[i].Digest + ".part");
    ASSERT_TRUE(emtest::fs::exists(part));
    EXPECT_LT(emtest::fs::file_size(part), 2000000u);  // stopped, kept for resuming
  }
}

TEST_F(BatchFixture, CancelAbortsEveryTransfer) {
  AddFiles(3, 3000000);
  served.Server().SetPace({0, 5000});
  std::atomic<bool> cancel{false};
  bool aborted = false;
  std::uint64_t asked = 0;
  // Read before the worker starts, so the wait below reacts to a transfer of this batch and not to
  // one from an earlier test.
  const std::uint64_t started = TransfersStarted();
  std::thread worker([&] {
    // The hook has to be set on the worker thread and before MakeBatch. It reads an atomic because
    // the flag is changed by the main thread.
    SetCancelHook([&] {
      if (cancel) throw EAbort("cancelled");
    });
    auto batch = MakeBatch();  // captures this thread's hook
    try {
      batch->RunBatch();
    } catch (const EAbort&) {
      aborted = true;
    }
    // The hook refers to locals of this test, so it is removed before they go out of scope.
    SetCancelHook({});
  });
  // Cancelled while a transfer is filling its part file.
  EXPECT_TRUE(eontest::WaitUntil([&] { return TransfersStarted() > started; }));
  // Taken before the flag is set, so the measured time covers the whole stop, up to the end of the
  // worker.
  asked = plat::MonotonicMs();
  cancel = true;
  worker.join();
  // A plain bool is enough here, because join makes the worker's write visible before this read.
  EXPECT_TRUE(aborted);
  EXPECT_LT(plat::MonotonicMs() - asked, 1000u);
  // Part files stay for the next run to resume.
  int parts = 0;
  for (const auto& e : emtest::fs::directory_iterator(stage)) parts += e.path().extension() == ".part";
  EXPECT_GT(parts, 0);
}

}  // namespace
