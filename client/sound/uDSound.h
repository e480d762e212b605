// Effect sounds: short PCM waves from the wave library "wav\effect.nvw" or loose files under
// "wav", each read from disk once into a sound buffer of the device and replayed from memory
// with a volume and a left-right pan.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/sound/WaveLoad.h"
#include "platform/Audio.h"
#include "platform/EventLoop.h"

namespace client {

// A sound or music name that may become part of a path: not empty, no folder separator, no
// drive, not "." or "..", no control characters. Names from the server pass this first.
bool IsPlainSoundName(std::string_view name);

// The pan of an effect at map cell x sourceX heard by a player at cell x playerX; the source x
// arrives as a signed 16-bit field and counts as unsigned. Far sounds fall outside the
// device's range, and a buffer keeps its previous pan then.
int EffectPan(int playerX, int sourceX);

class TEffectSound {
 public:
  explicit TEffectSound(plat::AudioDevice* device) : device_(device) {}

  // Drops the old buffer, then reads a wave at the source's position into a new one. On any
  // failure the sound stays without a buffer and plays nothing.
  bool Load(TByteSource& source);
  plat::SoundBuffer* Buffer() const { return buffer_.get(); }
  bool IsPlaying() const { return buffer_ && buffer_->IsPlaying(); }

  std::string Key;
  int Volume = 0;
  int Pan = 0;
  TWPCMWave Wave;

 private:
  plat::AudioDevice* device_;
  std::unique_ptr<plat::SoundBuffer> buffer_;
};

struct TEffectSoundData {
  std::string Key;
  std::unique_ptr<TEffectSound> Sound;
};

// The pool of loaded sounds. It only grows until it holds kCapacity sounds; from then on the
// 500 ms recycling moves the ones that stopped to the free list, whose buffers are reused.
class TEffectSoundList {
 public:
  static constexpr std::size_t kCapacity = 100;
  static constexpr std::uint32_t kRecycleMs = 500;

  // Neither is owned; without a loop nothing is recycled.
  TEffectSoundList(plat::AudioDevice* device, plat::EventLoop* loop);
  ~TEffectSoundList();
  TEffectSoundList(const TEffectSoundList&) = delete;
  TEffectSoundList& operator=(const TEffectSoundList&) = delete;

  // True when a loaded sound of that key was found (and started when it has a buffer).
  bool PlaySound(const std::string& key, int pan, int volume);
  void LoadSound(const std::string& key, TByteSource& source);
  void RecycleSounds();

  const std::vector<std::unique_ptr<TEffectSoundData>>& Active() const { return active_; }
  const std::vector<std::unique_ptr<TEffectSoundData>>& Free() const { return free_; }

 private:
  plat::AudioDevice* device_;
  plat::EventLoop* loop_;
  plat::EventLoop::TimerId timer_ = 0;
  std::vector<std::unique_ptr<TEffectSoundData>> active_;
  std::vector<std::unique_ptr<TEffectSoundData>> free_;
};

struct TWaveIndexEntry {
  std::string Name;          // game code page; only compared, never used as a path
  std::uint64_t Offset = 0;  // of the entry's wave data in the library file
};

// The index of a wave library ("NVW0", any letter case): entries in file order. Reading stops
// at the first thing that cannot be read and keeps the entries read before it.
std::vector<TWaveIndexEntry> ReadWaveLibraryIndex(TByteSource& source);

class TNVWaveLib {
 public:
  static constexpr std::size_t kEntryHeadSize = 41;
  static constexpr std::size_t kNameField = 33;

  // Neither is owned. Without a device every effect operation does nothing.
  TNVWaveLib(plat::AudioDevice* device, plat::EventLoop* loop);

  // Indexes the library at a game path; a missing or broken file leaves what could be read.
  void LoadLibraryFile(const std::string& path);
  // A loose ".\wav\<name>" overrides the library entry of that name; each is read from disk
  // only while it is not in the pool.
  void PlayEffect(const std::string& name, int pan, int volume);

  const std::vector<TWaveIndexEntry>& Index() const { return index_; }
  // Null without a device.
  TEffectSoundList* Sounds() const { return sounds_.get(); }

 private:
  std::unique_ptr<TEffectSoundList> sounds_;
  std::string libraryPath_;
  std::vector<TWaveIndexEntry> index_;
};

}  // namespace client
