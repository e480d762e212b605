/*
 * Calls RunUpdate in the test's own process, against the server and client folder of an
 * UpdateFixture. A test publishes a release, may prepare the folder or make the server slow or
 * faulty, and then checks the installed files, the server's request counts and offsets, the
 * reported lines or the text of the exception. RunUpdate's second argument says whether to start
 * the game, and a start shows as launched.txt. The last test calls DownloadFile directly to
 * measure a single transfer on the fixture's fast clock.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "emlaunch/uPatchApply.h"
#include "emlaunch/uPatchClient.h"
#include "emlaunch/uPatchErrors.h"
#include "emlaunch/uPatchNet.h"
#include "platform/IniFile.h"
#include "tests/e2e/emlaunch/UpdateFixture.h"

namespace {

using namespace emlaunch;
using emtest::fs::exists;
using tools::THostileMode;

// Collects what a run reports, as the window would.
struct Recorder {
  // Held while a callback appends. CountLines and the tests read the vectors without it, so they
  // must do so after RunUpdate has returned.
  std::mutex lock;
  std::vector<std::string> lines;
  std::vector<std::string> progressNames;
  // The callbacks keep a pointer to this Recorder, so it must outlive the run they are given to.
  TUpdateCallbacks Callbacks() {
    TUpdateCallbacks c;
    c.line = [this](const std::string& t) {
      std::lock_guard<std::mutex> g(lock);
      lines.push_back(t);
    };
    c.progress = [this](const std::string& n, int, std::int64_t) {
      std::lock_guard<std::mutex> g(lock);
      progressNames.push_back(n);
    };
    return c;
  }
  std::vector<std::string> CountLines() {
    std::vector<std::string> out;
    for (const auto& l : lines) {
      // Searching backwards from position 0 can match only at the start of the line, so this is a
      // prefix test.
      if (l.rfind("File Count : ", 0) == 0) out.push_back(l);
    }
    return out;
  }
};

// Turns a failure into text that can be compared. A run that succeeds yields "nothing raised",
// which then shows up in the failed comparison; anything not derived from std::exception passes
// through.
std::string RaisedMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "nothing raised";
}

TEST(UpdateRun, FreshInstallThenAnUpdateOfSomeFiles) {
  emtest::UpdateFixture fx("fresh");
  emtest::Release v1 = emtest::BaseRelease();
  const auto envelope1 = fx.Publish(v1);
  ASSERT_TRUE(RunUpdate(fx.Folder(), false, {}, fx.Endpoint()));
  EXPECT_TRUE(fx.Holds(v1));
  // The folder starts with nothing but CPatch.ini, so each of the five files in BaseRelease costs
  // one request.
  EXPECT_EQ(fx.Server().FileRequests(), 5);
  EXPECT_EQ(emtest::ReadBytes(fx.Dir() / ".patch-state" / "traditional.eup"), envelope1);
  EXPECT_FALSE(exists(fx.Dir() / ".patch-stage"));
  EXPECT_FALSE(exists(fx.Dir() / ".patch-backup"));
  EXPECT_FALSE(exists(fx.Dir() / "launched.txt"));  // no launch in this mode
  // The fixture writes only the channel into CPatch.ini, so both of these values were added by the
  // run.
  const plat::IniFile ini((fx.Dir() / "CPatch.ini").string());
  EXPECT_EQ(ini.ReadString("PATCH", "PATCH_ADDRESS", ""), deploy::UpdateHost);
  EXPECT_EQ(ini.ReadString("PATCH", "PATCH_PORT", ""), "3050");

  emtest::Release v2 = v1;
  v2.version = 2;
  v2.files["data/map.nvz"] = emtest::RandomBytes(150000, 99);
  v2.files["data/new/extra.bin"] = emtest::RandomBytes(5000, 98);
  fx.Publish(v2);
  // The server's counter keeps running over the fixture's life, so the second run is measured as a
  // difference: one changed file and one new file make 2.
  const int before = fx.Server().FileRequests();
  ASSERT_TRUE(RunUpdate(fx.Folder(), false, {}, fx.Endpoint()));
  EXPECT_TRUE(fx.Holds(v2));
  EXPECT_EQ(fx.Server().FileRequests() - before, 2);  // only what changed travels

  // The same folder once more: nothing to fetch, and the game starts with the signed arguments.
  ASSERT_TRUE(RunUpdate(fx.Folder(), true, {}, fx.Endpoint()));
  EXPECT_EQ(fx.Server().FileRequests() - before, 2);
  EXPECT_EQ(fx.WaitForLaunch(), fx.Dir().string() + "|-windowed");
}

// The signed executable name matches its entry ignoring case; the file started is the one
// installed and verified, under the entry's own spelling.
TEST(UpdateRun, GameStartsUnderItsEntrySpelling) {
  // The entry stays Client.exe in each round. Where the file system tells case apart, starting
  // client.EXE literally would find no file.
  for (const std::string executable : {"Client.exe", "client.EXE", "CLIENT.exe"}) {
    SCOPED_TRACE(executable);
    emtest::UpdateFixture fx("spelling-" + executable);
    emtest::Release v1 = emtest::BaseRelease();
    v1.gameExecutable = executable;
    fx.Publish(v1);
    ASSERT_TRUE(RunUpdate(fx.Folder(), true, {}, fx.Endpoint()));
    EXPECT_EQ(fx.WaitForLaunch(), fx.Dir().string() + "|-windowed");
  }
}

TEST(UpdateRun, PartFileOfAnEarlierRunIsResumed) {
  emtest::UpdateFixture fx("resume");
  emtest::Release v1 = emtest::BaseRelease();
  const auto envelope = fx.Publish(v1);
  const std::string digest = emtest::HexOf(v1.files["data/map.nvz"]);
  // The stage folder is named after the first 16 hex digits of the envelope's SHA-256, so parts
  // are found again only for the very same envelope. Inside it, a part carries the digest of its
  // content.
  const auto stage = fx.Dir() / ".patch-stage" / Sha256Hex(envelope).substr(0, 16);
  const auto& content = v1.files["data/map.nvz"];
  emtest::WriteBytes(stage / (digest + ".part"),
                     std::vector<std::uint8_t>(content.begin(), content.begin() + 40000));
  ASSERT_TRUE(RunUpdate(fx.Folder(), false, {}, fx.Endpoint()));
  EXPECT_TRUE(fx.Holds(v1));
  const auto offsets = fx.Server().Offsets();
  // The 150000-byte map has 40000 bytes on disk, so its request starts at 40000 and the last
  // 110000 bytes travel. The other four files start at 0.
  EXPECT_EQ(std::count(offsets.begin(), offsets.end(), 40000), 1);
  EXPECT_EQ(std::count(offsets.begin(), offsets.end(), 0), 4);
}

// A cancelled or failed run starts the installed client; what it downloaded stays for the next.
TEST(UpdateRun, PartFilesSurviveTheFallBackStart) {
  emtest::UpdateFixture fx("fallback-keeps-parts");
  emtest::Release v1 = emtest::BaseRelease();
  const auto envelope = fx.Publish(v1);
  emtest::WriteBytes(fx.Dir() / "Client.exe", emtest::FakeGame("installed"));
  const std::string digest = emtest::HexOf(v1.files["data/map.nvz"]);
  const auto part = fx.Dir() / ".patch-stage" / Sha256Hex(envelope).substr(0, 16) / (digest + ".part");
  const auto& content = v1.files["data/map.nvz"];
  emtest::WriteBytes(part, std::vector<std::uint8_t>(content.begin(), content.begin() + 40000));
  // The window's start after a cancel, then the fall-back of a run whose server is away.
  ASSERT_TRUE(StartLocalClientLocked(fx.Folder()));
  // Nothing follows the bar: the local client is started without arguments, unlike the "-windowed"
  // of a verified release.
  EXPECT_EQ(fx.WaitForLaunch(), fx.Dir().string() + "|");
  EXPECT_TRUE(exists(part));
  emlaunch::TEndpoint away = fx.Endpoint();
  plat::BlockingListener probe;
  ASSERT_TRUE(probe.Listen("127.0.0.1", 0));
  away.port = probe.Port();
  probe.Close();
  Recorder rec;
  // launched.txt is still there from the first start, so this run is judged by its return value
  // and by the part it leaves alone.
  ASSERT_TRUE(RunUpdate(fx.Folder(), true, rec.Callbacks(), away));
  EXPECT_TRUE(exists(part));
  ASSERT_TRUE(RunUpdate(fx.Folder(), false, {}, fx.Endpoint()));
  EXPECT_TRUE(fx.Holds(v1));
  const auto offsets = fx.Server().Offsets();
  // A request from 40000 shows that the part was not only kept through both starts but also used.
  EXPECT_EQ(std::count(offsets.begin(), offsets.end(), 40000), 1);
}

TEST(UpdateRun, FallBackFindsTheInstalledClientWhateverItsCase) {
  emtest::UpdateFixture fx("fallback-case");
  emtest::WriteBytes(fx.Dir() / "client.EXE", emtest::FakeGame("installed"));
  Recorder rec;
  ASSERT_TRUE(RunUpdate(fx.Folder(), true, rec.Callbacks(), fx.Endpoint()));  // nothing published
  EXPECT_EQ(fx.WaitForLaunch(), fx.Dir().string() + "|");
}

TEST(UpdateRun, ThreeFilesInParallelCountDown) {
  emtest::UpdateFixture fx("parallel");
  emtest::Release v1 = emtest::BaseRelease();
  // Four entries remain and emlaunch.exe is put in place below, which leaves Client.exe, line.nvz
  // and data/map.nvz to fetch.
  v1.files.erase("data/sprites.nvz");
  fx.Publish(v1);
  // A folder that already holds all but three files.
  for (const char* kept : {"emlaunch.exe"}) emtest::WriteBytes(fx.Dir() / kept, v1.files[kept]);
  // The delays keep the transfers open long enough to overlap. Without them the 6-byte line.nvz
  // could be finished before another request begins, and the peak of 3 would depend on timing.
  fx.Server().SetPace({500, 500});
  Recorder rec;
  ASSERT_TRUE(RunUpdate(fx.Folder(), false, rec.Callbacks(), fx.Endpoint()));
  EXPECT_TRUE(fx.Holds(v1));
  EXPECT_EQ(fx.Server().MaxConcurrent(), 3);
  // The count names the files still to come, from 3 down to 1; no line is reported for 0.
  EXPECT_EQ(rec.CountLines(),
            (std::vector<std::string>{"File Count : 3", "File Count : 2", "File Count : 1"}));
  EXPECT_EQ(rec.lines.front(), "Connected");
  EXPECT_EQ(rec.progressNames.back(), "Verified");
}

TEST(UpdateRun, TransferCorruptedOnceIsFetchedAgain) {
  emtest::UpdateFixture fx("corrupt");
  emtest::Release v1 = emtest::BaseRelease();
  fx.Publish(v1);
  fx.Server().SetHostile(
      emtest::Hostile(THostileMode::CorruptByte, 1, emtest::HexOf(v1.files["data/map.nvz"])));
  ASSERT_TRUE(RunUpdate(fx.Folder(), false, {}, fx.Endpoint()));
  EXPECT_TRUE(fx.Holds(v1));
  // Five files and one repeat of the damaged map make 6, so the intact files are not fetched
  // again.
  EXPECT_EQ(fx.Server().FileRequests(), 6);
}

TEST(UpdateRun, FallsBackToTheInstalledClient) {
  struct Case {
    std::string name;
    bool publish;         // false: nothing published for the channel
    bool serverUp;        // false: nobody listens
    bool clientPresent;   // an installed Client.exe
    bool windowMode;      // a line callback is given
    std::string failure;  // empty: the installed client starts
  };
  // With an installed client, both an unreachable server and an unpublished channel end in a local
  // start. Without one the message depends on the case: an unreachable server is reported as such
  // when a line callback is given, while the same run without callbacks reports the missing
  // client.
  const std::vector<Case> cases = {
      {"unreachable", true, false, true, true, ""},
      {"unpublished", false, true, true, true, ""},
      {"unpublished-noclient", false, true, false, true,
       "No local Client.exe found; install the complete game client first"},
      {"unreachable-noclient", true, false, false, true, "Update server connection failed"},
      {"unreachable-plain", true, false, false, false,
       "No local Client.exe found; install the complete game client first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emtest::UpdateFixture fx("fallback-" + c.name);
    if (c.publish) fx.Publish(emtest::BaseRelease());
    if (c.clientPresent) emtest::WriteBytes(fx.Dir() / "Client.exe", emtest::FakeGame("installed"));
    emlaunch::TEndpoint endpoint = fx.Endpoint();
    if (!c.serverUp) {
      plat::BlockingListener probe;
      ASSERT_TRUE(probe.Listen("127.0.0.1", 0));
      endpoint.port = probe.Port();
    }
    Recorder rec;
    const TUpdateCallbacks callbacks = c.windowMode ? rec.Callbacks() : TUpdateCallbacks{};
    if (c.failure.empty()) {
      EXPECT_TRUE(RunUpdate(fx.Folder(), true, callbacks, endpoint));
      EXPECT_EQ(fx.WaitForLaunch(), fx.Dir().string() + "|");
    } else {
      EXPECT_EQ(RaisedMessage([&] { RunUpdate(fx.Folder(), true, callbacks, endpoint); }), c.failure);
    }
    // Without launching, the network failure always shows.
    if (!c.serverUp) {
      // This holds for the "unreachable" case too, where a client is installed: with no launch
      // asked for there is nothing to fall back to.
      EXPECT_EQ(RaisedMessage([&] { RunUpdate(fx.Folder(), false, {}, endpoint); }),
                "Update server connection failed");
    }
  }
}

TEST(UpdateRun, BrokenTransferIsNeverCoveredByTheFallBack) {
  emtest::UpdateFixture fx("broken");
  emtest::Release v1 = emtest::BaseRelease();
  fx.Publish(v1);
  emtest::WriteBytes(fx.Dir() / "Client.exe", emtest::FakeGame("installed"));
  // The digest limits the resets to the map, so the connection and the manifest are fine and the
  // failure comes in the middle of the update.
  fx.Server().SetHostile(emtest::Hostile(THostileMode::Reset, -1, emtest::HexOf(v1.files["data/map.nvz"])));
  Recorder rec;
  // Caught by type rather than through RaisedMessage, because the class matters as well as the
  // text; another exception type would escape and fail the test.
  try {
    RunUpdate(fx.Folder(), true, rec.Callbacks(), fx.Endpoint());
    ADD_FAILURE() << "no failure";
  } catch (const EPatchTransferInterrupted& e) {
    EXPECT_EQ(std::string(e.what()), "Connection closed before completion");
  }
  // A client is installed and a line callback is given, the same conditions under which an
  // unreachable server leads to a local start. Once a transfer has broken, no such start may
  // happen.
  EXPECT_FALSE(exists(fx.Dir() / "launched.txt"));
  EXPECT_FALSE(exists(fx.Dir() / "data" / "map.nvz"));  // nothing installed from a failed download
}

TEST(UpdateRun, HostileServersAreRefused) {
  struct Case {
    std::string name;
    tools::THostile hostile;
    tools::TPace pace;
    std::uint64_t clockFactor;
    std::string message;
  };
  emtest::Release big = emtest::BaseRelease();
  big.files["data/map.nvz"] = emtest::RandomBytes(200 * 65536, 5);  // 200 chunks
  const std::string bigDigest = emtest::HexOf(big.files["data/map.nvz"]);
  const std::vector<Case> cases = {
      {"longer",
       emtest::Hostile(THostileMode::LongerLength, -1, bigDigest),
       {},
       20,
       "Invalid download length"},
      {"stall", emtest::Hostile(THostileMode::Stall, -1, bigDigest), {}, 20, "Network timeout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // At 20 times real time, a 15-second budget runs out in 750 ms, which keeps the stall case
    // short.
    emtest::UpdateFixture fx("hostile-" + c.name, c.clockFactor);
    fx.Publish(big);
    fx.Server().SetHostile(c.hostile);
    fx.Server().SetPace(c.pace);
    // Launching is off, so no local start can hide the refusal.
    EXPECT_EQ(RaisedMessage([&] { RunUpdate(fx.Folder(), false, {}, fx.Endpoint()); }), c.message);
    EXPECT_FALSE(exists(fx.Dir() / "data" / "map.nvz"));
  }
}

TEST(UpdateRun, SlowServerJustInsideEveryBudgetIsEndedByTheBodyCap) {
  // Sixty times real time: 30 minutes pass in 30 seconds, a 15-second chunk budget in 250 ms.
  emtest::UpdateFixture fx("bodycap", 60);
  // 230 chunks at 9 seconds each would need 2070 seconds, more than the 1800 of the cap, while no
  // single wait exceeds its own budget. With 200 chunks or fewer the download could finish in
  // time.
  const auto content = emtest::RandomBytes(230 * 65536, 5);  // longer than the cap allows at this pace
  // DownloadFile is called without a manifest run, so the entry is filled by hand and has to agree
  // with what was published in path, digest and size.
  emlaunch::TEntry entry;
  {
    emtest::Release r = emtest::BaseRelease();
    r.files["data/map.nvz"] = content;
    fx.Publish(r);
    entry.Path = "data/map.nvz";
    entry.Digest = emtest::HexOf(content);
    entry.Size = static_cast<std::int64_t>(content.size());
  }
  // Status and length each 4 s after the request (budget 10 s), every chunk 9 s apart (budget 15 s).
  fx.Server().SetPace({4000, 9000});
  const auto part = fx.Dir() / "map.part";
  // Read from the fixture's clock, not real time, so the limits below are in simulated
  // milliseconds: 1800000 is 30 minutes.
  const std::uint64_t start = fx.Clock().NowMs();
  EXPECT_EQ(RaisedMessage([&] { DownloadFile("127.0.0.1", fx.Port(), entry, {}, emtest::PathOf(part)); }),
            "Download duration exceeded");
  const std::uint64_t took = fx.Clock().NowMs() - start;
  EXPECT_GE(took, 1800000u);
  EXPECT_LT(took, 1800000u + 16000u + 20000u);  // one more chunk at most, plus the two header waits
  // What arrived stays for the next attempt to resume.
  EXPECT_GT(emtest::fs::file_size(part), 180u * 65536u);
  EXPECT_LT(emtest::fs::file_size(part), content.size());
}

}  // namespace
