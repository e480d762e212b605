/*
 * Builds the configuration, world, actors and sound in the order they depend on each other, and
 * takes them down in a fixed order. Volumes live in the configuration, which the sound objects are
 * given values from. The focus state set by ApplySoundFocus pauses or resumes music and also gates
 * the server's effects. The caption helpers at the end stand apart from the form.
 */
#include "client/shell/FMain.h"

#include "client/base/Log.h"
#include "client/image/A2Img.h"
#include "client/sound/SoundHandlers.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/ProgramPath.h"

namespace client {

namespace {

TTickSource ProcessTickSource() {
  return [] { return static_cast<std::int32_t>(plat::ProcessTick().Value()); };
}

}  // namespace

// folderSet_ is declared first, so the folder changes before the relative paths "ClientIni.ini"
// and "." are used. The world takes a copy of tick; it is moved only afterwards, in the body.
TFrmM::TFrmM(const std::string& programFolder, TFrmMSound sound, const TTextNoticeSink& notices,
             TTickSource tick)
    : TFormShell("TFrmM"),
      folderSet_(plat::SetCurrentFolder(programFolder)),
      config_(std::make_unique<TClientConfig>(TClientConfig::kFileName)),
      world_(std::make_unique<TWorld>(
          TWorldOptions{".",
                        tick ? tick : ProcessTickSource(),
                        {},
                        [](const std::string& line) { ClientLog().Write(1, line); }})),
      animater_(std::make_unique<TAnimater>(".", notices)),
      effectData_(std::make_unique<TEffectDataList>(".")),
      audio_(std::move(sound.device)) {
  // The own character centres the back screen and the map on itself.
  actorServices_ = std::make_unique<TActorServices>(TActorServices{
      world_->Sprites(), *animater_, *effectData_, tick ? std::move(tick) : ProcessTickSource(),
      MakeRandomInt(static_cast<std::uint32_t>(plat::ProcessTick().Value())), &world_->View(),
      &world_->Sets(), &world_->BackScreen(), &world_->Map()});
  charList_ = std::make_unique<TCharList>(*actorServices_);
  world_->SetActors(*charList_);
  // All game text takes the configured face.
  const std::u16string face = plat::CodePage::DecodeLenient(config_->FontName(), plat::CodePage::kBig5);
  // The configured name is Big5 bytes and the font class gets UTF-8; a failed conversion falls
  // back to Arial.
  A2FontClass().SetFontName(plat::CodePage::Utf16ToUtf8(face).value_or("Arial"));
  music_ = std::make_unique<TBaseSound>(audio_.get(), sound.loop);
  waveLib_ = std::make_unique<TNVWaveLib>(audio_.get(), sound.loop);
  waveLib_->LoadLibraryFile(kEffectLibrary);
  music_->SetMusicVolume(config_->BaseVolume());
  // Calls into music_, so it cannot move above the line that creates it.
  ApplySoundFocus(sound.active);
  music_->PlayMusic(kLoginMusic, true);
}

TFrmM::~TFrmM() {
  // The sound goes first, before the device it plays on.
  music_.reset();
  waveLib_.reset();
  audio_.reset();
  config_->WriteBack();
  // The world's objects in their own order; the configuration file goes last.
  charList_.reset();
  // Built from the world, the animater and the effect data, so it goes before all three.
  actorServices_.reset();
  effectData_.reset();
  animater_.reset();
  world_.reset();
}

void TFrmM::ApplySoundFocus(bool active) {
  active_ = active;
  if (active)
    music_->ResumeAllMusic();
  else
    music_->PauseAllMusic();
}

void TFrmM::PlayEffect(const std::string& name, int pan) {
  waveLib_->PlayEffect(name, pan, config_->EffectVolume());
}

// The qualifier is needed: unqualified, the name would find this one-argument member instead of
// the free function.
void TFrmM::PlayServerMusic(const std::string& name) { client::PlayServerMusic(*music_, name); }

void TFrmM::PlayServerEffect(const std::string& name, int pan) {
  // An effect that arrives while inactive is dropped, not kept for later. PlayEffect has no such
  // test, so clicks do not depend on it.
  if (!active_) return;
  PlayEffect(name, pan);
}

std::string MainCaption(std::string_view characterName, std::time_t now) {
  return "Eonmark:" + std::string(characterName) + ":" + plat::FormatLocalDateTime(now);
}

bool TCaptionWriter::NeedsWrite(const std::string& caption, std::uintptr_t windowId) {
  // written_ makes the first call return true even for an empty caption and window 0, which equal
  // the initial fields. The caption counts as written from here on, so the caller must write it
  // when told to.
  if (written_ && caption == last_ && windowId == window_) return false;
  written_ = true;
  last_ = caption;
  window_ = windowId;
  return true;
}

}  // namespace client
