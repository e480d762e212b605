/*
 * Covers sound effects from pan arithmetic and name checks, through reading the library index, to
 * the pool of loaded sounds and the object that plays an effect by name. An effect name is looked
 * up as a loose file first and then in the library index; the wave found is loaded into the pool
 * under a key and later plays reuse it. Devices that log their calls stand in for real audio, so
 * the tests compare log lines and buffer counts. Devices are declared before the lists and
 * libraries that point to them and so are destroyed after them.
 */
#include "client/sound/uDSound.h"

#include <gtest/gtest.h>

#include "SoundFixtures.h"
#include "platform/Clock.h"

namespace {

using sound_test::LibEntry;
using sound_test::Library;
using sound_test::Wave;

// Keeps every call made on its buffers, in order.
class CallDevice final : public plat::AudioDevice {
 public:
  // Writes into the device's own call list through a reference, so calls on different buffers
  // share one order. The device must outlive its buffers.
  class Buffer final : public plat::SoundBuffer {
   public:
    explicit Buffer(std::vector<std::string>& calls) : calls_(calls) {}
    bool SetVolume(int v) override {
      calls_.push_back("volume " + std::to_string(v));
      volume_ = v;
      // Every value is accepted here, so this buffer shows the order of calls but not how a
      // refused value is handled.
      return true;
    }
    bool SetPan(int p) override {
      calls_.push_back("pan " + std::to_string(p));
      pan_ = p;
      return true;
    }
    int Volume() const override { return volume_; }
    int Pan() const override { return pan_; }
    bool Play() override {
      calls_.push_back("play");
      return true;
    }
    void Stop() override {}
    bool IsPlaying() const override { return false; }

   private:
    std::vector<std::string>& calls_;
    int volume_ = 0, pan_ = 0;
  };
  // The format and samples are ignored, since the tests using this device look at the calls alone.
  std::unique_ptr<plat::SoundBuffer> CreateBuffer(const plat::PcmFormat&,
                                                  std::span<const std::uint8_t>) override {
    return std::make_unique<Buffer>(calls);
  }
  std::unique_ptr<plat::MusicPlayer> CreateMusicPlayer() override { return nullptr; }
  std::vector<std::string> calls;
};

// Keeps file order and duplicates, so a comparison also catches entries that were reordered or
// merged.
std::vector<std::string> Names(const std::vector<client::TWaveIndexEntry>& index) {
  std::vector<std::string> out;
  for (const auto& e : index) out.push_back(e.Name);
  return out;
}

TEST(EffectPanTest, FiveHundredPerCellWithTheSourceUnsigned) {
  struct Case {
    int player, source, pan;
  } const cases[] = {
      {10, 7, -1500},  // three cells to the left
      {7, 10, 1500},
      {40, 40, 0},
      {0, 30, 15000},              // beyond the device's range
      {5, -1, (65535 - 5) * 500},  // a negative x is a large unsigned one
      {0, 65536 + 2, 1000},        // only 16 bits of the field count
  };
  // The source is cut to 16 bits, the player's x is subtracted and the result is multiplied by
  // 500: (7 - 10) * 500 = -1500. Nothing clamps it, so 30 cells give 15000.
  for (const Case& c : cases)
    EXPECT_EQ(client::EffectPan(c.player, c.source), c.pan) << c.player << " " << c.source;
}

TEST(IsPlainSoundNameTest, OnlyPlainFileNames) {
  // Two dots inside a longer name are fine, and so are bytes above 0x7F, which names in a
  // double-byte code page need.
  for (const char* ok : {"click.wav", "town.wav", "a..b.wav", "\xA5\x5B.wav", "x"})
    EXPECT_TRUE(client::IsPlainSoundName(ok)) << ok;
  // Besides separators, the drive colon and the dot names, control characters are refused, with
  // 0x7F counted among them.
  for (const char* bad : {"", ".", "..", "../x.wav", "a/b.wav", "a\\b.wav", "/etc/passwd", "\\x.wav",
                          "C:x.wav", "x\x01.wav", "x\x7F", "tab\t.wav"})
    EXPECT_FALSE(client::IsPlainSoundName(bad)) << bad;
}

TEST(ReadWaveLibraryIndexTest, MagicInAnyCaseAndNothingForAnother) {
  const std::vector<LibEntry> entries = {{"click.wav", Wave()}};
  for (const char* magic : {"NVW0", "nvw0", "NvW0"}) {
    const auto bytes = Library(entries, magic);
    client::TMemorySource s(bytes);
    EXPECT_EQ(Names(client::ReadWaveLibraryIndex(s)), std::vector<std::string>{"click.wav"}) << magic;
  }
  for (const char* magic : {"NVW1", "RIFF", "NVZ0"}) {
    const auto bytes = Library(entries, magic);
    client::TMemorySource s(bytes);
    EXPECT_TRUE(client::ReadWaveLibraryIndex(s).empty()) << magic;
  }
}

TEST(ReadWaveLibraryIndexTest, KeepsWhatWasReadBeforeAFault) {
  const auto a = Wave(4), b = Wave(6);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> names;
  };
  auto cutHead = Library({{"a.wav", a}, {"b.wav", b}});
  // The library header takes 8 bytes and each entry head 41, so this leaves 20 of the second
  // head's 41 bytes.
  cutHead.resize(8 + 41 + a.size() + 20);  // the second head is incomplete
  auto cutData = Library({{"a.wav", a}, {"b.wav", b}});
  cutData.resize(cutData.size() - 3);  // the second entry's data ends early: its head was read
  auto negativeCount = Library({{"a.wav", a}});
  // Bytes 4 to 7 hold the count, lowest byte first. Setting the top byte to 0x80 turns 1 into
  // 0x80000001, which is negative as a signed number.
  negativeCount[7] = 0x80;
  // An entry is listed once its head is read, even if its data runs past the end, but reading then
  // stops because the next head can't be reached. A negative size is different: that entry is
  // dropped and so are those after it. A count that is too large does no harm, since the end of
  // the data ends the walk.
  const Case cases[] = {
      {"count larger than the entries", Library({{"a.wav", a}}, "NVW0", 3), {"a.wav"}},
      {"second head cut", cutHead, {"a.wav"}},
      {"second data cut", cutData, {"a.wav", "b.wav"}},
      {"negative size", Library({{"a.wav", a}, {"b.wav", b, -100}, {"c.wav", a}}), {"a.wav"}},
      {"size past the end", Library({{"a.wav", a, 1 << 30}, {"b.wav", b}}), {"a.wav"}},
      {"negative count", negativeCount, {}},
      {"huge count", Library({{"a.wav", a}}, "NVW0", 0x7FFFFFFF), {"a.wav"}},
      {"only the magic", std::vector<std::uint8_t>{'N', 'V', 'W', '0', 1}, {}},
      {"duplicates stay in file order", Library({{"a.wav", a}, {"a.wav", b}}), {"a.wav", "a.wav"}},
      {"a 32-character name", Library({{std::string(32, 'n'), a}}), {std::string(32, 'n')}},
  };
  for (const Case& c : cases) {
    client::TMemorySource s(c.bytes);
    EXPECT_EQ(Names(client::ReadWaveLibraryIndex(s)), c.names) << c.what;
  }
  // Offsets point just past each head.
  const auto lib = Library({{"a.wav", a}, {"b.wav", b}});
  client::TMemorySource s(lib);
  const auto index = client::ReadWaveLibraryIndex(s);
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index[0].Offset, 8u + 41u);
  // The second offset adds the first wave's length and another 41-byte head to the first offset,
  // so data and heads lie back to back.
  EXPECT_EQ(index[1].Offset, 8u + 41u + a.size() + 41u);
}

TEST(TEffectSoundListTest, PlaySetsVolumeThenPanThenPlays) {
  CallDevice device;
  client::TEffectSoundList list(&device, nullptr);
  const auto wave = Wave();
  client::TMemorySource source(wave);
  EXPECT_FALSE(list.PlaySound("hit.wav", 0, 0));
  list.LoadSound("hit.wav", source);
  // The arguments are pan, then volume, while the buffer receives the volume first. Swapping them
  // at a call compiles without complaint, so mind the order.
  EXPECT_TRUE(list.PlaySound("hit.wav", -1500, -2000));
  EXPECT_EQ(device.calls, (std::vector<std::string>{"volume -2000", "pan -1500", "play"}));
  EXPECT_FALSE(list.PlaySound("HIT.WAV", 0, 0));  // keys are exact
}

TEST(TEffectSoundListTest, APanOutOfRangeKeepsThePreviousOne) {
  plat::NullAudioDevice device;
  client::TEffectSoundList list(&device, nullptr);
  const auto wave = Wave();
  client::TMemorySource source(wave);
  list.LoadSound("hit.wav", source);
  ASSERT_TRUE(list.PlaySound("hit.wav", client::EffectPan(10, 7), -2000));
  // Ends the first play, so the second PlaySound starts from a stopped buffer.
  device.FinishAll();
  // (30 - 0) * 500 = 15000 is refused by the buffer, which keeps -1500 from the first play. The
  // volume still changes and the sound still plays.
  ASSERT_TRUE(list.PlaySound("hit.wav", client::EffectPan(0, 30), -1000));
  EXPECT_EQ(device.GetLog().lines,
            (std::vector<std::string>{"play 1 volume -2000 pan -1500", "play 1 volume -1000 pan -1500"}));
  EXPECT_EQ(list.Active().front()->Sound->Pan, 15000);  // stored as asked, refused by the buffer
}

TEST(TEffectSoundListTest, ABadWaveStaysInThePoolSilently) {
  plat::NullAudioDevice device;
  client::TEffectSoundList list(&device, nullptr);
  auto bad = Wave();
  // Offset 16 is the low byte of the format chunk's size, so the header is refused while the rest
  // of the wave stays intact.
  bad[16] = 18;  // an 18-byte format chunk
  client::TMemorySource source(bad);
  list.LoadSound("bad.wav", source);
  ASSERT_EQ(list.Active().size(), 1u);
  EXPECT_EQ(list.Active().front()->Sound->Buffer(), nullptr);
  // True means that the key is in the pool, not that something was heard, so callers can't use the
  // result as proof of sound.
  EXPECT_TRUE(list.PlaySound("bad.wav", 0, 0));  // found, but nothing sounds
  EXPECT_EQ(device.GetLog().effectPlays, 0);
  EXPECT_EQ(device.GetLog().buffersCreated, 0);
}

TEST(TEffectSoundListTest, RecyclesStoppedSoundsOnlyFromAHundredOn) {
  plat::NullAudioDevice device;
  plat::ManualClock clock;
  plat::EventLoop loop(&clock);
  client::TEffectSoundList list(&device, &loop);
  const auto wave = Wave();
  const auto load = [&](const std::string& key) {
    client::TMemorySource s(wave);
    list.LoadSound(key, s);
  };
  // One fewer than the hundred at which recycling begins.
  for (int i = 0; i < 99; ++i) load("s" + std::to_string(i));
  // The clock has to move before the loop runs, or the recycling timer isn't due yet and RunOnce
  // does nothing for it.
  const auto tick = [&] {
    clock.Advance(client::TEffectSoundList::kRecycleMs);
    loop.RunOnce(0);
  };
  tick();
  EXPECT_EQ(list.Active().size(), 99u);  // below the capacity nothing moves, playing or not
  load("s99");
  ASSERT_TRUE(list.PlaySound("s50", 0, 0));  // one still sounds
  tick();
  EXPECT_EQ(list.Active().size(), 1u);
  EXPECT_EQ(list.Active().front()->Key, "s50");
  // Of the 100 loaded sounds, 99 are stopped and move to the free list; s50 stays because it is
  // playing.
  ASSERT_EQ(list.Free().size(), 99u);
  // Walked from the last to the first, so the first loaded is the last free one, reused next.
  const client::TEffectSound* first = list.Free().back()->Sound.get();
  // A recycled sound keeps its old key until it is reused, which is how this one can still be
  // recognised.
  EXPECT_EQ(first->Key, "s0");
  const int buffers = device.GetLog().buffersCreated;
  load("new");
  EXPECT_EQ(list.Free().size(), 98u);
  // The pointers are compared to prove that the object itself is reused, not merely that a sound
  // with the right key exists.
  EXPECT_EQ(list.Active().back()->Sound.get(), first);
  EXPECT_EQ(list.Active().back()->Key, "new");
  EXPECT_EQ(list.Active().back()->Sound->Key, "new");
  // Reuse saves the sound object but not the buffer: a new one is created for the new wave.
  EXPECT_EQ(device.GetLog().buffersCreated, buffers + 1);
  // The object that held s0 now belongs to another key, so the old name is no longer found.
  EXPECT_FALSE(list.PlaySound("s0", 0, 0));
  EXPECT_TRUE(list.PlaySound("new", 0, 0));
}

// Files written through dir_ are found by relative names such as wav\effect.nvw. Each test makes
// its library object locally, so it is gone before the device it points to.
class TNVWaveLibTest : public ::testing::Test {
 protected:
  sound_test::GameFolder dir_;
  plat::NullAudioDevice device_;
};

TEST_F(TNVWaveLibTest, LibraryEffectsAreReadOnceAndTheFirstOfANameWins) {
  dir_.Write("wav/Effect.NVW", Library({{"click.wav", Wave(4)},
                                        {"click.wav", Wave(8, 0, sound_test::Mono16(8000))},
                                        {"hit.wav", Wave(2)}}));
  client::TNVWaveLib lib(&device_, nullptr);
  // The name differs from the file on disk in letter case and in its separator, and still has to
  // open it.
  lib.LoadLibraryFile("wav\\effect.nvw");
  ASSERT_EQ(lib.Index().size(), 3u);
  lib.PlayEffect("click.wav", 0, -2000);
  EXPECT_EQ(device_.GetLog().buffersCreated, 1);
  // The two entries named click.wav differ in sample rate, so 22050 rather than 8000 shows that
  // the first was loaded.
  EXPECT_EQ(lib.Sounds()->Active().front()->Sound->Wave.Format.nSamplesPerSec, 22050u);
  // Replayed from memory, even with the library gone.
  dir_.Remove("wav/Effect.NVW");
  device_.FinishAll();
  lib.PlayEffect("click.wav", 500, -2500);
  EXPECT_EQ(device_.GetLog().buffersCreated, 1);
  EXPECT_EQ(device_.GetLog().lines,
            (std::vector<std::string>{"play 1 volume -2000 pan 0", "play 1 volume -2500 pan 500"}));
  // The index still lists this entry, but its samples were not read yet and would have to come
  // from the removed file.
  lib.PlayEffect("hit.wav", 0, 0);    // not loaded yet, and the file is gone: nothing
  lib.PlayEffect("Click.wav", 0, 0);  // names are exact
  lib.PlayEffect("none.wav", 0, 0);
  EXPECT_EQ(device_.GetLog().effectPlays, 2);
}

TEST_F(TNVWaveLibTest, ALooseFileOverridesTheLibraryUntilRecycled) {
  dir_.Write("wav/effect.nvw", Library({{"click.wav", Wave(4)}}));
  dir_.Write("wav/click.wav", Wave(6, 0, sound_test::Mono16(11025)));
  client::TNVWaveLib lib(&device_, nullptr);
  lib.LoadLibraryFile("wav\\effect.nvw");
  lib.PlayEffect("click.wav", 0, -2000);
  ASSERT_EQ(lib.Sounds()->Active().size(), 1u);
  const auto& loaded = *lib.Sounds()->Active().front();
  // A loose file is pooled under its path, not under the bare effect name, so it can't be confused
  // with a library entry. The rate of 11025 confirms which wave was read.
  EXPECT_EQ(loaded.Key, ".\\wav\\click.wav");
  EXPECT_EQ(loaded.Sound->Wave.Format.nSamplesPerSec, 11025u);
  // Removing the file changes nothing while the sound stays in the pool.
  dir_.Remove("wav/click.wav");
  device_.FinishAll();
  lib.PlayEffect("click.wav", 0, -2000);
  EXPECT_EQ(lib.Sounds()->Active().size(), 1u);
  EXPECT_EQ(device_.GetLog().effectPlays, 2);
  EXPECT_EQ(device_.GetLog().buffersCreated, 1);
}

TEST_F(TNVWaveLibTest, ALooseFileCutShortPlaysNothing) {
  auto cut = Wave(6);
  // 30 bytes end inside the 44-byte header, so the loose file can't be read as a wave.
  cut.resize(30);
  dir_.Write("wav/click.wav", cut);
  dir_.Write("wav/effect.nvw", Library({{"click.wav", Wave(4)}}));
  client::TNVWaveLib lib(&device_, nullptr);
  lib.LoadLibraryFile("wav\\effect.nvw");
  lib.PlayEffect("click.wav", 0, 0);
  // The library holds a good click.wav, yet it is not used as a fallback: a loose file that exists
  // hides the entry even when it is damaged.
  EXPECT_EQ(device_.GetLog().effectPlays, 0);
  EXPECT_EQ(device_.GetLog().buffersCreated, 0);
}

TEST_F(TNVWaveLibTest, UnsafeNamesAndNoDeviceDoNothing) {
  dir_.Write("secret.wav", Wave());
  // The entry really exists under the refused name, so silence below can come from the name check
  // and not from a failed lookup.
  dir_.Write("wav/effect.nvw", Library({{"../secret.wav", Wave()}}));
  client::TNVWaveLib lib(&device_, nullptr);
  lib.LoadLibraryFile("wav\\effect.nvw");
  lib.PlayEffect("../secret.wav", 0, 0);  // neither the loose path nor the entry of that name
  lib.PlayEffect("..", 0, 0);
  EXPECT_EQ(device_.GetLog().buffersCreated, 0);
  // A refused name leaves no trace in the pool, unlike a bad wave, which stays there without a
  // buffer.
  EXPECT_TRUE(lib.Sounds()->Active().empty());

  client::TNVWaveLib silent(nullptr, nullptr);
  silent.LoadLibraryFile("wav\\effect.nvw");
  silent.PlayEffect("click.wav", 0, 0);
  // With no device there is no sound list, so code using Sounds() must expect null.
  EXPECT_EQ(silent.Sounds(), nullptr);
  // A missing library leaves an empty index.
  client::TNVWaveLib none(&device_, nullptr);
  none.LoadLibraryFile("wav\\other.nvw");
  EXPECT_TRUE(none.Index().empty());
}

}  // namespace
