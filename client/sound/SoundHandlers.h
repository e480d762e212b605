// The server's sound messages, entered in the main dispatcher's table by the sound that plays
// them.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "client/net/uMessageRouter.h"
#include "client/sound/uSoundManager.h"

namespace client {

// The server's music: an empty name stops all music, any other plays "wav\<name>" repeating.
// A name that is not a plain file name plays nothing.
void PlayServerMusic(TBaseSound& music, const std::string& name);

struct TSoundHandlerHooks {
  // The bare file name when `name` is one with the extension, else nothing; the shell gives
  // the data files' one checker. Empty: every named track is refused.
  std::function<std::optional<std::string>(std::string_view name, std::string_view extension)> SafeName;
  std::function<void(int level, std::string_view line)> Log;  // empty: nothing logged
};

// SM_MUSIC through PlayServerMusic, for a ".wav" or ".mp3" name the check accepts. A message
// its layout refuses and a refused name are ignored and logged at level 1. The music players
// are not owned and outlive the router's use.
void RegisterSoundHandlers(TMessageRouter& router, TBaseSound& music, TSoundHandlerHooks hooks);

}  // namespace client
