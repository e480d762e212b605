/*
 * Drives background music through a fake device, a clock moved by hand and an event loop, and
 * reads the result from the device's log. PlayMusic picks the file, takes an idle player or adds a
 * record with a new one, and starts the track unless music is paused. A timer on the loop restarts
 * looping tracks and notices ended ones, so tests end a track with FinishAll and then call Tick
 * before looking at the state.
 */
#include "client/sound/uSoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "SoundFixtures.h"
#include "platform/Clock.h"

namespace {

using sound_test::Wave;

// Whole lines are compared, so a "load" line for a file is not counted as a "music play" line for
// it.
int Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // All four files hold the same wave bytes, even the .mp3, because these tests depend on names
    // and not on content.
    for (const char* f : {"wav/logon.wav", "wav/town.wav", "wav/town.mp3", "wav/cave.wav"})
      dir_.Write(f, Wave());
  }
  // Moves the clock by one timer period and runs the loop once, in that order, since the timer
  // must be due when the loop looks.
  void Tick() {
    clock_.Advance(client::TDBaseSound::kTimerMs);
    loop_.RunOnce(0);
  }
  const std::vector<std::string>& Lines() const { return device_.GetLog().lines; }

  sound_test::GameFolder dir_;
  plat::NullAudioDevice device_;
  plat::ManualClock clock_;
  // The loop keeps a pointer to the clock, so clock_ has to be declared before it and is destroyed
  // after it.
  plat::EventLoop loop_{&clock_};
};

TEST_F(MusicTest, AnMp3OfTheSameNameIsPreferred) {
  struct Case {
    const char* name;
    const char* file;
  } const cases[] = {
      {"wav\\town.wav", "wav\\town.mp3"},
      {"wav\\TOWN.WAV", "wav\\TOWN.mp3"},  // found whatever the letter case on disk
      {"wav\\cave.wav", "wav\\cave.wav"},
      {"wav\\none.wav", "wav\\none.wav"},
      {"wav\\town", "wav\\town.mp3"},  // no extension: one is added
  };
  for (const Case& c : cases) EXPECT_EQ(client::MusicFileName(c.name), c.file) << c.name;
}

TEST_F(MusicTest, ASecondTrackTakesANewPlayerWhileTheFirstPlays) {
  // The count is not tied to one TBaseSound, so the test compares with the starting value instead
  // of assuming zero.
  const std::size_t before = client::RegisteredPlayerCount();
  {
    client::TBaseSound music(&device_, &loop_);
    // Set before a track exists: players created later must take this volume, and the later change
    // to -3000 must reach a player already running.
    music.SetMusicVolume(-1200);
    music.PlayMusic("wav\\logon.wav", true);
    music.PlayMusic("wav\\town.wav", true);
    ASSERT_EQ(music.Records().size(), 2u);
    EXPECT_EQ(client::RegisteredPlayerCount(), before + 2);
    EXPECT_EQ(music.Records()[1].FileName, "wav\\town.mp3");
    EXPECT_EQ(Count(Lines(), "music play ./wav/logon.wav"), 1);
    EXPECT_EQ(Count(Lines(), "music play ./wav/town.mp3"), 1);
    for (const auto& r : music.Records()) {
      EXPECT_TRUE(r.Player->Playing());
      EXPECT_EQ(r.Player->Volume(), -1200);
    }
    music.SetMusicVolume(-3000);
    EXPECT_EQ(music.Records()[0].Player->Volume(), -3000);

    // A track that ran out without looping frees its player for the next one.
    music.Records()[1].Player->SetLoop(false);
    // Ends both tracks. The timer then starts the looping one again, giving its second play line,
    // and leaves the other stopped.
    device_.FinishAll();
    Tick();
    EXPECT_TRUE(music.Records()[0].Player->Playing());  // looped
    EXPECT_EQ(Count(Lines(), "music play ./wav/logon.wav"), 2);
    EXPECT_FALSE(music.Records()[1].Player->Playing());
    music.PlayMusic("wav\\cave.wav", false);
    // The stopped player is reused, so the record's file name changes while the number of records
    // stays at two.
    EXPECT_EQ(music.Records().size(), 2u);
    EXPECT_EQ(music.Records()[1].FileName, "wav\\cave.wav");
    EXPECT_EQ(Count(Lines(), "music play ./wav/cave.wav"), 1);

    music.StopAllMusic();
    EXPECT_TRUE(music.Records().empty());
    EXPECT_EQ(client::RegisteredPlayerCount(), before);
    EXPECT_GE(Count(Lines(), "music stop ./wav/cave.wav"), 1);
  }
  EXPECT_EQ(client::RegisteredPlayerCount(), before);
}

TEST_F(MusicTest, WhilePausedATrackIsLoadedAndStartsOnResume) {
  client::TBaseSound music(&device_, &loop_);
  music.PlayMusic("wav\\logon.wav", true);
  music.PauseAllMusic();
  EXPECT_TRUE(music.Paused());
  EXPECT_EQ(Lines().back(), "music pause ./wav/logon.wav");
  music.PauseAllMusic();  // once only
  EXPECT_EQ(Count(Lines(), "music pause ./wav/logon.wav"), 1);

  music.PlayMusic("wav\\cave.wav", true);
  // The load is the last line logged, so the new track is ready but has not been started.
  EXPECT_EQ(Lines().back(), "load ./wav/cave.wav");
  EXPECT_EQ(Count(Lines(), "music play ./wav/cave.wav"), 0);
  Tick();  // a paused track neither loops nor ends
  EXPECT_EQ(Count(Lines(), "music play ./wav/cave.wav"), 0);

  music.ResumeAllMusic();
  EXPECT_FALSE(music.Paused());
  EXPECT_EQ(Lines().back(), "music play ./wav/cave.wav");
  // A second resume must not start the track again, so the play count stays at one.
  music.ResumeAllMusic();
  EXPECT_EQ(Count(Lines(), "music play ./wav/cave.wav"), 1);
}

TEST_F(MusicTest, PauseAndResumeTouchOnlyTracksThatPlayed) {
  client::TBaseSound music(&device_, &loop_);
  music.PlayMusic("wav\\logon.wav", true);
  music.PlayMusic("wav\\cave.wav", false);
  // Stopped before the pause, so the pause must not mark it. The Resume flag remembers which
  // tracks were running, and resuming follows that flag.
  music.Records()[1].Player->Stop();
  music.PauseAllMusic();
  EXPECT_TRUE(music.Records()[0].Resume);
  EXPECT_FALSE(music.Records()[1].Resume);
  music.ResumeAllMusic();
  EXPECT_TRUE(music.Records()[0].Player->Playing());
  EXPECT_FALSE(music.Records()[1].Player->Playing());
}

TEST_F(MusicTest, AMissingFileNeitherPlaysNorKeepsThePlayerBusy) {
  client::TBaseSound music(&device_, &loop_);
  music.PlayMusic("wav\\cave.wav", false);
  device_.FinishAll();
  Tick();
  ASSERT_FALSE(music.Records()[0].Player->Playing());
  // Later checks compare with this count, so a replay of the old track by the reused player would
  // show up.
  const int plays = device_.GetLog().musicPlays;
  // The idle player is reused and does not replay the track it had.
  music.PlayMusic("wav\\none.wav", true);
  EXPECT_EQ(music.Records().size(), 1u);
  EXPECT_EQ(device_.GetLog().musicPlays, plays);
  EXPECT_FALSE(music.Records()[0].Player->Playing());
  // Shows that the failed load left the player usable: the next good file plays on the same
  // record.
  music.PlayMusic("wav\\town.wav", true);
  EXPECT_EQ(music.Records().size(), 1u);
  EXPECT_EQ(device_.GetLog().musicPlays, plays + 1);
}

TEST_F(MusicTest, WithoutADeviceNothingPlays) {
  client::TBaseSound music(nullptr, &loop_);
  music.PlayMusic("wav\\logon.wav", true);
  ASSERT_EQ(music.Records().size(), 1u);
  // A record and its player exist even without a device. As the player isn't playing, it counts as
  // idle, which is why the second PlayMusic below adds no record.
  EXPECT_FALSE(music.Records()[0].Player->Usable());
  EXPECT_FALSE(music.Records()[0].Player->Playing());
  music.PauseAllMusic();
  music.ResumeAllMusic();
  Tick();
  music.PlayMusic("wav\\town.wav", true);
  EXPECT_EQ(music.Records().size(), 1u);
  music.StopAllMusic();
}

}  // namespace
