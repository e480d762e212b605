// The list box painted onto a form's surface, with its own scroll bar (skinned by surface
// images, or drawn in the classic look), mouse, wheel and keyboard selection.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "client/ui/A2Form.h"

namespace client {

class TA2ListBox : public TA2Control {
 public:
  TA2ListBox() {
    Width = 144;
    Height = 200;
    TabStop = true;
  }

  std::uint32_t FontColor = MakeRGB555(31, 31, 31);
  std::uint32_t FontSelColor = 255;
  int ItemHeight = 12;
  int ItemMerginX = 3;
  int ItemMerginY = 3;
  bool FontEmphasis = false;
  bool ScrollBarView = true;
  bool WindowsScrollBar = false;
  bool AutoHideScrollBar = false;
  bool TransParent = false;
  bool UseDefSkin = false;
  bool DrawSelBG = false;
  TOnAdxDrawItem OnAdxDrawItem;
  TOnAdxScrollDraw OnAdxScrollDraw;

  int Add(const std::string& aText) { return AddObject(aText, nullptr); }
  int AddObject(const std::string& aText, void* aObject);
  std::string GetItem(int aIndex) const;
  void SetItem(int aIndex, const std::string& aText);
  void* GetObject(int aIndex) const;
  void Delete(int aIndex);
  int Count() const { return static_cast<int>(items_.size()); }
  int IndexOfObject(const void* aObject) const;
  void DeleteSelected();
  void Clear();

  // Surface images of a skinned list box; not owned.
  void SetBackA2Image(const TA2Image* aImage) { back_ = aImage; }
  void SetUpButtonImages(const TA2Image* aNormal, const TA2Image* aPressed);
  void SetDownButtonImages(const TA2Image* aNormal, const TA2Image* aPressed);
  void SetThumbImages(const TA2Image* aNormal, const TA2Image* aPressed);
  void SetTrackImage(const TA2Image* aImage) { track_ = aImage; }

  int ItemIndex = -1;
  int TopIndex() const { return top_; }
  void SetTopIndex(int aIndex);
  int PageSize() const;
  bool ScrollBarVisible() const;
  int ButtonHeight() const;
  int ScrollBarWidth() const;
  int ThumbHeight() const;
  int ThumbTop() const;
  TDrawScrollState ScrollState() const;
  void ScrollUp(int n);
  void ScrollDown(int n);

  void AdxPaint() override;
  bool CanFocus() const override { return true; }
  void MouseDown(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, int aClicks) override;
  void MouseMove(std::uint8_t aMods, int x, int y, bool aCaptured) override;
  void MouseUp(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, bool aInside) override;
  void MouseWheel(int aDelta, std::uint8_t aMods) override;
  void KeyDown(std::uint16_t& aKey, std::uint8_t aMods) override;

 private:
  enum class Press { None, Up, Down, Thumb };
  bool InItemArea(int x, int y) const;
  bool Fits() const { return Count() <= PageSize(); }
  void MoveSelection(int aIndex);
  void PaintScrollBar(TA2Image& aSurface, const plat::Point& aOrigin);

  std::vector<std::pair<std::string, void*>> items_;
  int top_ = 0;
  const TA2Image* back_ = nullptr;
  const TA2Image *upN_ = nullptr, *upP_ = nullptr, *downN_ = nullptr, *downP_ = nullptr;
  const TA2Image *thumbN_ = nullptr, *thumbP_ = nullptr, *track_ = nullptr;
  Press press_ = Press::None;
  int grab_ = 0;
  int dragThumb_ = -1;  // the thumb's top while dragged
};

// The classic raised or sunken 3D frame used by the scroll bars and framed buttons.
void DrawClassicFrame(TA2Image& aImage, const TRect& aRect, bool aSunken);
// A filled triangle pointing up or down, centred in the rectangle.
void DrawArrow(TA2Image& aImage, const TRect& aRect, bool aUp, std::uint16_t aColor);

}  // namespace client
