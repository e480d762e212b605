// The system's own message box, for the few places where a program has no window of its own
// to draw one in. Shown modal without an owner; the answer names the button pressed.
#pragma once
#include <string>
#include <vector>

namespace plat {

enum class MessageBoxIcon { Information, Warning, Error };

struct MessageBoxButton {
  int id = 0;
  std::string label;       // UTF-8
  bool isDefault = false;  // taken by Return
  bool isEscape = false;   // taken by Escape (and by closing the box)
};

struct MessageBoxAnswer {
  bool shown = false;  // false: no display could show the box
  int button = -1;     // the id pressed; -1 when closed without a button that answers it
};

// Title and text are UTF-8; lines of the text are separated by "\n" or "\r\n".
MessageBoxAnswer ShowSystemMessageBox(const std::string& title, const std::string& text, MessageBoxIcon icon,
                                      const std::vector<MessageBoxButton>& buttons);

// One OK button; false when no display could show it.
bool ShowSystemMessage(const std::string& title, const std::string& text, MessageBoxIcon icon);

}  // namespace plat
