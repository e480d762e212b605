/*
 * Routes mouse events to the capturing window or the one under the pointer, and keys to the focus
 * window or a fallback. Both searches take the first match in the registry's order. The form
 * pointers are not owned, so a form must go through Forget before it is destroyed.
 */
#include "client/shell/FormInput.h"

namespace client {

TFormShell* TFormInput::FormAt(plat::Point p) const {
  for (TFormShell* f : registry_.Order())
    if (f->Visible() && f->Enabled() && f->Bounds().Contains(p)) return f;
  return nullptr;
}

TFormShell* TFormInput::KeyTarget() const {
  if (focus_ && focus_->Visible()) return focus_;
  for (TFormShell* f : registry_.Order())
    if (f->Visible() && f->Enabled()) return f;
  return nullptr;
}

void TFormInput::SetFocus(TFormShell* form) {
  if (form == focus_) return;
  TFormShell* old = focus_;
  // Stored before the callbacks, so code run by FocusChanged already sees the new focus.
  focus_ = form;
  if (old) old->FocusChanged(false);
  if (form) form->FocusChanged(true);
}

void TFormInput::Forget(TFormShell* form) {
  if (focus_ == form) focus_ = nullptr;
  if (capture_ == form) {
    capture_ = nullptr;
    buttonsDown_ = 0;
  }
}

TFormShell* TFormInput::Mouse(const plat::Event& e) {
  using plat::EventType;
  TFormShell* target = capture_ ? capture_ : FormAt({e.x, e.y});
  switch (e.type) {
    case EventType::MouseDown:
      if (!capture_) capture_ = target;
      ++buttonsDown_;
      if (target) SetFocus(target);
      break;
    case EventType::MouseUp:
      // Two buttons pressed give 2; the first release leaves 1, and the capture holds until 0. The
      // test for > 0 absorbs releases that arrive after Forget zeroed the count.
      if (buttonsDown_ > 0 && --buttonsDown_ == 0) capture_ = nullptr;
      break;
    case EventType::MouseWheel:
      target = FormAt({e.x, e.y});
      break;
    default:
      break;
  }
  if (target) target->Input(e);
  return target;
}

void TFormInput::Keyboard(const plat::Event& e) {
  if (TFormShell* target = KeyTarget()) target->Input(e);
}

}  // namespace client
