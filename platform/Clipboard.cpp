/*
 * Backs the clipboard interface with SDL's, copying text between SDL's buffers and std::string.
 */
#include "platform/Clipboard.h"

#include <SDL.h>

namespace plat {

namespace {

class SdlClipboard final : public Clipboard {
 public:
  bool HasText() const override { return SDL_HasClipboardText() == SDL_TRUE; }
  std::string Text() const override {
    // SDL returns an allocated copy, so it goes back through SDL_free once out holds the text.
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
  }
  void SetText(const std::string& utf8) override { SDL_SetClipboardText(utf8.c_str()); }
};

}  // namespace

std::unique_ptr<Clipboard> MakeSystemClipboard() { return std::make_unique<SdlClipboard>(); }

}  // namespace plat
