/*
 * Imitates the audio device in memory: sounds and tracks are flags, and requests are counted and
 * logged in a shared state. Buffers and players register themselves there when built and leave
 * when destroyed. FinishAll walks that list to end what is playing, since no time passes here by
 * itself. Because the state is held by shared pointer, the log and list outlive the device if a
 * buffer or player still uses them.
 */
#include <algorithm>
#include <filesystem>

#include "platform/Audio.h"

namespace plat {

bool ValidPcmFormat(const PcmFormat& f);  // Audio.cpp

namespace {
// Lets FinishAll treat buffers and players alike. The protected destructor prevents deleting an
// object through this interface, as the list does not own its entries.
class Finishable {
 public:
  virtual void Finish() = 0;

 protected:
  ~Finishable() = default;
};
}  // namespace

struct NullAudioDevice::State {
  Log log;
  // Live buffers and players, so that FinishAll can end them.
  std::vector<Finishable*> live;
  // Must run before the object dies, or FinishAll would call through a dangling pointer.
  void Forget(Finishable* f) { live.erase(std::remove(live.begin(), live.end(), f), live.end()); }
};

namespace {

class NullBuffer final : public SoundBuffer, public Finishable {
 public:
  NullBuffer(std::shared_ptr<NullAudioDevice::State> s, int id) : state_(std::move(s)), id_(id) {
    state_->live.push_back(this);
  }
  ~NullBuffer() override { state_->Forget(this); }
  void Finish() override { playing_ = false; }
  bool SetVolume(int v) override {
    if (v < kVolumeSilent || v > kVolumeFull) return false;
    volume_ = v;
    return true;
  }
  bool SetPan(int p) override {
    if (p < kPanLeft || p > kPanRight) return false;
    pan_ = p;
    return true;
  }
  int Volume() const override { return volume_; }
  int Pan() const override { return pan_; }
  bool Play() override {
    // A repeated Play while playing adds neither a count nor a line, matching the rule that
    // nothing is rewound.
    if (playing_) return true;
    playing_ = true;
    ++state_->log.effectPlays;
    // The first buffer with default settings logs "play 1 volume 0 pan 0".
    state_->log.lines.push_back("play " + std::to_string(id_) + " volume " + std::to_string(volume_) +
                                " pan " + std::to_string(pan_));
    return true;
  }
  void Stop() override { playing_ = false; }
  bool IsPlaying() const override { return playing_; }

 private:
  std::shared_ptr<NullAudioDevice::State> state_;
  int id_;
  int volume_ = kVolumeFull;
  int pan_ = 0;
  bool playing_ = false;
};

class NullMusic final : public MusicPlayer, public Finishable {
 public:
  explicit NullMusic(std::shared_ptr<NullAudioDevice::State> s) : state_(std::move(s)) {
    state_->live.push_back(this);
  }
  ~NullMusic() override { state_->Forget(this); }
  void Finish() override {
    // A paused or stopped track is not playing, so it does not become ended.
    if (playing_) ended_ = true;
    playing_ = false;
  }
  bool Load(const std::string& path) override {
    // Replacing a loaded track therefore logs "music stop" with the old path before the "load"
    // line.
    Stop();
    std::error_code ec;
    // Only checks that the path is a regular file; nothing is decoded. With the error code, a
    // missing path gives false instead of an exception.
    loaded_ = std::filesystem::is_regular_file(path, ec);
    path_ = loaded_ ? path : std::string();
    if (loaded_) {
      ++state_->log.musicLoads;
      state_->log.lines.push_back("load " + path);
    }
    return loaded_;
  }
  bool Play() override {
    if (!loaded_) return false;
    // Going on after Pause is logged and counted just like a fresh start.
    if (!playing_) {
      ++state_->log.musicPlays;
      state_->log.lines.push_back("music play " + path_);
    }
    playing_ = true;
    ended_ = false;
    return true;
  }
  void Pause() override {
    if (!playing_) return;
    playing_ = false;
    state_->log.lines.push_back("music pause " + path_);
  }
  void Stop() override {
    // Logged for any loaded track, even one that is not playing.
    if (loaded_) state_->log.lines.push_back("music stop " + path_);
    playing_ = ended_ = false;
  }
  bool SetVolume(int v) override {
    if (v < kVolumeSilent || v > kVolumeFull) return false;
    volume_ = v;
    return true;
  }
  int Volume() const override { return volume_; }
  bool IsPlaying() const override { return playing_; }
  bool AtEnd() const override { return ended_; }

 private:
  std::shared_ptr<NullAudioDevice::State> state_;
  std::string path_;
  bool loaded_ = false;
  bool playing_ = false;
  bool ended_ = false;
  int volume_ = kVolumeFull;
};

}  // namespace

NullAudioDevice::NullAudioDevice() : state_(std::make_shared<State>()) {}
NullAudioDevice::~NullAudioDevice() = default;

const NullAudioDevice::Log& NullAudioDevice::GetLog() const { return state_->log; }

void NullAudioDevice::FinishAll() {
  // Finish only changes flags; it must not add or remove list entries during this loop.
  for (Finishable* f : state_->live) f->Finish();
}

std::unique_ptr<SoundBuffer> NullAudioDevice::CreateBuffer(const PcmFormat& format,
                                                           std::span<const std::uint8_t> samples) {
  // Fewer bytes than one frame count as no samples.
  if (!ValidPcmFormat(format) || samples.size() < static_cast<std::size_t>(format.blockAlign)) return nullptr;
  ++state_->log.buffersCreated;
  // The running count serves as the id, so ids start at 1 and refused requests use none up.
  return std::make_unique<NullBuffer>(state_, state_->log.buffersCreated);
}

std::unique_ptr<MusicPlayer> NullAudioDevice::CreateMusicPlayer() {
  return std::make_unique<NullMusic>(state_);
}

}  // namespace plat
