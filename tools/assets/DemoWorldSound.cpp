/*
 * Computes a click and a login tune from formulas and stores them as 16-bit mono waves. Both
 * synthesizers fill a list of samples within -1 to 1 and hand it to Pcm16Wave, which scales them
 * and wraps them in a wave format. WriteDemoSounds puts the click into a named library and the
 * tune into a file of its own.
 */
#include "tools/assets/DemoWorldSound.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "client/sound/WaveLoad.h"
#include "platform/ByteIo.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNameMax = 32;

std::vector<std::uint8_t> Pcm16Wave(int rate, const std::vector<double>& samples) {
  std::vector<std::uint8_t> bytes;
  plat::ByteWriter w(bytes);
  // The clamp keeps a sample beyond full scale from wrapping round in 16 bits: 1.5 becomes 32767
  // and -1 becomes -32767.
  for (const double s : samples)
    w.I16(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0)));
  plat::PcmFormat f;
  f.channels = 1;
  f.samplesPerSec = rate;
  f.bitsPerSample = 16;
  f.blockAlign = 2;
  return client::BuildPcmWave(f, bytes);
}

}  // namespace

std::vector<std::uint8_t> EncodeWaveLibrary(const std::vector<TWaveEntry>& entries) {
  std::vector<std::uint8_t> out;
  plat::ByteWriter w(out);
  w.Bytes("NVW0", 4);
  w.I32(static_cast<std::int32_t>(entries.size()));
  for (const auto& e : entries) {
    // A bad name throws away the bytes gathered so far, so the caller gets a complete library or
    // none.
    if (e.name.empty() || e.name.size() > kNameMax)
      throw ToolError("wave name '" + e.name + "' must have 1 to 32 bytes");
    w.FixedText(e.name, kNameMax + 1);
    w.I32(static_cast<std::int32_t>(e.wave.size()));
    w.I32(0);
    w.Bytes(e.wave.data(), e.wave.size());
  }
  return out;
}

std::vector<std::uint8_t> SynthesizeClick() {
  // 30 ms: a fast-decaying 1.8 kHz tick over a little deterministic noise.
  constexpr int kRate = 22050;
  const int n = kRate * 30 / 1000;
  std::vector<double> s(static_cast<std::size_t>(n));
  std::uint32_t noise = 0x2468ACE1u;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    noise = noise * 1664525u + 1013904223u;
    // The upper 24 bits map to -1 up to just below 1. The start value is fixed, so each run yields
    // the same samples.
    const double hiss = (static_cast<double>(noise >> 8) / (1 << 24)) * 2.0 - 1.0;
    // At 30 ms this is exp(-5.4), about 0.005, so the sound has all but died out where the samples
    // end.
    const double env = std::exp(-t * 180.0);
    s[static_cast<std::size_t>(i)] = env * (0.55 * std::sin(2 * std::numbers::pi * 1800.0 * t) + 0.15 * hiss);
  }
  return Pcm16Wave(kRate, s);
}

std::vector<std::uint8_t> SynthesizeLoginTune() {
  // A slow pentatonic phrase, each note a sine with a soft octave, fading in and out, so the
  // loop joins without a click.
  constexpr int kRate = 16000;
  constexpr double kNoteSeconds = 0.45;
  const double notes[] = {392.00, 440.00, 523.25, 587.33, 523.25, 440.00, 392.00, 329.63};
  // This makes 7200 samples a note and 57600 for the eight notes, or 3.6 seconds.
  const int perNote = static_cast<int>(kRate * kNoteSeconds);
  std::vector<double> s;
  s.reserve(static_cast<std::size_t>(perNote) * std::size(notes));
  for (const double f : notes) {
    for (int i = 0; i < perNote; ++i) {
      // Time restarts with each note, so both sines begin at zero phase while the attack is still
      // zero.
      const double t = static_cast<double>(i) / kRate;
      const double attack = std::min(1.0, t / 0.04);
      const double release = std::min(1.0, (kNoteSeconds - t) / 0.12);
      const double env = attack * std::max(0.0, release) * std::exp(-t * 1.5);
      // The peak stays below 0.22 * 1.3 = 0.29, so the clamp in Pcm16Wave does not touch the tune.
      s.push_back(0.22 * env *
                  (std::sin(2 * std::numbers::pi * f * t) + 0.3 * std::sin(4 * std::numbers::pi * f * t)));
    }
  }
  return Pcm16Wave(kRate, s);
}

void WriteDemoSounds(const std::string& dir) {
  const fs::path wav = fs::path(dir) / "wav";
  // This overload throws on failure, before either file is written.
  fs::create_directories(wav);
  WriteFileBytes((wav / "effect.nvw").string(), EncodeWaveLibrary({{"click.wav", SynthesizeClick()}}));
  WriteFileBytes((wav / "logon.wav").string(), SynthesizeLoginTune());
}

}  // namespace tools::assets
