/*
 * Shows a modal SDL message box and reports which button closed it. The buttons are translated
 * into SDL's own records, the call blocks until the user answers, and the result goes into
 * MessageBoxAnswer; ShowSystemMessage is the one-button form.
 */
#include "platform/SystemMessageBox.h"

#include <SDL2/SDL.h>

namespace plat {
namespace {

Uint32 IconFlag(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::Warning:
      return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::Error:
      return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::Information:
      break;
  }
  return SDL_MESSAGEBOX_INFORMATION;
}

}  // namespace

MessageBoxAnswer ShowSystemMessageBox(const std::string& title, const std::string& text, MessageBoxIcon icon,
                                      const std::vector<MessageBoxButton>& buttons) {
  std::vector<SDL_MessageBoxButtonData> data;
  data.reserve(buttons.size());
  // By reference on purpose: the records keep the label's c_str(), and pointers into a copy would
  // dangle before the box is shown.
  for (const MessageBoxButton& b : buttons) {
    Uint32 flags = 0;
    if (b.isDefault) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (b.isEscape) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    data.push_back(SDL_MessageBoxButtonData{flags, b.id, b.label.c_str()});
  }
  // The first null means no parent window, the last one the default colours.
  const SDL_MessageBoxData box{
      IconFlag(icon), nullptr, title.c_str(), text.c_str(), static_cast<int>(data.size()),
      data.data(),    nullptr};
  MessageBoxAnswer answer;
  // Stays -1 when SDL names no button.
  int pressed = -1;
  // On failure the untouched answer says shown = false and button = -1.
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return answer;
  answer.shown = true;
  answer.button = pressed;
  return answer;
}

bool ShowSystemMessage(const std::string& title, const std::string& text, MessageBoxIcon icon) {
  // The single button answers both Return and Escape.
  return ShowSystemMessageBox(title, text, icon, {{1, "OK", true, true}}).shown;
}

}  // namespace plat
