// Sound output: effect buffers replayed from memory and music players, in the units the
// game uses: volume in hundredths of a decibel (0 full, -10000 silent), pan from -10000
// (left only) to 10000 (right only). Everything is called from the main thread.
// A device must outlive the buffers and players it made.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace plat {

constexpr int kVolumeSilent = -10000;
constexpr int kVolumeFull = 0;
constexpr int kPanLeft = -10000;
constexpr int kPanRight = 10000;

// The fields of a PCM wave's format chunk.
struct PcmFormat {
  int channels = 0;
  int samplesPerSec = 0;
  int bitsPerSample = 0;
  int blockAlign = 0;
};

// Mixer level 0..128 for a volume in hundredths of a dB (gain 10^(v/2000)).
int MixerVolume(int hundredthsDb);
// Left and right levels 0..255 for a pan: the far side is attenuated by |pan| hundredths of a dB.
std::pair<int, int> PanLevels(int pan);

class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;
  // Out of range values are refused (false) and the previous value stays, as the system's
  // sound buffers do. A change reaches a sound that is already playing.
  virtual bool SetVolume(int hundredthsDb) = 0;
  virtual bool SetPan(int pan) = 0;
  virtual int Volume() const = 0;
  virtual int Pan() const = 0;
  // Plays once from the start with the current volume and pan; while the buffer still plays
  // nothing happens (no rewind). False when no voice is free.
  virtual bool Play() = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
};

class MusicPlayer {
 public:
  virtual ~MusicPlayer() = default;
  // Decodes a whole file (WAV, MP3, OGG, whatever the mixer reads), replacing what was
  // loaded before. False when the file is missing or cannot be decoded.
  virtual bool Load(const std::string& path) = 0;
  // Starts from the beginning, or goes on after Pause. False with nothing loaded or no voice free.
  virtual bool Play() = 0;
  virtual void Pause() = 0;
  // Stops and goes back to the beginning.
  virtual void Stop() = 0;
  virtual bool SetVolume(int hundredthsDb) = 0;
  virtual int Volume() const = 0;
  virtual bool IsPlaying() const = 0;  // sounding now (not paused, not ended)
  // Played through to the end since the last Play; the caller loops by calling Play again.
  virtual bool AtEnd() const = 0;
};

class AudioDevice {
 public:
  // The default output through SDL_mixer; nullptr when there is no sound device.
  static std::unique_ptr<AudioDevice> OpenDefault();
  virtual ~AudioDevice() = default;
  // A buffer holding a copy of the samples (8-bit unsigned or 16-bit little-endian PCM, one or
  // two channels, blockAlign = channels * bits / 8; a partial last frame is dropped).
  // nullptr for any other format or for no samples.
  virtual std::unique_ptr<SoundBuffer> CreateBuffer(const PcmFormat& format,
                                                    std::span<const std::uint8_t> samples) = 0;
  virtual std::unique_ptr<MusicPlayer> CreateMusicPlayer() = 0;
};

// A device without sound for tests: it checks formats like the real one, keeps a log of
// what it was asked to do, and nothing ends until FinishAll.
class NullAudioDevice final : public AudioDevice {
 public:
  struct Log {
    int buffersCreated = 0;
    int effectPlays = 0;
    int musicLoads = 0;
    int musicPlays = 0;
    // One line per request: "play <buffer id> volume <v> pan <p>", "load <path>", "music play <path>",
    // "music pause <path>", "music stop <path>".
    std::vector<std::string> lines;
  };
  struct State;

  NullAudioDevice();
  ~NullAudioDevice() override;
  const Log& GetLog() const;
  // Every sound and track that is playing ends now (tracks report AtEnd).
  void FinishAll();

  std::unique_ptr<SoundBuffer> CreateBuffer(const PcmFormat& format,
                                            std::span<const std::uint8_t> samples) override;
  std::unique_ptr<MusicPlayer> CreateMusicPlayer() override;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace plat
