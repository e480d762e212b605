// A game window composed on its own TA2Form, its controls reached through a TA2Input. Showing,
// drawing, input and the text caret are forwarded here once, so a window states only its
// controls and handlers.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "client/base/ClientForms.h"
#include "client/image/A2Img.h"
#include "client/ui/A2Form.h"
#include "client/ui/A2Input.h"
#include "platform/Window.h"

namespace client {

class TGameForm : public TFormShell {
 public:
  // clock gives monotonic milliseconds (caret, hints, double clicks). The window sets its
  // form's place and files, then calls form_.Loaded() and adds its controls.
  TGameForm(std::string name, std::function<std::uint32_t()> clock);
  ~TGameForm() override;

  // TFormShell
  void SetVisible(bool visible) override;
  // The form's place on the back screen.
  plat::Rect Bounds() const override { return {form_.Left, form_.Top, form_.Width, form_.Height}; }
  // The controls' frame work, the form, then its popups and hint above it.
  void Paint(TA2Image& backScreen) override;
  bool Input(const plat::Event& e) override { return input_.HandleEvent(e); }
  // Only while the focused control takes text (an edit).
  bool WantsTextInput() const override;
  TRect CaretRect() const override;
  TA2Control* FocusedControl() override { return input_.FocusedControl(); }
  plat::Cursor CursorAt(plat::Point surfacePoint) const override {
    return input_.CursorAt(surfacePoint.x, surfacePoint.y);
  }

  TA2Form& Form() { return form_; }

 protected:
  // After the form was shown or hidden (only on a change).
  virtual void Shown() {}
  virtual void Hidden() {}

  TA2Form form_;
  TA2Input input_;
};

}  // namespace client
