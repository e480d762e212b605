// The main form as far as it stands without a window: it makes the program's folder the
// current folder, keeps ClientIni.ini open for its lifetime, owns the world's shared objects
// (made once, handed out by reference) and writes the configuration back when destroyed.
// The window and its handlers are added by the subsystems that own them.
#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "client/actors/ActorServices.h"
#include "client/actors/CharList.h"
#include "client/actors/uEffectData.h"
#include "client/base/ClientForms.h"
#include "client/image/NvzCls.h"
#include "client/shell/ClientConfig.h"
#include "client/sound/uDSound.h"
#include "client/sound/uSoundManager.h"
#include "client/text/TextNotice.h"
#include "client/windows/FSound.h"
#include "client/world/World.h"
#include "platform/Audio.h"
#include "platform/EventLoop.h"

namespace client {

// What the main form's music and effects run on. Without a device nothing sounds; without a
// loop no track loops and the effect pool is not recycled.
struct TFrmMSound {
  plat::EventLoop* loop = nullptr;
  std::unique_ptr<plat::AudioDevice> device;
  bool active = true;  // the game window is the foreground one and not minimised
};

class TFrmM : public TFormShell, public TSoundVolumes {
 public:
  static constexpr char kEffectLibrary[] = "wav\\effect.nvw";
  static constexpr char kLoginMusic[] = "wav\\logon.wav";
  static constexpr char kClickSound[] = "click.wav";

  // programFolder becomes the current folder; ClientIni.ini is opened there. Notices about
  // its tables go to the sink (empty: stderr). The world's clock is `tick` (empty: the
  // process's game tick).
  explicit TFrmM(const std::string& programFolder, TFrmMSound sound = {}, const TTextNoticeSink& notices = {},
                 TTickSource tick = {});
  ~TFrmM() override;

  TClientConfig& Config() { return *config_; }
  bool FolderSet() const { return folderSet_; }
  // The animation tables of the program folder.
  const TAnimater& Animater() const { return *animater_; }
  // The back screen, the libraries, the map and the sprite archives.
  TWorld& World() { return *world_; }
  TEffectDataList& EffectData() { return *effectData_; }
  // Everything standing and moving on the map: the world's actors.
  TCharList& CharList() { return *charList_; }

  TBaseSound& Music() { return *music_; }
  TNVWaveLib& WaveLib() { return *waveLib_; }
  // The sound focus rule: music pauses while the window is not the active one or minimised.
  void ApplySoundFocus(bool active);
  bool ApplicationActive() const { return active_; }
  // Buttons of the login, selection and other windows.
  void PlayClick() { PlayEffect(kClickSound, 0); }
  // An effect at the effect volume.
  void PlayEffect(const std::string& name, int pan);
  // The server's music message: an empty name stops all music, any other plays
  // "wav\<name>" repeating. A name that is not a plain file name plays nothing.
  void PlayServerMusic(const std::string& name);
  // The server's sound message, pan from EffectPan: only while the application is active.
  void PlayServerEffect(const std::string& name, int pan);

  // TSoundVolumes
  int BaseVolume() const override { return config_->BaseVolume(); }
  int EffectVolume() const override { return config_->EffectVolume(); }
  void SetBaseVolume(int volume) override { config_->SetBaseVolume(volume); }
  void SetEffectVolume(int volume) override { config_->SetEffectVolume(volume); }
  void WriteBaseVolume(int volume) override { config_->WriteBaseVolume(volume); }
  void WriteEffectVolume(int volume) override { config_->WriteEffectVolume(volume); }

 private:
  bool folderSet_;
  std::unique_ptr<TClientConfig> config_;
  std::unique_ptr<TWorld> world_;
  std::unique_ptr<TAnimater> animater_;
  std::unique_ptr<TEffectDataList> effectData_;
  std::unique_ptr<TActorServices> actorServices_;
  std::unique_ptr<TCharList> charList_;
  // The device outlives the players and buffers it made.
  std::unique_ptr<plat::AudioDevice> audio_;
  std::unique_ptr<TBaseSound> music_;
  std::unique_ptr<TNVWaveLib> waveLib_;
  bool active_ = true;
};

// The main window's caption: "Eonmark", ":", the character's name (empty before the world is
// entered), ":", and the local date and time as "2026/12/22 08:05:09".
std::string MainCaption(std::string_view characterName, std::time_t now);

// Recomputed every frame, the caption goes to the window only when it changed or the window
// is a new one.
class TCaptionWriter {
 public:
  // True when `caption` must be written to the window `windowId`.
  bool NeedsWrite(const std::string& caption, std::uintptr_t windowId);

 private:
  std::string last_;
  std::uintptr_t window_ = 0;
  bool written_ = false;
};

}  // namespace client
