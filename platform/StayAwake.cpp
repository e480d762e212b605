#include "platform/StayAwake.h"

#include <SDL.h>

namespace plat {

StayAwake::StayAwake() {
  // SDL turns the screen saver off when its video starts unless this hint allows it.
  held_ = SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0") == SDL_TRUE;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_DisableScreenSaver();
}

StayAwake::~StayAwake() {
  if (!held_) return;
  SDL_ResetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER);
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_EnableScreenSaver();
}

}  // namespace plat
