/*
 * Carries one drag at a time from Start to the release of the left button, fed by the main form's
 * surface mouse hook. Mouse keeps the pointer current and, on that release, hands the item to
 * DropAt, which chooses between the world and the form under the point.
 */
#include "client/shell/ShellDrag.h"

#include "client/shell/MainForm.h"

namespace client {

TShellDrag::TShellDrag(TMainForm& aMain) : main_(aMain) {
  main_.OnSurfaceMouse = [this](const plat::Event& e) { Mouse(e); };
}

TShellDrag::~TShellDrag() { main_.OnSurfaceMouse = nullptr; }

void TShellDrag::AddWindow(const TFormShell& aForm, Drop aDrop) {
  // Removing first keeps one entry per form, so adding a form again replaces its drop function.
  RemoveWindow(aForm);
  targets_.push_back({&aForm, std::move(aDrop)});
}

void TShellDrag::RemoveWindow(const TFormShell& aForm) {
  std::erase_if(targets_, [&aForm](const Target& t) { return t.Form == &aForm; });
}

bool TShellDrag::Mouse(const plat::Event& aEvent) {
  using plat::EventType;
  if (aEvent.type == EventType::MouseWheel) return false;
  pointer_ = {aEvent.x, aEvent.y};
  if (OnPointer) OnPointer(pointer_);
  if (aEvent.button != plat::MouseButton::Left) return false;
  // A press while a drag is still held: its release went by outside the picture.
  if (aEvent.type == EventType::MouseDown) item_.reset();
  if (aEvent.type != EventType::MouseUp || !item_) return false;
  // Copied and cleared before the drop runs, so a target that calls Start from its callback keeps
  // the new drag.
  const TDragItem item = *item_;
  item_.reset();
  return DropAt(item, pointer_);
}

bool TShellDrag::DropAt(const TDragItem& aItem, plat::Point aPoint) const {
  const TFormShell* under = main_.Input().FormAt(aPoint);
  if (!under) return DropOnWorld && DropOnWorld(aItem);
  for (const Target& t : targets_)
    if (t.Form == under) return t.Take && t.Take(aItem, aPoint);
  return false;
}

}  // namespace client
