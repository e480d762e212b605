// The shell's one drag carrier. A window (or the world input) starts a drag when the pointer
// leaves what it pressed with the left button held; the carrier holds the drag until that
// button comes up and then drops it on what lies under the pointer: the window there when it
// takes drops, else nothing; over no window, the world.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "client/windows/DragItem.h"
#include "platform/Window.h"

namespace client {

class TFormShell;
class TMainForm;

class TShellDrag {
 public:
  // A window's drop at a picture point; true when it took the drag.
  using Drop = std::function<bool(const TDragItem&, plat::Point)>;

  // Sees every mouse event on the main form's picture; the main form outlives the carrier,
  // which undoes its hook when it goes.
  explicit TShellDrag(TMainForm& aMain);
  ~TShellDrag();
  TShellDrag(const TShellDrag&) = delete;
  TShellDrag& operator=(const TShellDrag&) = delete;

  // The window takes drops released over it (not owned; RemoveWindow before it goes).
  void AddWindow(const TFormShell& aForm, Drop aDrop);
  void RemoveWindow(const TFormShell& aForm);
  // A drop released over the world view; true when it took it. Empty: the world takes none.
  std::function<bool(const TDragItem&)> DropOnWorld;
  // Every pointer position on the picture, for those who follow it.
  std::function<void(plat::Point)> OnPointer;

  // A drag begins (a newer one replaces one still held).
  void Start(const TDragItem& aItem) { item_ = aItem; }
  void Cancel() { item_.reset(); }
  const std::optional<TDragItem>& Item() const { return item_; }
  plat::Point Pointer() const { return pointer_; }
  // A mouse event at picture points; a left release ends the drag with its drop. True when
  // a target took the drop.
  bool Mouse(const plat::Event& aEvent);

 private:
  bool DropAt(const TDragItem& aItem, plat::Point aPoint) const;

  TMainForm& main_;
  struct Target {
    const TFormShell* Form;
    Drop Take;
  };
  std::vector<Target> targets_;
  std::optional<TDragItem> item_;
  plat::Point pointer_{};
};

}  // namespace client
