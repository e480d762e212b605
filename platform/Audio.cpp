/*
 * Plays sound through SDL_mixer. The device opens the audio subsystem and converts PCM to the
 * mixer's output format, so an effect buffer hands its samples to a channel as they are. Effects
 * and music search separate channel ranges and pass explicit channel numbers to the mixer. A sound
 * remembers its channel number, but the mixer may give that channel to another sound later, so
 * ownership is checked again by comparing chunk pointers before the channel is touched.
 */
#include "platform/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

// Accepts a block size that matches the other fields: 16-bit stereo needs blockAlign 2 * 16 / 8 =
// 4. The check also keeps blockAlign above zero, which CreateBuffer relies on when it divides by
// it.
bool ValidPcmFormat(const PcmFormat& f) {
  return (f.channels == 1 || f.channels == 2) && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
         f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec >= 100 &&
         f.samplesPerSec <= 384000;
}

int MixerVolume(int hundredthsDb) {
  const int v = std::clamp(hundredthsDb, kVolumeSilent, kVolumeFull);
  return static_cast<int>(std::lround(std::pow(10.0, v / 2000.0) * MIX_MAX_VOLUME));
}

// The near side stays at 255. A pan of 600 attenuates the left by 6 dB and gives {128, 255};
// -10000 gives {255, 0}.
std::pair<int, int> PanLevels(int pan) {
  const int p = std::clamp(pan, kPanLeft, kPanRight);
  const auto level = [](int attenuation) {
    return static_cast<int>(std::lround(std::pow(10.0, -attenuation / 2000.0) * 255));
  };
  return {p > 0 ? level(p) : 255, p < 0 ? level(-p) : 255};
}

namespace {

// Channels below this are kept for music players; effects take the others.
constexpr int kMusicChannels = 8;
// Effects get channels 8 to 63, so at most 56 of them sound at once.
constexpr int kChannels = 64;

void ApplyPan(int channel, int pan) {
  const auto [left, right] = PanLevels(pan);
  Mix_SetPanning(channel, static_cast<Uint8>(left), static_cast<Uint8>(right));
}

// Searches from inclusive to exclusive. A paused channel still counts as playing in SDL_mixer, so
// a paused track keeps its place.
int FreeChannel(int from, int to) {
  for (int ch = from; ch < to; ++ch)
    if (!Mix_Playing(ch)) return ch;
  return -1;
}

// One effect whose chunk points into its own sample vector. The address of chunk_ identifies the
// sound on a channel, so the object must stay where it is while it plays.
class SdlBuffer final : public SoundBuffer {
 public:
  explicit SdlBuffer(std::vector<std::uint8_t> samples) : samples_(std::move(samples)) {
    // Zero marks the sample memory as not owned by the mixer; samples_ frees it.
    chunk_.allocated = 0;
    chunk_.abuf = samples_.data();
    chunk_.alen = static_cast<Uint32>(samples_.size());
    chunk_.volume = MIX_MAX_VOLUME;
  }
  // The channel must be halted before samples_ goes away, as the mixer reads straight from it.
  ~SdlBuffer() override { Stop(); }

  bool SetVolume(int v) override {
    if (v < kVolumeSilent || v > kVolumeFull) return false;
    volume_ = v;
    if (IsPlaying()) Mix_Volume(channel_, MixerVolume(v));
    return true;
  }
  bool SetPan(int p) override {
    if (p < kPanLeft || p > kPanRight) return false;
    pan_ = p;
    if (IsPlaying()) ApplyPan(channel_, p);
    return true;
  }
  int Volume() const override { return volume_; }
  int Pan() const override { return pan_; }

  bool Play() override {
    if (IsPlaying()) return true;
    // Set the channel up while it is silent, so that no sample sounds with the old levels.
    const int ch = FreeChannel(kMusicChannels, kChannels);
    if (ch < 0) return false;
    Mix_Volume(ch, MixerVolume(volume_));
    ApplyPan(ch, pan_);
    if (Mix_PlayChannel(ch, &chunk_, 0) < 0) return false;
    channel_ = ch;
    return true;
  }
  void Stop() override {
    if (IsPlaying()) Mix_HaltChannel(channel_);
    channel_ = -1;
  }
  bool IsPlaying() const override {
    // The mixer keeps a channel's last chunk after it ends, so both tests are needed: one that
    // something plays, the other that it is this buffer.
    return channel_ >= 0 && Mix_Playing(channel_) && Mix_GetChunk(channel_) == &chunk_;
  }

 private:
  std::vector<std::uint8_t> samples_;
  Mix_Chunk chunk_{};
  int channel_ = -1;
  int volume_ = kVolumeFull;
  int pan_ = 0;
};

// One track, decoded whole into a chunk and played on a music channel. channel_ outlives the
// natural end of the track, which is how AtEnd tells an ended track from a stopped one.
class SdlMusic final : public MusicPlayer {
 public:
  ~SdlMusic() override { Unload(); }

  bool Load(const std::string& path) override {
    // The old track is dropped before the new one is read, so a failed load leaves nothing loaded.
    // The volume is kept.
    Unload();
    chunk_ = Mix_LoadWAV(path.c_str());
    return chunk_ != nullptr;
  }
  bool Play() override {
    if (!chunk_) return false;
    // Tested before IsPlaying, which is false for a paused track; otherwise a second copy would
    // start from the beginning on another channel.
    if (Owns() && Mix_Paused(channel_)) {
      Mix_Resume(channel_);
      return true;
    }
    if (IsPlaying()) return true;
    const int ch = FreeChannel(0, kMusicChannels);
    if (ch < 0) return false;
    Mix_Volume(ch, MixerVolume(volume_));
    if (Mix_PlayChannel(ch, chunk_, 0) < 0) return false;
    channel_ = ch;
    return true;
  }
  void Pause() override {
    if (IsPlaying()) Mix_Pause(channel_);
  }
  void Stop() override {
    if (Owns()) {
      Mix_HaltChannel(channel_);
      Mix_Resume(channel_);  // a halted channel must not stay paused for the next user
    }
    channel_ = -1;
  }
  bool SetVolume(int v) override {
    if (v < kVolumeSilent || v > kVolumeFull) return false;
    volume_ = v;
    if (Owns()) Mix_Volume(channel_, MixerVolume(v));
    return true;
  }
  int Volume() const override { return volume_; }
  bool IsPlaying() const override { return Owns() && !Mix_Paused(channel_); }
  // Started and no longer on its channel: it ran out (Stop forgets the channel).
  bool AtEnd() const override { return channel_ >= 0 && !Owns(); }

 private:
  // True while our track is on its channel (playing or paused).
  bool Owns() const {
    return channel_ >= 0 && chunk_ && Mix_Playing(channel_) && Mix_GetChunk(channel_) == chunk_;
  }
  void Unload() {
    // Stop needs chunk_ to recognise its channel, so it runs before the chunk is freed and
    // cleared.
    Stop();
    if (chunk_) Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
  }

  Mix_Chunk* chunk_ = nullptr;
  int channel_ = -1;
  int volume_ = kVolumeFull;
};

class SdlAudioDevice final : public AudioDevice {
 public:
  static std::unique_ptr<SdlAudioDevice> Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    auto dev = std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice);
    // The device may have opened with other settings than requested; CreateBuffer converts to what
    // is read here.
    Mix_QuerySpec(&dev->rate_, &dev->format_, &dev->channels_);
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kMusicChannels);
    return dev;
  }
  ~SdlAudioDevice() override {
    // Teardown runs in the reverse order of Open, with channel -1 meaning all channels.
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  std::unique_ptr<SoundBuffer> CreateBuffer(const PcmFormat& f,
                                            std::span<const std::uint8_t> samples) override {
    if (!ValidPcmFormat(f)) return nullptr;
    // Whole frames only: 10 bytes of 16-bit stereo make 2 frames, so 8 bytes are used.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(f.blockAlign);
    const std::size_t bytes = frames * static_cast<std::size_t>(f.blockAlign);
    if (bytes == 0 || bytes > (1u << 30)) return nullptr;
    SDL_AudioCVT cvt;
    const SDL_AudioFormat from = f.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    if (SDL_BuildAudioCVT(&cvt, from, static_cast<Uint8>(f.channels), f.samplesPerSec, format_,
                          static_cast<Uint8>(channels_), rate_) < 0)
      return nullptr;
    // SDL converts in place, so the buffer needs room for the largest intermediate size, len *
    // len_mult. It is cut to the converted length afterwards.
    std::vector<std::uint8_t> buf(bytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(buf.data(), samples.data(), bytes);
    cvt.len = static_cast<int>(bytes);
    cvt.buf = buf.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    buf.resize(cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : bytes);
    if (buf.empty()) return nullptr;
    return std::make_unique<SdlBuffer>(std::move(buf));
  }
  std::unique_ptr<MusicPlayer> CreateMusicPlayer() override { return std::make_unique<SdlMusic>(); }

 private:
  SdlAudioDevice() = default;
  int rate_ = 44100;
  Uint16 format_ = AUDIO_S16SYS;
  int channels_ = 2;
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::OpenDefault() { return SdlAudioDevice::Open(); }

}  // namespace plat
