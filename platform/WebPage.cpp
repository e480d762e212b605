/*
 * Hands a URL to SDL for opening once it has passed as an http or https address.
 */
#include "platform/WebPage.h"

#include <SDL.h>

#include <cctype>

namespace plat {

bool IsWebAddress(const std::string& url) {
  // The prefix must be lower case; the URL may be in either.
  auto starts = [&](const std::string& p) {
    if (url.size() < p.size()) return false;
    for (std::size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  // Blanks and control characters are refused; bytes above 0x7F pass.
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  return true;
}

bool OpenWebPage(const std::string& url) { return IsWebAddress(url) && SDL_OpenURL(url.c_str()) == 0; }

}  // namespace plat
