// Wave libraries (".nvw"): packing wave files and listing what a library holds.
#include <cctype>
#include <filesystem>
#include <ostream>

#include "client/sound/WaveLoad.h"
#include "client/sound/uDSound.h"
#include "tools/assets/DemoWorldSound.h"
#include "tools/assets/Registry.h"

namespace tools::assets {
namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] = "usage: nvw pack OUT.nvw FILE.wav... | nvw list FILE.nvw";

// The client plays only waves it can read; anything else is refused when packing.
void CheckWave(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Reading goes through the client's own wave reader, header first and then samples; a failed
  // header stops the check before the samples are tried.
  client::TMemorySource source(bytes);
  client::TWPCMWave wave;
  if (!wave.ReadHeader(source) || !wave.ReadSamples(source))
    throw ToolError(path + ": not a PCM wave with a 16-byte format chunk followed by its data");
}

// Here args still starts with "pack" and the output name, so the waves begin at index 2; RunNvw
// has made sure there is at least one. Each wave is read and checked before the library is
// written, so a refused wave leaves the output file untouched.
int Pack(std::span<const std::string> args, std::ostream& out) {
  std::vector<TWaveEntry> entries;
  for (const auto& file : args.subspan(2)) {
    // The entry keeps the file name without its folder: "snd/step.wav" is stored as "step.wav".
    TWaveEntry e{fs::path(file).filename().string(), ReadFileBytes(file)};
    CheckWave(file, e.wave);
    entries.push_back(std::move(e));
  }
  WriteFileBytes(args[1], EncodeWaveLibrary(entries));
  out << args[1] << ": " << entries.size() << " waves\n";
  return 0;
}

void PrintNvw(std::span<const std::uint8_t> bytes, std::ostream& out) {
  client::TMemorySource source(bytes);
  const auto index = client::ReadWaveLibraryIndex(source);
  out << index.size() << " entries\n";
  for (const auto& e : index) {
    out << e.Name << " at " << e.Offset;
    client::TWPCMWave wave;
    // Each entry is found by its own offset, so one that cannot be read is marked as such and the
    // listing goes on with the next.
    if (source.Seek(e.Offset) && wave.ReadHeader(source) && wave.ReadSamples(source)) {
      const auto& f = wave.Format;
      out << ": " << f.nChannels << " ch, " << f.nSamplesPerSec << " Hz, " << f.wBitsPerSample << " bit, "
          << wave.DataSize << " bytes";
    } else {
      out << ": not a playable wave";
    }
    out << "\n";
  }
}

int RunNvw(std::span<const std::string> args, std::ostream& out) {
  if (args.size() >= 3 && args[0] == "pack") return Pack(args, out);
  if (args.size() == 2 && args[0] == "list") {
    // The bytes are a temporary that lives until the call has finished, long enough for the span
    // PrintNvw works on.
    PrintNvw(ReadFileBytes(args[1]), out);
    return 0;
  }
  throw ToolError(kUsage);
}

bool SniffNvw(std::span<const std::uint8_t> bytes, std::string_view) {
  if (bytes.size() < 8) return false;
  // Letters match in either case; toupper leaves the digit as it is.
  for (int i = 0; i < 4; ++i)
    if (std::toupper(bytes[static_cast<std::size_t>(i)]) != "NVW0"[i]) return false;
  return true;
}

const CommandRegistrar kNvw{"nvw", "nvw pack OUT.nvw FILE.wav... | nvw list FILE.nvw   wave library", RunNvw};
const InspectRegistrar kNvwView{"wave library (NVW)", SniffNvw, PrintNvw, 10};

}  // namespace
}  // namespace tools::assets
