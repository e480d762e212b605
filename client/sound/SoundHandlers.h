// The server's sound messages, entered in the main dispatcher's table by the sound that plays
// them.
#pragma once
#include <string>

#include "client/net/uMessageRouter.h"
#include "client/sound/uSoundManager.h"

namespace client {

// The server's music: an empty name stops all music, any other plays "wav\<name>" repeating.
// A name that is not a plain file name plays nothing.
void PlayServerMusic(TBaseSound& music, const std::string& name);

// SM_MUSIC through PlayServerMusic. The music players are not owned and outlive the router's use.
void RegisterSoundHandlers(TMessageRouter& router, TBaseSound& music);

}  // namespace client
