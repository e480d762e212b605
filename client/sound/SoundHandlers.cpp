#include "client/sound/SoundHandlers.h"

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

void RegisterSoundHandlers(TMessageRouter& router, TBaseSound& music) {
  router.Register(SM_MUSIC, [&music](std::span<const std::uint8_t> message) {
    if (const auto m = TSmMusic::Parse(message)) PlayServerMusic(music, m->name);
  });
}

}  // namespace client
