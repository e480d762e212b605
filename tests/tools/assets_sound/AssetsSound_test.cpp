/*
 * Packs small waves with the asset tool and plays them through the client's own wave library. A
 * null device stands in for the sound hardware, and its log shows whether a play reached it. Files
 * go by bare relative names, so the tests depend on the fixture's folder being the current one.
 * The last test checks the demo sounds the same way and measures the login tune.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "client/sound/uDSound.h"
#include "tests/client/sound/SoundFixtures.h"
#include "tools/assets/DemoWorldSound.h"
#include "tools/assets/Registry.h"

namespace {

namespace fs = std::filesystem;

class AssetsSoundTest : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return tools::assets::RunTool(args, out_, err_);
  }
  sound_test::GameFolder dir_;
  std::ostringstream out_, err_;
};

TEST_F(AssetsSoundTest, PackedWavesPlayFromTheLibrary) {
  // Four 16-bit mono samples are the 8 bytes listed below, and the six of hit.wav are 12.
  dir_.Write("click.wav", sound_test::Wave(4));
  dir_.Write("hit.wav", sound_test::Wave(6, 0, sound_test::Mono16(11025)));
  ASSERT_EQ(Run({"nvw", "pack", "out.nvw", "click.wav", "hit.wav"}), 0) << err_.str();
  ASSERT_EQ(Run({"nvw", "list", "out.nvw"}), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "2 entries\nclick.wav at 49: 1 ch, 22050 Hz, 16 bit, 8 bytes\n"
            "hit.wav at 142: 1 ch, 11025 Hz, 16 bit, 12 bytes\n");
  plat::NullAudioDevice device;
  client::TNVWaveLib lib(&device, nullptr);
  lib.LoadLibraryFile("out.nvw");
  lib.PlayEffect("hit.wav", 0, 0);
  ASSERT_EQ(lib.Sounds()->Active().size(), 1u);
  // Only hit.wav has 12 bytes of data, so this proves that the name picked the right entry.
  EXPECT_EQ(lib.Sounds()->Active()[0]->Sound->Wave.DataSize, 12u);
  EXPECT_EQ(device.GetLog().effectPlays, 1);
}

TEST_F(AssetsSoundTest, RefusesWhatTheClientCouldNotPlay) {
  auto bad = sound_test::Wave();
  // In the usual wave header this byte is the low end of the format block's size, normally 16 for
  // plain PCM.
  bad[16] = 18;
  dir_.Write("bad.wav", bad);
  // The name alone is the trouble here: with its ending it is 37 characters long, and the wave is
  // one that would otherwise pack.
  dir_.Write(std::string(33, 'n') + ".wav", sound_test::Wave());
  EXPECT_EQ(Run({"nvw", "pack", "out.nvw", "bad.wav"}), 1);
  EXPECT_NE(err_.str().find("bad.wav"), std::string::npos);
  EXPECT_EQ(Run({"nvw", "pack", "out.nvw", std::string(33, 'n') + ".wav"}), 1);
  EXPECT_EQ(Run({"nvw", "list"}), 1);
  // A refused pack must leave no output file behind.
  EXPECT_FALSE(fs::exists("out.nvw"));
}

TEST_F(AssetsSoundTest, TheDemoWorldHasAClickAndALoginTune) {
  tools::assets::WriteDemoSounds(".");
  plat::NullAudioDevice device;
  client::TNVWaveLib lib(&device, nullptr);
  // The client asks for the file with a backslash, and this must find it in the wav folder.
  lib.LoadLibraryFile("wav\\effect.nvw");
  ASSERT_EQ(lib.Index().size(), 1u);
  EXPECT_EQ(lib.Index()[0].Name, "click.wav");
  lib.PlayEffect("click.wav", 0, -2000);
  EXPECT_EQ(device.GetLog().effectPlays, 1);

  auto tune = client::TFileSource::Open("wav/logon.wav");
  ASSERT_NE(tune, nullptr);
  client::TWPCMWave wave;
  ASSERT_TRUE(wave.ReadHeader(*tune));
  EXPECT_EQ(wave.Format.wBitsPerSample, 16);
  // Data bytes divided by bytes per second gives the length in seconds.
  const double seconds = static_cast<double>(wave.DataSize) / wave.Format.nAvgBytesPerSec;
  EXPECT_GE(seconds, 2.0);
  EXPECT_LE(seconds, 6.0);
  EXPECT_LT(tune->Size(), 256u * 1024u);
  const auto samples = wave.ReadSamples(*tune);
  ASSERT_TRUE(samples);
  // Soft: nowhere near full scale, and not silent.
  int peak = 0;
  // Samples are 16 bits, low byte first. The shift binds tighter than the or, and the cast to
  // int16 brings back the sign: 0x18 and 0xFC make 0xFC18, which is -1000 and counts as 1000.
  // Stopping at i + 1 keeps an odd last byte from being read as half a sample.
  for (std::size_t i = 0; i + 1 < samples->size(); i += 2)
    peak = std::max(
        peak, std::abs(static_cast<int>(static_cast<std::int16_t>((*samples)[i] | (*samples)[i + 1] << 8))));
  EXPECT_GT(peak, 2000);
  // Full scale is 32767, so the loudest sample stays below about 61 percent of it.
  EXPECT_LT(peak, 20000);
}

}  // namespace
