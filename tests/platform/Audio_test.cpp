/*
 * Runs the same checks against the real audio device and against the silent one that records
 * requests. Sounds are made here: Tone16 builds raw samples, which go straight into effect buffers
 * or, through WriteWave, into a file for the music player. CheckRefusals is shared by both
 * devices, so a changed limit has to hold for each of them. The real device ends sounds by itself
 * and the tests wait for that, while the null device ends them when FinishAll is called.
 */
#include "platform/Audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/Wait.h"

namespace {

using namespace std::chrono_literals;

// Returns interleaved 16-bit samples, low byte first, with the same value in each channel. The
// frame count is cut to a whole number: 22050 Hz for 0.01 s gives 220 frames, so 440 bytes in
// mono.
std::vector<std::uint8_t> Tone16(int rate, int channels, double seconds) {
  std::vector<std::uint8_t> out;
  const int frames = static_cast<int>(rate * seconds);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      const auto v = static_cast<std::int16_t>(8000 * std::sin(i * 0.05));
      out.push_back(static_cast<std::uint8_t>(v & 0xFF));
      out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
  return out;
}

// Writes the lowest `bytes` bytes of v, low byte first, as wave headers need. For example 22050 is
// 0x5622 and comes out in four bytes as 22 56 00 00. At most 4 bytes make sense for a 32-bit
// value.
void Le(std::ofstream& f, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) f.put(static_cast<char>(v >> (8 * i) & 0xFF));
}

// Writes a mono 16-bit wave file at 22050 Hz and returns its path. The stream closes on return, so
// the data is on file before the caller loads it.
std::string WriteWave(const std::string& name, double seconds) {
  const char* out = std::getenv("EON_TEST_OUTPUT");
  const auto dir = std::filesystem::path(out ? out : std::filesystem::temp_directory_path().string());
  std::filesystem::create_directories(dir);
  const auto path = (dir / name).string();
  const auto data = Tone16(22050, 1, seconds);
  std::ofstream f(path, std::ios::binary);
  f.write("RIFF", 4);
  // The RIFF size leaves out the first 8 bytes of the 44-byte header, hence 36 plus the samples:
  // 476 for a 440-byte tone.
  Le(f, static_cast<std::uint32_t>(36 + data.size()), 4);
  f.write("WAVEfmt ", 8);
  Le(f, 16, 4);
  Le(f, 1, 2);
  Le(f, 1, 2);
  Le(f, 22050, 4);
  // Bytes per second: 22050 frames of 2 bytes. It must change together with the rate, the channel
  // count or the sample width.
  Le(f, 44100, 4);
  Le(f, 2, 2);
  Le(f, 16, 2);
  f.write("data", 4);
  Le(f, static_cast<std::uint32_t>(data.size()), 4);
  f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return path;
}

TEST(AudioLevels, DecibelsAndPanBecomeMixerLevels) {
  struct Vol {
    int db, level;
  } vols[] = {{0, 128}, {-600, 64}, {-2000, 13}, {-10000, 0}, {-20000, 0}, {500, 128}};
  for (const auto& v : vols) EXPECT_EQ(plat::MixerVolume(v.db), v.level) << v.db;
  struct Pan {
    int pan, left, right;
  } pans[] = {{0, 255, 255}, {-1500, 255, 45}, {1500, 45, 255}, {-10000, 255, 0}, {10000, 0, 255}};
  for (const auto& p : pans) EXPECT_EQ(plat::PanLevels(p.pan), std::make_pair(p.left, p.right)) << p.pan;
}

// Both devices must agree on which formats and values they refuse.
void CheckRefusals(plat::AudioDevice& dev) {
  const auto samples = Tone16(22050, 1, 0.01);
  struct Case {
    const char* name;
    // In order: channels, rate, bits per sample, bytes per frame. Each row breaks one thing, so
    // the 24-bit and six-channel rows keep a matching frame size.
    plat::PcmFormat f;
  } bad[] = {{"24-bit", {1, 22050, 24, 3}},
             {"no channels", {0, 22050, 16, 0}},
             {"six channels", {6, 22050, 16, 12}},
             {"block align", {2, 22050, 16, 2}},
             {"rate", {1, 0, 16, 2}}};
  for (const auto& c : bad) EXPECT_EQ(dev.CreateBuffer(c.f, samples), nullptr) << c.name;
  EXPECT_EQ(dev.CreateBuffer({1, 22050, 16, 2}, {}), nullptr);
  EXPECT_EQ(dev.CreateBuffer({2, 22050, 16, 4}, std::span(samples).first(3)),
            nullptr);  // not one whole frame

  auto buf = dev.CreateBuffer({1, 22050, 16, 2}, samples);
  // A fatal failure in a helper leaves just the helper; the calling test goes on.
  ASSERT_NE(buf, nullptr);
  EXPECT_TRUE(buf->SetVolume(-2000));
  EXPECT_FALSE(buf->SetVolume(-10001));
  EXPECT_FALSE(buf->SetVolume(1));
  // The two refused values, one below -10000 and one above 0, must leave the last accepted volume
  // in place.
  EXPECT_EQ(buf->Volume(), -2000);
  EXPECT_TRUE(buf->SetPan(-1500));
  EXPECT_FALSE(buf->SetPan(15000));  // 30 cells away: the buffer keeps its previous pan
  EXPECT_EQ(buf->Pan(), -1500);
  auto music = dev.CreateMusicPlayer();
  // Nothing is loaded yet, so there is nothing to play.
  EXPECT_FALSE(music->Play());
  EXPECT_FALSE(music->Load("/no/such/track.wav"));
  EXPECT_FALSE(music->SetVolume(-10001));
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = plat::AudioDevice::OpenDefault();
    // When this fails, the test body is not run, so the tests may use device_ without checking it.
    ASSERT_NE(device_, nullptr) << "the dummy audio driver should always open";
  }
  std::unique_ptr<plat::AudioDevice> device_;
};

TEST_F(SdlAudioTest, RefusesWhatTheSystemRefuses) { CheckRefusals(*device_); }

TEST_F(SdlAudioTest, EffectsPlayOnceAndCanBeStopped) {
  auto shortSound = device_->CreateBuffer({1, 22050, 16, 2}, Tone16(22050, 1, 0.05));
  // In unsigned 8-bit samples 128 is the middle, so this is 20 seconds of silence, long enough not
  // to run out during the checks below.
  auto longSound = device_->CreateBuffer({2, 11025, 8, 2}, std::vector<std::uint8_t>(11025 * 2 * 20, 128));
  ASSERT_TRUE(shortSound && longSound);
  ASSERT_TRUE(shortSound->Play());
  EXPECT_TRUE(shortSound->IsPlaying());
  EXPECT_TRUE(shortSound->Play());  // still playing: no second voice, no rewind
  EXPECT_TRUE(eontest::WaitUntil([&] { return !shortSound->IsPlaying(); }));
  ASSERT_TRUE(longSound->Play());
  EXPECT_TRUE(longSound->SetPan(3000));
  EXPECT_TRUE(longSound->IsPlaying());
  longSound->Stop();
  EXPECT_FALSE(longSound->IsPlaying());
  ASSERT_TRUE(longSound->Play());  // replays from the start after a stop
  EXPECT_TRUE(longSound->IsPlaying());
  longSound.reset();  // destroying a playing buffer silences it first
}

TEST_F(SdlAudioTest, MusicPausesResumesAndReportsItsEnd) {
  const auto path = WriteWave("track.wav", 0.3);
  auto music = device_->CreateMusicPlayer();
  auto other = device_->CreateMusicPlayer();
  ASSERT_TRUE(music->Load(path));
  ASSERT_TRUE(other->Load(path));
  EXPECT_TRUE(music->SetVolume(-2000));
  ASSERT_TRUE(music->Play());
  ASSERT_TRUE(other->Play());  // two tracks at once, as a new track never stops a playing one
  EXPECT_TRUE(music->IsPlaying());
  music->Pause();
  EXPECT_FALSE(music->IsPlaying());
  // A pause must not look like the end, or a caller that replays at the end would restart a paused
  // track.
  EXPECT_FALSE(music->AtEnd());
  ASSERT_TRUE(music->Play());
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(eontest::WaitUntil([&] { return music->AtEnd(); }));
  EXPECT_FALSE(music->IsPlaying());
  ASSERT_TRUE(music->Play());  // looping is playing again from the start
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_FALSE(music->AtEnd());
  music->Stop();
  EXPECT_FALSE(music->IsPlaying());
  // Being stopped is not having reached the end either; AtEnd is true only after the track ran
  // out.
  EXPECT_FALSE(music->AtEnd());
  EXPECT_TRUE(eontest::WaitUntil([&] { return other->AtEnd(); }));
}

TEST(NullAudio, LogsRequestsAndEndsOnlyWhenTold) {
  plat::NullAudioDevice dev;
  CheckRefusals(dev);
  auto click = dev.CreateBuffer({1, 22050, 16, 2}, Tone16(22050, 1, 0.01));
  ASSERT_TRUE(click);
  click->SetVolume(-2000);
  click->SetPan(-1500);
  EXPECT_TRUE(click->Play());
  EXPECT_TRUE(click->Play());
  EXPECT_TRUE(click->IsPlaying());
  const auto path = WriteWave("null-track.wav", 0.01);
  auto music = dev.CreateMusicPlayer();
  ASSERT_TRUE(music->Load(path));
  ASSERT_TRUE(music->Play());
  music->Pause();
  ASSERT_TRUE(music->Play());
  // Ends the effect and the music together; until this call both would count as playing, however
  // short their data.
  dev.FinishAll();
  EXPECT_FALSE(click->IsPlaying());
  EXPECT_TRUE(music->AtEnd());
  const auto& log = dev.GetLog();
  // The second Play came while the effect was still playing and is not counted. Music differs:
  // playing after a pause counts again, hence 2 below.
  EXPECT_EQ(log.effectPlays, 1);
  EXPECT_EQ(log.musicLoads, 1);
  EXPECT_EQ(log.musicPlays, 2);
  ASSERT_GE(log.lines.size(), 5u);
  EXPECT_EQ(log.lines[0], "play " + std::to_string(log.buffersCreated) + " volume -2000 pan -1500");
  EXPECT_EQ(log.lines[1], "load " + path);
  EXPECT_EQ(log.lines[3], "music pause " + path);
}

}  // namespace
