/*
 * Plays or stops music on the server's request: the registered handler parses the message, has the
 * name checked by the shell's hook and passes the accepted name to PlayServerMusic, which checks
 * it once more before building the path.
 */
#include "client/sound/SoundHandlers.h"

#include <memory>

#include "client/net/uServerMessages.h"
#include "client/sound/uDSound.h"

namespace client {

void PlayServerMusic(TBaseSound& music, const std::string& name) {
  if (name.empty()) {
    music.StopAllMusic();
    return;
  }
  // The name comes from the server and becomes a path.
  if (!IsPlainSoundName(name)) return;
  music.PlayMusic("wav\\" + name, true);
}

void RegisterSoundHandlers(TMessageRouter& router, TBaseSound& music, TSoundHandlerHooks hooks) {
  struct TState {
    TSoundHandlerHooks Hooks;
    int Refused = 0;
    void Refuse(const char* what) {
      ++Refused;
      if (Hooks.Log) Hooks.Log(1, std::string(what) + " ignored (" + std::to_string(Refused) + " so far)");
    }
    std::optional<std::string> Safe(const std::string& name) const {
      if (!Hooks.SafeName) return std::nullopt;
      if (auto wav = Hooks.SafeName(name, ".wav")) return wav;
      return Hooks.SafeName(name, ".mp3");
    }
  };
  // Shared, because the handler outlives this call and copies of it must count refusals together.
  auto s = std::make_shared<TState>(TState{std::move(hooks)});
  router.Register(SM_MUSIC, [&music, s](std::span<const std::uint8_t> message) {
    const auto m = TSmMusic::Parse(message);
    if (!m) return s->Refuse("malformed music message");
    // Handled before the name check, so the server can stop the music even when no SafeName hook
    // is set.
    if (m->name.empty()) return PlayServerMusic(music, m->name);
    const auto name = s->Safe(m->name);
    if (!name) return s->Refuse("music with an unsafe name");
    PlayServerMusic(music, *name);
  });
}

}  // namespace client
