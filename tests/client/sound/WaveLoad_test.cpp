/*
 * Checks the PCM wave reader against byte images built in memory, and the file source against a
 * small file on disk. ReadHeader runs first and leaves the data size and position in the wave
 * object; ReadSamples then uses the same source to fetch the samples. The refusal tests damage one
 * part of a good wave at a time, so a failure points at that part.
 */
#include "client/sound/WaveLoad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "SoundFixtures.h"

namespace {

using sound_test::Wave;

// Overwrites four existing bytes, lowest byte first, so 18 becomes 12 00 00 00 in hex. The vector
// is not grown: at + 4 must not exceed its size.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(TWPCMWaveTest, ReadsTheOneLayoutAfterAnyStartPosition) {
  std::vector<std::uint8_t> file = {1, 2, 3};  // the wave starts inside a bigger file
  const auto wave = Wave(5, 100, sound_test::Mono16(11025));
  file.insert(file.end(), wave.begin(), wave.end());
  client::TMemorySource source(file);
  ASSERT_TRUE(source.Seek(3));
  client::TWPCMWave w;
  ASSERT_TRUE(w.ReadHeader(source));
  EXPECT_EQ(w.DataSize, 10u);
  // The position counts from the start of the source, not of the wave: 3 leading bytes plus the
  // 44-byte header.
  EXPECT_EQ(w.DataPosition, 3u + 44u);
  EXPECT_EQ(w.Format.wFormatTag, 1);
  EXPECT_EQ(w.Format.nChannels, 1);
  EXPECT_EQ(w.Format.nSamplesPerSec, 11025u);
  EXPECT_EQ(w.Format.nAvgBytesPerSec, 22050u);
  EXPECT_EQ(w.Format.nBlockAlign, 2);
  EXPECT_EQ(w.Format.wBitsPerSample, 16);
  EXPECT_EQ(w.Format.cbSize, 0);
  const auto samples = w.ReadSamples(source);
  ASSERT_TRUE(samples);
  EXPECT_EQ(*samples, std::vector<std::uint8_t>(wave.begin() + 44, wave.end()));
}

TEST(TWPCMWaveTest, AnyOtherLayoutIsRefused) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> change;
  };
  const Case cases[] = {
      {"RIFF tag", [](auto& b) { b[0] = 'X'; }},
      {"WAVE tag", [](auto& b) { b[8] = 'w'; }},
      {"fmt tag", [](auto& b) { b[12] = 'F'; }},
      {"18-byte format chunk",
       [](auto& b) {
         Put32(b, 16, 18);
         // The 16-byte format body ends at offset 36, so two bytes inserted here make the chunk
         // really 18 bytes long.
         b.insert(b.begin() + 36, {0, 0});
       }},
      {"non-PCM format tag", [](auto& b) { b[20] = 3; }},
      {"LIST chunk before data",
       [](auto& b) {
         const std::uint8_t list[] = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
         b.insert(b.begin() + 36, std::begin(list), std::end(list));
       }},
      {"header cut short", [](auto& b) { b.resize(43); }},
  };
  for (const Case& c : cases) {
    auto bytes = Wave();
    c.change(bytes);
    client::TMemorySource source(bytes);
    client::TWPCMWave w;
    EXPECT_FALSE(w.ReadHeader(source)) << c.what;
  }
}

TEST(TWPCMWaveTest, SamplesCutShortOrOversizedAreNotRead) {
  auto bytes = Wave(8);
  bytes.resize(bytes.size() - 1);  // one byte of the data missing
  client::TMemorySource cut(bytes);
  client::TWPCMWave w;
  ASSERT_TRUE(w.ReadHeader(cut));
  EXPECT_FALSE(w.ReadSamples(cut));

  // A size near 4 GiB must not be believed (nor allocated).
  auto huge = Wave(8);
  // Offset 40 holds the data size, the last field of the 44-byte header.
  Put32(huge, 40, 0xFFFFFFF0u);
  client::TMemorySource big(huge);
  ASSERT_TRUE(w.ReadHeader(big));
  EXPECT_FALSE(w.ReadSamples(big));
}

TEST(TFileSourceTest, ReadsSeeksAndEnds) {
  sound_test::GameFolder dir;
  dir.Write("a.bin", {1, 2, 3, 4, 5});
  EXPECT_EQ(client::TFileSource::Open("missing.bin"), nullptr);
  auto f = client::TFileSource::Open("a.bin");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Size(), 5u);
  std::uint8_t buf[8] = {};
  ASSERT_TRUE(f->Seek(3));
  EXPECT_EQ(f->Read(buf, sizeof buf), 2u);
  EXPECT_EQ(buf[0], 4);
  EXPECT_EQ(f->Position(), 5u);
  // Position 5, the end, is reachable, but 6 is refused and leaves the position where it was.
  EXPECT_FALSE(f->Seek(6));
  EXPECT_EQ(f->Position(), 5u);
}

}  // namespace
