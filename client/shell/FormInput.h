// Mouse and keyboard routing among the game windows: the mouse goes to the front-most visible
// window under the pointer (or to the window holding the capture while a button is down), keys
// and text to the window with the focus. Focus and capture are ours, not the system's.
#pragma once
#include "client/base/ClientForms.h"
#include "platform/Window.h"

namespace client {

class TFormInput {
 public:
  explicit TFormInput(const TChildFormRegistry& registry) : registry_(registry) {}

  // Mouse events with surface points.
  // Returns the window that got it; null when the event belongs to the world view.
  TFormShell* Mouse(const plat::Event& e);
  // Key and text events.
  void Keyboard(const plat::Event& e);

  // Front-most visible, enabled window whose bounds hold the point; null over the world.
  TFormShell* FormAt(plat::Point p) const;
  // The focus window when it is still visible, else the front-most visible one.
  TFormShell* KeyTarget() const;
  TFormShell* Focus() const { return focus_; }
  void SetFocus(TFormShell* form);
  TFormShell* Capture() const { return capture_; }
  // A window going away must not stay the target of anything.
  void Forget(TFormShell* form);

 private:
  const TChildFormRegistry& registry_;
  TFormShell* focus_ = nullptr;
  TFormShell* capture_ = nullptr;
  int buttonsDown_ = 0;
};

}  // namespace client
