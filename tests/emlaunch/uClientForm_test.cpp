/*
 * Drives the updater's window and its worker thread without a server or a running timer: the test
 * supplies the update as a function and ticks the form by hand. The layout tests need neither and
 * compare geometry and text with worked numbers. For the rest, a ScriptedRun holds the worker's
 * thread at a gate until the test releases it, so the state before a run can be checked without a
 * race. The run speaks through TUpdateCallbacks or an exception, and the outcome is read from the
 * worker's snapshot or from the form once it has been ticked.
 */
#include "emlaunch/uClientForm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <regex>
#include <thread>

#include "emlaunch/uPatchErrors.h"
#include "platform/Png.h"
#include "tests/emlaunch/PatchTestServer.h"
#include "tests/support/Wait.h"

namespace {

using namespace emlaunch;

TEST(ClientFormLayout, WindowFollowsTheMonitor) {
  struct Case {
    plat::ScreenRect bounds, work;
    bool wide;
    plat::ScreenRect window;
  };
  // The monitor's whole area picks the wide or the normal shape, and the work area sets size and
  // place. In the first case 320 x 180 at 9/4 gives 720 x 405, centred at (1920 - 720) / 2 = 600
  // and (1040 - 405) / 2 = 317. The third is limited by its height of 400, so the width is 294 *
  // 400 / 206, about 571. In the fourth the work area's own origin, 1920 and 40, is added. The
  // last stays wide although its work area is narrow.
  const std::vector<Case> cases = {
      {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true, {600, 317, 720, 405}},
      {{0, 0, 1280, 1024}, {0, 0, 1280, 984}, false, {309, 260, 661, 463}},
      {{0, 0, 640, 400}, {0, 0, 640, 400}, false, {34, 0, 571, 400}},
      {{1920, 0, 1280, 1024}, {1920, 40, 1280, 984}, false, {2229, 300, 661, 463}},
      {{0, 0, 1600, 900}, {0, 0, 600, 900}, true, {0, 281, 600, 338}},
  };
  for (const Case& c : cases) {
    const auto layout = LayoutWindow(c.bounds, c.work);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->wide, c.wide);
    EXPECT_EQ(layout->window.x, c.window.x);
    EXPECT_EQ(layout->window.y, c.window.y);
    EXPECT_EQ(layout->window.w, c.window.w);
    EXPECT_EQ(layout->window.h, c.window.h);
  }
  // A work area without width gives an empty result, not a layout of size zero.
  EXPECT_FALSE(LayoutWindow({0, 0, 100, 100}, {0, 0, 0, 100}));
  // The close button lands on its design place scaled by 9/4.
  const auto normal = LayoutWindow({0, 0, 1280, 1024}, {0, 0, 1280, 984});
  // On the design canvas the button is 205, 156, 284, 172: 205 * 9 / 4 = 461.25 is kept as 461,
  // and 172 * 9 / 4 = 387.
  EXPECT_EQ(normal->closeButton, (TRect{461, 351, 639, 387}));
}

TEST(ClientFormLayout, WideMappingKeepsTheBorders) {
  // The wide canvas gains 26 in width and loses 26 in height. A right edge at 200 therefore moves
  // to 226, and the third rectangle moves up by 26 with its height of 17 unchanged. The last one
  // lies in the stretch that is squeezed, where 66..153 becomes 66..127: 86 goes to 66 + 20 * 61 /
  // 87, about 80.
  const std::vector<std::pair<TRect, TRect>> cases = {
      {{0, 0, 294, 206}, {0, 0, 320, 180}},
      {{10, 66, 200, 153}, {10, 66, 226, 127}},
      {{9, 155, 200, 172}, {9, 129, 226, 146}},
      {{12, 71, 281, 86}, {12, 70, 307, 80}},
  };
  for (const auto& [design, wide] : cases) {
    EXPECT_EQ(MapDesignRect(design, true), wide);
    EXPECT_EQ(MapDesignRect(design, false), design);
  }
}

TEST(ClientFormLayout, ByteCounter) {
  // Kilobytes are cut off, not rounded: 1048575 / 1024 is just below 1024 and reads 1023KB. No
  // larger unit takes over, and the last case, 5368709120 bytes, does not fit in 32 bits.
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {0, "0 Byte"}, {1023, "1023 Byte"}, {1024, "1KB"}, {1048575, "1023KB"}, {5LL << 30, "5242880KB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ByteCounterText(bytes), text);
}

// A run the test steps through: it reports what it is told and ends when released.
struct ScriptedRun {
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  std::function<bool(const TUpdateCallbacks&)> body;
  // The returned function keeps a pointer to this object, so the script must outlive the worker
  // that calls it. The lock is dropped before body runs, so a long body does not hold the mutex.
  TUpdateWorker::TRun Run() {
    return [this](const TPath&, const TUpdateCallbacks& c) {
      std::unique_lock<std::mutex> lock(m);
      cv.wait(lock, [this] { return release; });
      lock.unlock();
      return body(c);
    };
  }
  // The flag stays set, so a release that comes before the thread reaches the gate is not lost.
  void Release() {
    std::lock_guard<std::mutex> g(m);
    release = true;
    cv.notify_all();
  }
};

// The snapshot is taken after WaitFor, so it shows the final record and not a state in passing.
TUpdateSnapshot RunToEnd(TUpdateWorker& worker, ScriptedRun& script) {
  worker.Start();
  script.Release();
  worker.WaitFor();
  return worker.Snapshot();
}

TEST(UpdateWorker, StatusRecordOfEachEnding) {
  struct Case {
    std::string name;
    std::function<bool(const TUpdateCallbacks&)> body;
    std::string status, error;
    std::vector<std::string> lines;
    bool succeeded;
    bool logged;
  };
  // The notices take the five lines by index; "Notice 1" and "Notice 2" are the two that the later
  // lines push out.
  const auto connected = [](const TUpdateCallbacks& c) {
    for (int i = 0; i < 5; ++i) c.notice(i, i == 2 ? "" : "Notice " + std::to_string(i + 1));
    c.line("Connected");
    c.filePercent(40);
    return true;
  };
  // The way a run ends decides its record. A network error gives "DisConnected" and leaves the
  // lines alone, another patch error gives "Update stopped" and two more lines, and an EAbort
  // keeps the status as it stood, with no error and no log. In "other" the three added lines fill
  // the places under the two opening ones, so nothing scrolls yet.
  const std::vector<Case> cases = {
      // An empty notice leaves its line; "Connected" and "Terminate." scroll the oldest away.
      {"success",
       connected,
       "Connected",
       "",
       {"", "Notice 4", "Notice 5", "Connected", "Terminate."},
       true,
       false},
      {"network",
       [](const TUpdateCallbacks&) -> bool { throw EPatchTransferInterrupted("Network timeout"); },
       "DisConnected",
       "Network timeout",
       {"Welcome to the Eonmark.", "http://home/", "", "", ""},
       false,
       true},
      {"other",
       [](const TUpdateCallbacks& c) -> bool {
         c.line("Connected");
         throw EPatchError("Downloaded file checksum mismatch");
       },
       "Update stopped",
       "Downloaded file checksum mismatch",
       {"Welcome to the Eonmark.", "http://home/", "Connected", "No unverified update was installed.",
        "Downloaded file checksum mismatch"},
       false,
       true},
      {"cancelled",
       [](const TUpdateCallbacks&) -> bool { throw EAbort("Update language selection cancelled"); },
       "Connecting...",
       "",
       {"Welcome to the Eonmark.", "http://home/", "", "", ""},
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto dir = emtest::ScratchDir("worker-" + c.name);
    ScriptedRun script;
    script.body = c.body;
    TUpdateWorker worker(emtest::PathOf(dir), script.Run(), "http://home/");
    const TUpdateSnapshot s = RunToEnd(worker, script);
    EXPECT_TRUE(s.finished);
    EXPECT_EQ(s.succeeded, c.succeeded);
    EXPECT_EQ(s.status, c.status);
    EXPECT_EQ(s.error, c.error);
    EXPECT_EQ(std::vector<std::string>(s.lines.begin(), s.lines.end()), c.lines);
    if (c.succeeded) {
      EXPECT_EQ(s.filePercent, 0);  // the gauge drops for the last tick
    }
    const auto log = dir / ".patch-state" / "last-error.log";
    ASSERT_EQ(emtest::fs::exists(log), c.logged);
    if (c.logged) {
      const auto bytes = emtest::ReadBytes(log);
      const std::string text(bytes.begin(), bytes.end());
      // The match covers the whole text, so the log must hold one time and one message with
      // nothing after them. The messages used here contain no characters special to a regular
      // expression and can be joined to the pattern as they are.
      EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )" + c.error))) << text;
    }
  }
}

// script is declared before form and so is destroyed after it, which matters because the worker
// inside the form still refers to the script. The form's two callbacks only record: one counts
// client starts, the other collects messages.
struct FormFixture : ::testing::Test {
  ScriptedRun script;
  std::atomic<int> localStarts{0};
  std::vector<std::string> errors;
  plat::FontRenderer fonts;
  emtest::fs::path dir = emtest::ScratchDir("form");
  std::unique_ptr<TFrmMain> form;

  void Create(std::function<bool(const TUpdateCallbacks&)> body, bool startFails = false,
              plat::MonitorRects monitor = {{0, 0, 1280, 1024}, {0, 0, 1280, 984}}) {
    script.body = std::move(body);
    auto worker = std::make_unique<TUpdateWorker>(emtest::PathOf(dir), script.Run(), "http://home/");
    form = std::make_unique<TFrmMain>(
        std::move(worker),
        [this, startFails](const TPath&) {
          ++localStarts;
          if (startFails)
            throw EPatchError("No local Client.exe found; install the complete game client first");
          return true;
        },
        [this](const std::string& text, const std::string& caption) {
          errors.push_back(caption + ": " + text);
        },
        fonts);
    // No test calls Start on the worker: the run has to be under way once the form is created,
    // waiting at the script's gate.
    form->FormCreate(monitor);
  }
  // Ticks the window's timer until the run has ended (the last tick's interval) or the form
  // stopped on its own.
  void TickUntilFinished() {
    // Ticks happen on the test's own thread. The look at the timer and the close request comes
    // before the tick, so a form that has stopped is not ticked again.
    EXPECT_TRUE(eontest::WaitUntil([&] {
      if (!form->TimerEnabled() || form->CloseRequested()) return true;
      form->UiTimerTimer();
      return form->TimerInterval() == 350;
    }));
  }
};

TEST_F(FormFixture, SuccessShowsTheLastStateForOneMoreTickThenCloses) {
  Create([](const TUpdateCallbacks& c) {
    c.line("Connected");
    c.progress("data/map.nvz", 50, 2048);
    return true;
  });
  // The run is still held at the gate, so this tick is certain to show the opening status.
  form->UiTimerTimer();
  EXPECT_EQ(form->StatusCaption(), "Connecting...");
  script.Release();
  TickUntilFinished();
  EXPECT_EQ(form->TimerInterval(), 350);
  EXPECT_FALSE(form->CloseRequested());
  EXPECT_EQ(form->ByteCaption(), "2KB");
  // The run reported 50 percent, but success resets the gauge while the byte count stays.
  EXPECT_EQ(form->GaugeProgress(), 0);
  form->UiTimerTimer();
  EXPECT_TRUE(form->CloseRequested());
  EXPECT_FALSE(form->TimerEnabled());
  EXPECT_TRUE(form->FormCloseQuery());
  EXPECT_EQ(localStarts, 0);
}

TEST_F(FormFixture, FailureStaysOpenWithTheHintAndClosingStartsTheClient) {
  Create([](const TUpdateCallbacks&) -> bool { throw EPatchNetwork("Update server connection failed"); },
         true);
  script.Release();
  TickUntilFinished();
  EXPECT_FALSE(form->TimerEnabled());
  EXPECT_FALSE(form->CloseRequested());
  EXPECT_EQ(form->StatusCaption(), "DisConnected");
  EXPECT_EQ(form->StatusHint(), "Update server connection failed");
  EXPECT_FALSE(form->HintVisible());
  const TRect status = form->Layout().status;
  // The hint's text is already set, but it becomes visible only when the mouse is over the status
  // area.
  form->MouseMove(status.left + 2, status.top + 2);
  EXPECT_TRUE(form->HintVisible());
  // A client start that fails is still counted and reported, and it does not keep the window open.
  EXPECT_TRUE(form->FormCloseQuery());
  EXPECT_EQ(localStarts, 1);
  EXPECT_EQ(
      errors,
      (std::vector<std::string>{
          "Cannot start Client.exe: No local Client.exe found; install the complete game client first"}));
}

TEST_F(FormFixture, CloseWhileRunningCancelsFirst) {
  // Shared with the run's thread, which may outlive this body when a check fails.
  struct Steps {
    std::atomic<bool> running{false}, closeAsked{false}, raised{false};
  };
  const auto steps = std::make_shared<Steps>();
  Create([steps](const TUpdateCallbacks& c) {
    c.progress("data/map.nvz", 1, 1);
    steps->running = true;
    // Waiting here until the close was asked for puts the second progress call after the
    // cancellation, whatever the timing of the threads.
    eontest::WaitUntil([&] { return steps->closeAsked.load(); });
    steps->raised = true;
    c.progress("data/map.nvz", 2, 2);  // raises the silent abort once cancelled
    steps->raised = false;
    return true;
  });
  script.Release();
  ASSERT_TRUE(eontest::WaitUntil([&] { return steps->running.load(); }));
  // The first query refuses and asks the run to cancel; the status changes at once, without a
  // tick. The query is accepted once the run has ended.
  EXPECT_FALSE(form->FormCloseQuery());
  steps->closeAsked = true;
  EXPECT_EQ(form->StatusCaption(), "Cancelling update...");
  TickUntilFinished();
  EXPECT_TRUE(steps->raised);  // the progress after the close did not return
  EXPECT_EQ(form->StatusCaption(), "Cancelling update...");
  EXPECT_TRUE(form->CloseRequested());
  EXPECT_TRUE(form->FormCloseQuery());
  // Closing was asked for twice, but the client is started once.
  EXPECT_EQ(localStarts, 1);
}

TEST_F(FormFixture, ProgressBarFillsItsShareInOlive) {
  Create([](const TUpdateCallbacks& c) {
    c.filePercent(50);
    return false;  // stays on screen
  });
  script.Release();
  TickUntilFinished();
  const TCanvas& frame = form->Paint();
  const auto at = [&](int x, int y) { return frame.pixels[static_cast<std::size_t>(y) * frame.width + x]; };
  ASSERT_EQ(frame.width, DesignWidth);
  // The bar is 9..200 x 155..172; 50 percent fills 189 / 2 = 94 pixels after a 1-pixel border.
  EXPECT_EQ(at(9, 156), clBlack);
  // The 94 filled pixels are 10 to 103. Pixel 198 is the last one inside the right border, and row
  // 171 is the bottom border, black even below the filled part.
  EXPECT_EQ(at(10, 156), clOlive);
  EXPECT_EQ(at(103, 156), clOlive);
  EXPECT_EQ(at(104, 156), clBlack);
  EXPECT_EQ(at(103, 171), clBlack);
  EXPECT_EQ(at(198, 156), clBlack);
  if (::testing::Test::HasFailure()) {
    // A failing frame is saved as a picture only if this variable is set. A pixel holds red, green
    // and blue from high to low; the alpha written is opaque.
    const char* out = std::getenv("EON_TEST_OUTPUT");
    if (out) {
      emtest::fs::create_directories(out);
      plat::Png::RgbaImage image{frame.width, frame.height, {}};
      for (const std::uint32_t p : frame.pixels) {
        image.pixels.insert(image.pixels.end(),
                            {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                             static_cast<std::uint8_t>(p), 255});
      }
      plat::Png::WriteRgba((emtest::fs::path(out) / "progress.png").string(), image);
    }
  }
}

}  // namespace

TEST_F(FormFixture, WideMonitorGetsTheWideCanvas) {
  Create(
      [](const TUpdateCallbacks& c) {
        c.filePercent(100);
        return false;
      },
      false, {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}});
  script.Release();
  TickUntilFinished();
  const TCanvas& frame = form->Paint();
  ASSERT_EQ(frame.width, WideWidth);
  ASSERT_EQ(frame.height, WideHeight);
  const auto at = [&](int x, int y) { return frame.pixels[static_cast<std::size_t>(y) * frame.width + x]; };
  // The bar moved to 9..226 x 129..146 and is full.
  EXPECT_EQ(at(9, 130), clBlack);
  // 226 - 9 - 2 = 215 pixels lie inside the border, so a full bar colours 10 to 224, and 225 is
  // border again.
  EXPECT_EQ(at(10, 130), clOlive);
  EXPECT_EQ(at(224, 130), clOlive);
  EXPECT_EQ(at(225, 130), clBlack);
}
