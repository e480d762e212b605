// Wave libraries and the demo world's sounds, made by code: a short click and a soft tune.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tools::assets {

struct TWaveEntry {
  std::string name;                // at most 32 bytes
  std::vector<std::uint8_t> wave;  // a complete RIFF wave file
};

// An "NVW0" library holding the entries in order. Throws ToolError for a name too long.
std::vector<std::uint8_t> EncodeWaveLibrary(const std::vector<TWaveEntry>& entries);

// 16-bit mono PCM wave files.
std::vector<std::uint8_t> SynthesizeClick();
std::vector<std::uint8_t> SynthesizeLoginTune();

// Writes DIR/wav/effect.nvw (with "click.wav") and DIR/wav/logon.wav.
void WriteDemoSounds(const std::string& dir);

}  // namespace tools::assets
