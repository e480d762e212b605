/*
 * Stores the choice in an SDL hint and reads it back, unset meaning off.
 */
#include "platform/ImeUi.h"

#include <SDL.h>

#include <cstring>

namespace plat {

void ShowImeUi(bool on) { SDL_SetHint(SDL_HINT_IME_SHOW_UI, on ? "1" : "0"); }

bool ImeUiShown() {
  const char* v = SDL_GetHint(SDL_HINT_IME_SHOW_UI);
  return v && std::strcmp(v, "1") == 0;
}

}  // namespace plat
