// Push buttons with up/down pictures, the framed speed button and check boxes.
#pragma once
#include <memory>
#include <string>

#include "client/ui/A2Label.h"

namespace client {

class TA2Button : public TA2Label {
 public:
  std::uint16_t FontSelColor = 31;
  bool bsRadio = false;  // only the program sets Down
  TTextLayout Layout = TTextLayout::tlTop;

  bool Down() const { return down_; }
  void SetDown(bool aDown);
  // Owned pictures; the button takes the up picture's size.
  void SetUpImage(std::unique_ptr<TA2Image> aImage);
  void SetDownImage(std::unique_ptr<TA2Image> aImage);
  // Surface images used when the pictures above are not set; not owned.
  void SetUpA2Image(const TA2Image* aImage) { upA2_ = aImage; }
  void SetDownA2Image(const TA2Image* aImage) { downA2_ = aImage; }

  void AdxPaint() override;
  void MouseDown(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, int aClicks) override;
  void MouseMove(std::uint8_t aMods, int x, int y, bool aCaptured) override;
  void MouseUp(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, bool aInside) override;

 private:
  std::unique_ptr<TA2Image> upImage_, downImage_;
  const TA2Image* upA2_ = nullptr;
  const TA2Image* downA2_ = nullptr;
  bool down_ = false;
  bool captured_ = false;
};

// A button with the classic raised frame, sunken while pressed (or while Down in a group).
class TA2SpeedButton : public TA2Control {
 public:
  std::string Caption;
  bool Flat = false;
  bool Transparent = false;
  int GroupIndex = 0;  // non-zero: stays down once clicked, like a radio button
  bool Down = false;

  void AdxPaint() override;
  void MouseDown(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, int aClicks) override;
  void MouseMove(std::uint8_t aMods, int x, int y, bool aCaptured) override;
  void MouseUp(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, bool aInside) override;

 private:
  bool pressed_ = false;
  bool captured_ = false;
};

struct TBorderCfg {
  int OffW = 0;
  int OffH = 0;
  std::uint32_t BorderColor = 8421504;
};

class TA2CheckBox : public TA2Label {
 public:
  bool ShowCaption = true;
  TBorderCfg BorderCfg;
  bool RadioStyle = false;
  int CaptionOffsetX = 0;
  TTextLayout Layout = TTextLayout::tlTop;

  bool Checked() const { return checked_; }
  void SetChecked(bool aChecked);

  void AdxPaint() override;
  void MouseDown(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, int aClicks) override;

  static const TA2Image& BoxImage(bool aChecked);

 private:
  bool checked_ = false;
};

}  // namespace client
