// Whether the input method draws its own composition and candidate windows beside the caret
// (the game places them with Window::SetTextInputRect). Set before the window is created.
#pragma once

namespace plat {

void ShowImeUi(bool on);
bool ImeUiShown();

}  // namespace plat
