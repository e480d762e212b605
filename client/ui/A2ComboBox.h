// The drop-down list box painted onto a form's surface. Its list opens as a popup above every
// form, below the box (or above it when there is more room); with a view it is drawn smoothly at
// the window's resolution. Its items are drawn in the box's font (the configured face), or, with
// DrawGameTextList, decoded like the box's text and drawn in the game font.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/A2Form.h"

namespace client {

class TA2ComboList;

class TA2ComboBox : public TA2Control {
 public:
  TA2ComboBox();
  ~TA2ComboBox() override;

  unsigned GameTextCodePage = 0;
  bool DrawGameTextList = false;
  int PictureOffsetY = 0;
  bool ReserveArrowSpace = false;
  int DropDownVisualHeight = 0;
  int DropDownVisualLeft = 0;
  int DropDownVisualWidth = 0;
  int DropDownCount = 8;
  int DroppedWidth = 0;
  int ItemHeight = 16;
  std::string FontName = "Arial";  // UTF-8 face of a plain list's items
  // Turns an item into UTF-16 for display; without it GameTextCodePage or the game decoding.
  std::function<std::u16string(const std::string& aItem)> TextConverter;
  // Called with the box when its list opens and with null when it closes.
  std::function<void(TA2ComboBox* aBox)> DropDownHook;

  std::vector<std::string> Items;
  int ItemIndex = -1;
  // The chosen item's text, else the own text.
  std::string Text() const;
  // Chooses the item with exactly this text (none when there is none).
  void SetText(const std::string& aText);
  void SetItemsText(const std::string& aText);  // one item per line
  void SetItemsList(const std::vector<std::string>& aList);
  // The text shown for an item: from the private list when it has that index.
  std::string DisplayItem(int aIndex) const;
  std::u16string DecodeItem(const std::string& aItem) const;
  void SetPicture(std::unique_ptr<TA2Image> aPicture) { picture_ = std::move(aPicture); }

  bool DroppedDown() const { return list_ != nullptr; }
  void SetDroppedDown(bool aOpen);
  // The open list's place on the picture; empty when closed.
  TRect ListBounds() const;
  // The item (index) the open list shows at a surface point; -1 for none.
  int ListItemAt(int x, int y) const;
  // Chooses an item as the user does: ItemIndex, OnChange when it changed.
  void Choose(int aIndex);

  void AdxPaint() override;
  bool CanFocus() const override { return true; }
  void MouseDown(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, int aClicks) override;
  void KeyDown(std::uint16_t& aKey, std::uint8_t aMods) override;
  void MouseWheel(int aDelta, std::uint8_t aMods) override;
  void DoExit() override;

 private:
  friend class TA2ComboList;
  void ListClosed();
  std::string text_;
  std::vector<std::string> private_;
  std::unique_ptr<TA2Image> picture_;
  std::unique_ptr<TA2ComboList> list_;
  std::unique_ptr<TA2ComboList> closing_;  // the last list closed, kept until its handler returned
};

// "..." appended to as much of the text as fits aWidth with it; the text itself when it fits.
std::u16string ShortenToFit(std::u16string_view aText, int aWidth);
std::string ShortenGameTextToFit(std::string_view aText, int aWidth);

}  // namespace client
