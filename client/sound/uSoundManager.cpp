#include "client/sound/uSoundManager.h"

#include <algorithm>

#include "client/text/GameFile.h"

namespace client {
namespace {

std::vector<const TDBaseSound*>& Players() {
  static std::vector<const TDBaseSound*> players;
  return players;
}

// As the Windows rule has it: the extension starts at the last '.' after the last separator.
std::string ChangeFileExt(const std::string& name, const std::string& ext) {
  const auto dot = name.find_last_of(".\\/:");
  if (dot == std::string::npos || name[dot] != '.') return name + ext;
  return name.substr(0, dot) + ext;
}

// The manager's operations reach only players of the module's list.
TDBaseSound* Registered(const TBaseSoundData& r) {
  return IsRegisteredPlayer(r.Player.get()) ? r.Player.get() : nullptr;
}

}  // namespace

bool IsRegisteredPlayer(const TDBaseSound* player) {
  const auto& p = Players();
  return player && std::find(p.begin(), p.end(), player) != p.end();
}

std::size_t RegisteredPlayerCount() { return Players().size(); }

TDBaseSound::TDBaseSound(plat::AudioDevice* device, plat::EventLoop* loop)
    : player_(device ? device->CreateMusicPlayer() : nullptr), timerLoop_(loop) {
  Players().push_back(this);
  if (timerLoop_) timer_ = timerLoop_->AddTimer(kTimerMs, [this] { TimerTick(); });
}

TDBaseSound::~TDBaseSound() {
  if (timerLoop_) timerLoop_->RemoveTimer(timer_);
  if (player_) player_->Stop();
  std::erase(Players(), this);
}

void TDBaseSound::Load(const std::string& file) {
  if (!Usable()) return;
  // A reused player drops its last track even when the new file is missing, so a request
  // never replays the track before it.
  player_->Load(ExistingGameFile(file).value_or(std::string()));
}

void TDBaseSound::Play() {
  if (!Usable()) return;
  player_->SetVolume(volume_);
  // A player with nothing it could load stays idle, so the next track may take it.
  playing_ = player_->Play();
}

void TDBaseSound::Stop() {
  playing_ = false;
  if (player_) player_->Stop();
}

void TDBaseSound::Pause() {
  playing_ = false;
  if (player_) player_->Pause();
}

void TDBaseSound::SetVolume(int volume) {
  volume_ = volume;
  if (player_) player_->SetVolume(volume);
}

void TDBaseSound::TimerTick() {
  if (!playing_ || !player_ || !player_->AtEnd()) return;
  if (loop_)
    Play();
  else
    Stop();
}

std::string MusicFileName(const std::string& name) {
  const std::string mp3 = ChangeFileExt(name, ".mp3");
  return ExistingGameFile(mp3) ? mp3 : name;
}

void TBaseSound::PlayMusic(const std::string& name, bool loop) {
  const std::string file = MusicFileName(name);
  auto it = std::find_if(records_.begin(), records_.end(), [](const TBaseSoundData& r) {
    const TDBaseSound* p = Registered(r);
    return p && !p->Playing();
  });
  if (it != records_.end()) {
    it->FileName = file;
  } else {
    TBaseSoundData r;
    r.FileName = file;
    r.Player = std::make_unique<TDBaseSound>(device_, loop_);
    records_.push_back(std::move(r));
    it = records_.end() - 1;
  }
  TDBaseSound& player = *it->Player;
  player.SetVolume(volume_);
  player.SetLoop(loop);
  player.Load(file);
  // While paused the track waits for the window to come back.
  it->Resume = paused_;
  if (!paused_) player.Play();
}

void TBaseSound::SetMusicVolume(int volume) {
  volume_ = volume;
  for (auto& r : records_)
    if (TDBaseSound* p = Registered(r)) p->SetVolume(volume);
}

void TBaseSound::PauseAllMusic() {
  if (paused_) return;
  paused_ = true;
  for (auto& r : records_) {
    TDBaseSound* p = Registered(r);
    r.Resume = p && p->Playing();
    if (r.Resume) p->Pause();
  }
}

void TBaseSound::ResumeAllMusic() {
  if (!paused_) return;
  paused_ = false;
  for (auto& r : records_)
    if (TDBaseSound* p = Registered(r); p && r.Resume) p->Play();
}

void TBaseSound::StopAllMusic() {
  for (auto& r : records_)
    if (TDBaseSound* p = Registered(r)) p->Stop();
  records_.clear();
}

}  // namespace client
