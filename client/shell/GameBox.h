// The game's own message box as the shell's objects show it: through the notice host they were
// given (the main window's), so nothing process-wide decides where a box goes.
#pragma once
#include <string>
#include <string_view>

#include "client/ui/GameMessageBox.h"

namespace client {

class TGameBox {
 public:
  // The host is not owned; null shows the system's box.
  explicit TGameBox(TNoticeHost* host = nullptr) : host_(host) {}
  // The button chosen. An empty caption becomes "Eonmark"; traditional captions for code page 950.
  int Show(const std::u16string& text, const std::u16string& caption, unsigned flags) const;
  // The same with texts in the game code page.
  int ShowBytes(std::string_view text, std::string_view caption, unsigned flags) const;

 private:
  TNoticeHost* host_;
};

}  // namespace client
