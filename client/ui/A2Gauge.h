// The bar gauge and the picture control painted onto a form's surface.
#pragma once
#include <memory>
#include <stdexcept>

#include "client/ui/A2Form.h"

namespace client {

// A property set outside its range; the text is exact.
class EInvalidOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TA2Gauge : public TA2Control {
 public:
  TA2Gauge() {
    Width = 100;
    Height = 100;
  }
  bool ShowText = true;
  bool TransParent = false;
  TGaugeKind Kind = TGaugeKind::gkHorizontalBar;
  bool BorderStyle = true;

  std::uint32_t BackColor() const { return backColor_; }
  std::uint32_t ForeColor() const { return foreColor_; }
  int MinValue() const { return min_; }
  int MaxValue() const { return max_; }
  int Progress() const { return progress_; }
  void SetBackColor(std::uint32_t aColor);
  void SetForeColor(std::uint32_t aColor);
  // Throw EInvalidOperation for a range turned upside down.
  void SetMinValue(int aValue);
  void SetMaxValue(int aValue);
  void SetProgress(int aValue);  // clamped into the range
  int PercentDone() const;
  const TA2Image& Bar();

  void AdxPaint() override;

 private:
  void Rebuild();
  std::uint32_t backColor_ = 16777215, foreColor_ = 0;
  int min_ = 0, max_ = 100, progress_ = 0;
  TA2Image bar_;
  bool dirty_ = true;
};

class TA2ImageExA : public TA2Control {
 public:
  bool AutoSize = false, Center = false, Proportional = false, Stretch = false, Transparent = false;
  bool IncrementalDisplay = false;

  // Converted into ImageBack at once.
  void SetPicture(std::unique_ptr<TA2Image> aPicture);
  // Copied into a back image of the control's size.
  void SetImageBack(const TA2Image* aImage);
  const TA2Image* ImageBack() const { return back_.get(); }
  void AdxPaint() override;

 private:
  std::unique_ptr<TA2Image> picture_;
  std::unique_ptr<TA2Image> back_;
};

}  // namespace client
