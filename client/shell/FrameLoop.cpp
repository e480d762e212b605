/*
 * Runs the hooks of one frame in a fixed order and paints the visible windows between them. A quit
 * request ends the frame before any drawing. When canDraw is absent or false, movement and the
 * pending click are skipped too, yet the frame still returns true.
 */
#include "client/shell/FrameLoop.h"

namespace client {
namespace {

void Run(const std::function<void()>& step) {
  if (step) step();
}

}  // namespace

bool TFrameLoop::DrawForms() {
  bool loginDrawn = false;
  const auto& order = registry_.Order();
  // The order starts with the front-most window, so walking it backwards lets nearer windows paint
  // over farther ones.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    TFormShell* form = *it;
    if (!form->Visible()) continue;
    form->Paint(*back_);
    loginDrawn |= form->Name() == kLoginForm;
  }
  return loginDrawn;
}

bool TFrameLoop::RunFrame() {
  Run(Steps.refreshCaption);
  Run(Steps.showPosition);
  if (Steps.quitRequested && Steps.quitRequested()) {
    Run(Steps.closeMainForm);
    return false;
  }
  Run(Steps.updateCharacters);
  if (!Steps.canDraw || !Steps.canDraw()) return true;
  Run(Steps.hoverText);
  Run(Steps.eventLabel);
  Run(Steps.world);
  Run(Steps.chatOverlay);
  Run(Steps.refreshWindows);
  const bool loginDrawn = DrawForms();
  Run(Steps.attribLeft);
  Run(Steps.upkeep);
  if (Steps.present) Steps.present(loginDrawn);
  Run(Steps.movement);
  Run(Steps.pendingClick);
  return true;
}

}  // namespace client
