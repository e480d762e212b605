// The edit fields' own context menu, drawn into the picture with crisp text: undo, cut, copy,
// paste, delete and select all, each enabled by the field's state.
#pragma once
#include <array>
#include <string>

#include "client/ui/A2Form.h"

namespace client {

class TA2Edit;

struct TEditMenuItem {
  int Id;
  std::u16string Traditional, Simplified, Shortcut;
  char Letter;
};
extern const std::array<TEditMenuItem, 6> EditMenuItems;

class TGameEditMenu final : public TA2Popup {
 public:
  static constexpr int ItemHeight = 24;
  static constexpr int SeparatorHeight = 8;
  static constexpr int Border = 2;
  static constexpr int Width = 164 + 13 + 2 * 2 + 1;

  // Opens at a picture point (x < 0: at the edit's caret); false when the edit cannot have one.
  bool Open(TA2Edit& aEdit, plat::Point aAt, bool aTraditional, plat::Point aScreen);
  TA2Edit* Edit() const { return edit_; }
  bool ItemEnabled(int aId) const { return enabled_[aId - 1]; }
  int Selected() const { return selected_; }
  // Runs the item's action when it is enabled, then closes; false for a disabled item.
  bool Execute(int aId);
  // The item (1..6) at a picture point; 0 for none or a separator.
  int ItemAt(int x, int y) const;

  TRect Bounds() const override { return bounds_; }
  void Paint(TA2Image& aTarget) override;
  void MouseDown(plat::MouseButton aButton, int x, int y) override;
  void MouseMove(int x, int y) override;
  void MouseUp(plat::MouseButton aButton, int x, int y) override;
  void MouseWheel(int) override {}
  bool KeyDown(std::uint16_t aKey, std::uint8_t aMods) override;
  void Dismissed() override { edit_ = nullptr; }
  const TA2Control* Owner() const override;

 private:
  TRect ItemRect(int aId) const;
  void Close();
  void PaintItem(TA2Image& aTarget, int aId);
  void Render(TA2Image& aImage);

  TA2Edit* edit_ = nullptr;
  TRect bounds_;
  std::array<bool, 6> enabled_{};
  bool traditional_ = true;
  int selected_ = 0;
  TA2Image cache_;  // the menu as last drawn, for cacheSelected_
  int cacheSelected_ = -1;
};

}  // namespace client
