// Wave libraries on arbitrary bytes: the index, then every entry's wave as the effect pool
// would read it, and the same bytes read as a loose wave file.
#include <cstdint>
#include <cstdlib>

#include "client/sound/WaveLoad.h"
#include "client/sound/uDSound.h"
#include "platform/Audio.h"

namespace {

void LoadWave(client::TByteSource& source, std::uint64_t at, plat::NullAudioDevice& device) {
  if (!source.Seek(at)) return;
  client::TWPCMWave wave;
  if (!wave.ReadHeader(source)) return;
  if (wave.DataPosition != at + client::TWPCMWave::kHeaderSize) std::abort();
  const auto samples = wave.ReadSamples(source);
  if (!samples) return;
  if (samples->size() != wave.DataSize || wave.DataPosition + wave.DataSize > source.Size()) std::abort();
  device.CreateBuffer(wave.Format.Pcm(), *samples);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  client::TMemorySource source(bytes);
  const auto index = client::ReadWaveLibraryIndex(source);
  plat::NullAudioDevice device;
  std::uint64_t last = 0;
  for (const auto& e : index) {
    // Entries come in file order, each past its own 41-byte head.
    if (e.Offset < last + client::TNVWaveLib::kEntryHeadSize || e.Offset > size) std::abort();
    if (e.Name.size() > client::TNVWaveLib::kNameField) std::abort();
    last = e.Offset;
    LoadWave(source, e.Offset, device);
  }
  LoadWave(source, 0, device);
  // The pool reads through the same code.
  client::TEffectSoundList pool(&device, nullptr);
  client::TMemorySource again(bytes);
  pool.LoadSound("x", again);
  pool.PlaySound("x", client::EffectPan(0, size & 0xFFFF), -2000);
  return 0;
}
