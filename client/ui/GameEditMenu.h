// The edit fields' own context menu, laid out in 640x480 units scaled by the view's scale
// height S and drawn at the window's resolution with crisp text: undo, cut, copy, paste, delete
// and select all, each enabled by the field's state. Its geometry and mouse are window pixels;
// without a view the picture itself is the window (S = 480).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/ui/A2Form.h"
#include "client/ui/FullscreenView.h"

namespace client {

class TA2Edit;

struct TEditMenuItem {
  int Id;
  std::u16string Traditional, Simplified, Shortcut;
  char Letter;
};
extern const std::array<TEditMenuItem, 6> EditMenuItems;

class TScaledEditPopup final : public TA2Popup, public TScaledPopup, public TWindowMouseTarget {
 public:
  // System measures the menu adds unscaled: the check mark column, the edges and the border.
  static constexpr int CheckWidth = 13;
  static constexpr int EdgeWidth = 2;
  static constexpr int BorderWidth = 1;
  static constexpr int SeparatorHeight = 8;  // (menu bar height 19 - 2) / 2
  static constexpr int Border = 2;           // the menu window's frame
  static constexpr int MinClientW = 300, MinClientH = 180;

  // S(n) of this menu.
  int Scaled(int n) const;
  int ItemWidth() const { return Scaled(164) + CheckWidth + 2 * EdgeWidth + BorderWidth; }
  int ItemHeight() const { return Scaled(24); }

  // Opens at a window point (x < 0: from the keyboard, at aKeyboardAt); false when the edit is
  // disabled or the view's client is under 300x180: the menu is not shown then. aView null: the
  // picture is the window.
  bool Open(TA2Edit& aEdit, plat::Point aAt, plat::Point aKeyboardAt, bool aTraditional,
            const TViewTransform& aTransform, plat::Point aWindow, TFullscreenView* aView);
  TA2Edit* Edit() const { return edit_; }
  bool ItemEnabled(int aId) const { return enabled_[aId - 1]; }
  int Selected() const { return selected_; }
  int ScaleHeight() const { return scale_; }
  // Runs the item's action when it is enabled, then closes; false for a disabled item.
  bool Execute(int aId);
  // The item (1..6) at a window point; 0 for none or a separator.
  int ItemAt(int x, int y) const;
  // Window pixels.
  TRect ItemRect(int aId) const;
  TRect WindowBounds() const { return bounds_; }
  // The menu as drawn, 0xAARRGGBB, WindowBounds' size.
  const std::vector<std::uint32_t>& Pixels();

  // TA2Popup: surface pixels (the window bounds mapped back) for the picture's input router.
  TRect Bounds() const override;
  void Paint(TA2Image& aTarget) override;
  void MouseDown(plat::MouseButton aButton, int x, int y) override;
  void MouseMove(int x, int y) override;
  void MouseUp(plat::MouseButton aButton, int x, int y) override;
  void MouseWheel(int) override {}
  bool KeyDown(std::uint16_t aKey, std::uint8_t aMods) override;
  void Dismissed() override;
  const TA2Control* Owner() const override;
  // TScaledPopup
  bool PostScaled(TFullscreenView& aView) override;
  // TWindowMouseTarget: everything while open; a press outside closes the menu.
  bool WindowMouse(const plat::Event& aEvent) override;
  void ViewGone() override { view_ = nullptr; }
  void CancelMouse() override { Close(); }

 private:
  void Close();
  void Render();
  void RenderItem(int aId);
  plat::Point ToWindow(int x, int y) const;
  void SurfaceMouse(plat::EventType aType, plat::MouseButton aButton, int x, int y);

  TA2Edit* edit_ = nullptr;
  TFullscreenView* view_ = nullptr;
  TViewTransform transform_{{640, 480}, 640, 480, false};
  TRect bounds_;
  std::array<bool, 6> enabled_{};
  bool traditional_ = true;
  bool pressed_ = false;
  int selected_ = 0;
  int scale_ = 480;
  std::vector<std::uint32_t> pixels_;
  int pixelsSelected_ = -1;
  std::uint64_t revision_ = 0;
};

}  // namespace client
