// Background music: players that load a whole file, loop it, and pause and resume with the
// game window; the manager gives each new track an idle player or a new one, so a track that
// still plays is never cut off by the next.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/EventLoop.h"

namespace client {

// One music player. Every player is entered in a module-wide list while it exists; the manager
// works only on players found there.
class TDBaseSound {
 public:
  static constexpr std::uint32_t kTimerMs = 100;

  // Neither is owned. Usable only with a device that gives a player; the 100 ms timer (which
  // loops or stops a track at its end) runs only with a loop.
  TDBaseSound(plat::AudioDevice* device, plat::EventLoop* loop);
  ~TDBaseSound();
  TDBaseSound(const TDBaseSound&) = delete;
  TDBaseSound& operator=(const TDBaseSound&) = delete;

  bool Usable() const { return player_ != nullptr; }
  // A game path ("wav\logon.wav"); nothing happens when the file is not there.
  void Load(const std::string& file);
  void Play();
  void Stop();
  void Pause();
  void SetVolume(int volume);
  void SetLoop(bool loop) { loop_ = loop; }

  bool Playing() const { return playing_; }
  int Volume() const { return volume_; }
  bool Loop() const { return loop_; }
  // What the timer does: at the end of the track, play it again or stop.
  void TimerTick();

 private:
  std::unique_ptr<plat::MusicPlayer> player_;
  plat::EventLoop* timerLoop_;
  plat::EventLoop::TimerId timer_ = 0;
  int volume_ = 0;
  bool loop_ = false;
  bool playing_ = false;
};

bool IsRegisteredPlayer(const TDBaseSound* player);
std::size_t RegisteredPlayerCount();

// The name with its extension replaced by ".mp3" when such a file exists, else the name.
std::string MusicFileName(const std::string& name);

struct TBaseSoundData {
  std::string FileName;
  std::unique_ptr<TDBaseSound> Player;
  bool Resume = false;  // was playing when the music was paused
};

class TBaseSound {
 public:
  // Neither is owned; both outlive the manager.
  TBaseSound(plat::AudioDevice* device, plat::EventLoop* loop) : device_(device), loop_(loop) {}
  ~TBaseSound() { StopAllMusic(); }
  TBaseSound(const TBaseSound&) = delete;
  TBaseSound& operator=(const TBaseSound&) = delete;

  void PlayMusic(const std::string& name, bool loop);
  void SetMusicVolume(int volume);
  void PauseAllMusic();
  void ResumeAllMusic();
  void StopAllMusic();

  int MusicVolume() const { return volume_; }
  bool Paused() const { return paused_; }
  const std::vector<TBaseSoundData>& Records() const { return records_; }

 private:
  plat::AudioDevice* device_;
  plat::EventLoop* loop_;
  std::vector<TBaseSoundData> records_;
  int volume_ = 0;
  bool paused_ = false;
};

}  // namespace client
