// Labels and the controls built like them: plain and picture labels, panels, item-icon
// labels and the picture progress bar.
#pragma once
#include <memory>
#include <string>

#include "client/ui/A2Form.h"

namespace client {

// Draws a control's picture onto the surface: the control's rectangle filled with aFill, the
// picture over it at (0, 0), the whole copied with key 0 transparent.
void DrawControlPicture(TA2Image& aSurface, const TRect& aRect, const TA2Image* aPicture,
                        std::uint16_t aFill);
// Copies the top-left aWidth x aHeight of aImage (pictures are allocated in widths of 4).
void DrawImagePart(TA2Image& aTarget, const TA2Image& aImage, int x, int y, int aWidth, int aHeight,
                   bool aTransparent);
// Where a caption of aTextWidth starts in a box of aWidth.
int AlignedTextLeft(TAlignment aAlignment, int aWidth, int aTextWidth);

class TA2Label : public TA2Control {
 public:
  bool CompositePaintOnly = false;
  std::u16string WideCaption;
  std::uint16_t FontColor = MakeRGB555(31, 31, 31);
  std::uint16_t Color = 0;  // filled behind the picture; 0 leaves the surface showing
  TAlignment Alignment = TAlignment::taLeftJustify;
  bool Transparent = true;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& aCaption);
  void SetWideCaption(const std::u16string& aCaption);
  void SetPicture(std::unique_ptr<TA2Image> aPicture) { picture_ = std::move(aPicture); }
  const TA2Image* Picture() const { return picture_.get(); }

  void AdxPaint() override;

 protected:
  void PaintCaption(TA2Image& aSurface, std::uint16_t aColor);
  void PaintHint();
  std::unique_ptr<TA2Image> picture_;

 private:
  std::string caption_;
};

class TA2Panel : public TA2Control {
 public:
  bool TransParent = false;
  std::uint16_t Color = 0;
  std::string Caption;
  void SetPicture(std::unique_ptr<TA2Image> aPicture) { picture_ = std::move(aPicture); }
  void AdxPaint() override;

 private:
  std::unique_ptr<TA2Image> picture_;
};

// An item icon on a back colour, dyed; the inventory-style cell.
class TA2ILabel : public TA2Control {
 public:
  std::string Caption;
  bool Transparent = false;
  bool GameHint = false;
  TOnAdxDraw OnAdxDraw;
  std::uint16_t DyeColor = 0;
  int DyeBright = 0;

  void SetPicture(std::unique_ptr<TA2Image> aPicture) { picture_ = std::move(aPicture); }
  // Keeps a copy of the icon; null removes it.
  void SetImage(const TA2Image* aImage);
  const TA2Image* Image() const { return icon_.get(); }
  void SetBackColor(std::uint16_t aColor) { backColor_ = aColor; }
  // The composition the label shows: the icon centred on the back colour.
  const TA2Image* Composition();

  void AdxPaint() override;

 private:
  std::unique_ptr<TA2Image> picture_;
  std::unique_ptr<TA2Image> icon_;
  std::unique_ptr<TA2Image> composition_;
  std::uint16_t backColor_ = 0;
};

class TA2ProgressBar : public TA2Label {
 public:
  TA2ProgressBar() {
    Width = 100;
    Height = 20;
  }
  int MinValue = 0;
  int MaxValue = 100;
  int Value = 0;
  void AdxPaint() override;
};

}  // namespace client
