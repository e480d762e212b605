/*
 * Connects a window's own form and input handler to the shell interface, passing on visibility
 * changes, painting and caret queries.
 */
#include "client/base/GameForm.h"

#include <utility>
#include <vector>

namespace client {

TGameForm::TGameForm(std::string name, std::function<std::uint32_t()> clock)
    : TFormShell(std::move(name)), input_(nullptr, std::move(clock)) {
  input_.Attach(&form_);
  input_.FormsFrontToBack = [this] { return std::vector<TA2Form*>{&form_}; };
}

// Detaches while both members still exist, since they are destroyed after this body.
TGameForm::~TGameForm() { input_.Detach(&form_); }

void TGameForm::SetVisible(bool visible) {
  const bool was = Visible();
  TFormShell::SetVisible(visible);
  // Repeating the current state stops here, so the form and the hooks hear of real changes only.
  if (visible == was) return;
  if (visible) {
    form_.FormShown();
    Shown();
  } else {
    form_.FormHidden();
    Hidden();
  }
}

void TGameForm::Paint(TA2Image& backScreen) {
  input_.Tick();
  form_.DrawToSurface(backScreen);
  input_.DrawPopups(backScreen);
}

bool TGameForm::WantsTextInput() const {
  const TA2Control* focus = input_.Focus();
  return focus && focus->WantsTextInput();
}

TRect TGameForm::CaretRect() const {
  const TA2Control* focus = input_.Focus();
  return focus ? focus->CaretRect() : TRect{};
}

}  // namespace client
