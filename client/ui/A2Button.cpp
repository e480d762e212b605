/*
 * Paints three kinds of click control and turns mouse events into their pressed, grouped or
 * checked state. In the push button and the speed button a left press sets a capture flag, moves
 * during the capture let the pressed look follow the pointer, and the left release ends it. The
 * check box changes on the press itself and needs no capture. Each handler updates its own state
 * before passing the event to the base class, so whatever runs there sees the new state.
 */
#include "client/ui/A2Button.h"

#include <algorithm>

namespace client {

namespace {

constexpr std::uint16_t kWhite = MakeRGB555(31, 31, 31);
constexpr std::uint16_t kFace = MakeRGB555(24, 24, 24);
constexpr std::uint16_t kShadow = MakeRGB555(16, 16, 16);
constexpr std::uint16_t kDark = MakeRGB555(8, 8, 8);
constexpr std::uint16_t kBlack = MakeRGB555(1, 1, 1);  // 0 would be the transparent key

// The classic two-pixel 3D edge.
void Frame3D(TA2Image& img, int w, int h, bool aSunken) {
  const std::uint16_t outerTL = aSunken ? kShadow : kWhite, outerBR = aSunken ? kWhite : kBlack;
  const std::uint16_t innerTL = aSunken ? kDark : kFace, innerBR = aSunken ? kFace : kShadow;
  // Bottom and right lines are drawn after top and left ones, so they own the shared corners:
  // pixel (0, h - 1) ends up in outerBR.
  DrawHLine(img, 0, 0, outerTL, w);
  DrawVLine(img, 0, 0, outerTL, h);
  DrawHLine(img, 0, h - 1, outerBR, w);
  DrawVLine(img, w - 1, 0, outerBR, h);
  DrawHLine(img, 1, 1, innerTL, w - 2);
  DrawVLine(img, 1, 1, innerTL, h - 2);
  DrawHLine(img, 1, h - 2, innerBR, w - 2);
  DrawVLine(img, w - 2, 1, innerBR, h - 2);
}

TA2Image MakeBox(bool aChecked) {
  TA2Image img(13, 13);
  img.Clear(kWhite);
  Frame3D(img, 13, 13, true);
  if (aChecked) {
    // The tick: a short stroke down to (5, 9), then a long one up to (9, 5), three pixels tall.
    for (int x = 3; x <= 9; ++x) DrawVLine(img, x, x <= 5 ? x + 2 : 12 - x, kBlack, 3);
  }
  return img;
}

// Only tlCenter measures the caption itself and stops at 0 when the text is taller than the
// control. Other layouts use the height of "0" plus one pixel, so the line does not shift with the
// caption's characters: height 21 and a digit height of 12 give 4 + 1 = 5.
int CaptionTop(TTextLayout aLayout, int aHeight, std::string_view aText) {
  if (aLayout == TTextLayout::tlCenter) return std::max((aHeight - ATextHeight(aText)) / 2, 0);
  return (aHeight - ATextHeight("0")) / 2 + 1;
}

}  // namespace

// ---- TA2Button -------------------------------------------------------------------------------

void TA2Button::SetDown(bool aDown) {
  if (down_ == aDown) return;
  down_ = aDown;
  Repaint();
}

// Takes ownership and resizes the control to the picture; passing null drops the picture but keeps
// the last size.
void TA2Button::SetUpImage(std::unique_ptr<TA2Image> aImage) {
  upImage_ = std::move(aImage);
  if (upImage_) {
    Width = upImage_->Width();
    Height = upImage_->Height();
  }
}

// The size is taken from the up picture even here, so a down picture of another size never changes
// the clickable area.
void TA2Button::SetDownImage(std::unique_ptr<TA2Image> aImage) {
  downImage_ = std::move(aImage);
  if (upImage_) {
    Width = upImage_->Width();
    Height = upImage_->Height();
  }
}

void TA2Button::AdxPaint() {
  if (!CanPaint()) return;
  TA2Image& s = *Surface();
  const plat::Point p = SurfaceOrigin();
  // Each state falls back on its own: with only an up picture set, the pressed state is drawn from
  // downA2_.
  const TA2Image* pic = down_ ? downImage_.get() : upImage_.get();
  if (pic)
    DrawControlPicture(s, SurfaceRect(), pic, CompositePaintOnly ? 0 : Color);
  else
    s.DrawImage(down_ ? downA2_ : upA2_, p.x, p.y, Transparent);
  const std::uint16_t colour = MouseInside() ? FontSelColor : FontColor;
  const int x = AlignedTextLeft(Alignment, Width, ATextWidth(Caption()));
  const int y = Layout == TTextLayout::tlCenter ? LineTopOffset(Height) : 0;
  ATextOut(s, p.x + x, p.y + y, colour, Caption());
}

void TA2Button::MouseDown(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, int aClicks) {
  if (aButton == plat::MouseButton::Left) {
    if (!bsRadio) SetDown(true);
    captured_ = true;
  }
  TA2Label::MouseDown(aButton, aMods, x, y, aClicks);
}

void TA2Button::MouseMove(std::uint8_t aMods, int x, int y, bool aCaptured) {
  // Dragging off the button raises it and dragging back lowers it again. The right and bottom
  // limits are exclusive: with Width 50, x = 49 is inside and x = 50 is not.
  if (captured_ && aCaptured && !bsRadio) SetDown(x >= 0 && y >= 0 && x < Width && y < Height);
  TA2Label::MouseMove(aMods, x, y, aCaptured);
}

void TA2Button::MouseUp(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, bool aInside) {
  if (aButton == plat::MouseButton::Left) {
    captured_ = false;
    if (!bsRadio) SetDown(false);
  }
  TA2Label::MouseUp(aButton, aMods, x, y, aInside);
}

// ---- TA2SpeedButton --------------------------------------------------------------------------

void TA2SpeedButton::AdxPaint() {
  if (!CanPaint() || Width <= 0 || Height <= 0) return;
  const bool sunken = pressed_ || Down;
  TA2Image img(Width, Height);
  // 0 is the transparent key, so a Transparent button shows what lies behind it except where the
  // frame and caption are drawn.
  img.Clear(Transparent ? 0 : kFace);
  if (!Flat || sunken || MouseInside()) Frame3D(img, Width, Height, sunken);
  const int off = sunken ? 1 : 0;
  ATextOut(img, AlignedTextLeft(TAlignment::taCenter, Width, ATextWidth(Caption)) + off,
           LineTopOffset(Height) + off, Enabled() ? kBlack : kShadow, Caption);
  const plat::Point p = SurfaceOrigin();
  DrawImagePart(*Surface(), img, p.x, p.y, Width, Height, Transparent);
}

void TA2SpeedButton::MouseDown(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, int aClicks) {
  if (aButton == plat::MouseButton::Left) pressed_ = captured_ = true;
  TA2Control::MouseDown(aButton, aMods, x, y, aClicks);
}

void TA2SpeedButton::MouseMove(std::uint8_t aMods, int x, int y, bool aCaptured) {
  if (captured_ && aCaptured) pressed_ = x >= 0 && y >= 0 && x < Width && y < Height;
  TA2Control::MouseMove(aMods, x, y, aCaptured);
}

void TA2SpeedButton::MouseUp(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, bool aInside) {
  if (aButton == plat::MouseButton::Left) {
    // A group button goes down only if the press began on it and the release is inside. Down is
    // never cleared by clicking the same button again, only by another member of its group on the
    // same form.
    if (captured_ && aInside && GroupIndex != 0) {
      Down = true;
      if (ADXForm)
        for (const auto& c : ADXForm->Controls())
          if (auto* b = dynamic_cast<TA2SpeedButton*>(c.get()); b && b != this && b->GroupIndex == GroupIndex)
            b->Down = false;
    }
    pressed_ = captured_ = false;
  }
  TA2Control::MouseUp(aButton, aMods, x, y, aInside);
}

// ---- TA2CheckBox -----------------------------------------------------------------------------

const TA2Image& TA2CheckBox::BoxImage(bool aChecked) {
  // Both boxes are built on first use and shared by all check boxes, so callers get a reference
  // that stays valid.
  static const TA2Image unchecked = MakeBox(false);
  static const TA2Image checked = MakeBox(true);
  return aChecked ? checked : unchecked;
}

void TA2CheckBox::SetChecked(bool aChecked) {
  if (checked_ == aChecked) return;
  checked_ = aChecked;
  // OnChange runs after checked_ is stored, so a handler that sets the same value again returns at
  // the first test instead of recursing.
  if (OnChange) OnChange(*this);
  Repaint();
}

void TA2CheckBox::AdxPaint() {
  if (!CanPaint() || !Enabled()) return;
  TA2Image& s = *Surface();
  const plat::Point p = SurfaceOrigin();
  const TA2Image& box = BoxImage(checked_);
  const int boxY = Layout == TTextLayout::tlCenter ? (Height - box.Height()) / 2 : 0;
  int boxX = 0;
  if (ShowCaption) {
    const int textY = CaptionTop(Layout, Height, Caption());
    // Right-justified puts the caption first and the box 4 pixels after it: a 40-pixel caption
    // with no offset starts at 3 and the box at 47. Otherwise the box stays at 0 and the caption
    // starts at 13 + 3 = 16.
    if (Alignment == TAlignment::taRightJustify) {
      const int textX = 3 + CaptionOffsetX;
      ATextOut(s, p.x + textX, p.y + textY, FontColor, Caption());
      boxX = textX + ATextWidth(Caption()) + 4;
    } else {
      ATextOut(s, p.x + box.Width() + 3 + CaptionOffsetX, p.y + textY, FontColor, Caption());
    }
  }
  s.DrawImage(&box, p.x + boxX, p.y + boxY, true);
}

void TA2CheckBox::MouseDown(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, int aClicks) {
  if (aButton == plat::MouseButton::Left) {
    if (!RadioStyle) {
      SetChecked(!checked_);
    } else if (!checked_) {
      // All RadioStyle boxes on the form act as one group. The others are cleared first, so their
      // OnChange calls come before this box's own, and clicking a checked one changes nothing.
      if (ADXForm)
        for (const auto& c : ADXForm->Controls())
          if (auto* cb = dynamic_cast<TA2CheckBox*>(c.get()); cb && cb != this && cb->RadioStyle)
            cb->SetChecked(false);
      SetChecked(true);
    }
  }
  TA2Label::MouseDown(aButton, aMods, x, y, aClicks);
}

}  // namespace client
