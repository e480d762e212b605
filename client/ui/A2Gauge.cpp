/*
 * Draws a bar gauge and a picture control onto a form's surface. The gauge's setters only store
 * values and mark the bar dirty; Bar() redraws it when next asked, and painting copies the result.
 * The picture control paints a back image it owns, made either from a picture it keeps or from an
 * image copied in.
 */
#include "client/ui/A2Gauge.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "client/ui/A2Label.h"

namespace client {

namespace {

std::string OutOfRange(long long lo, long long hi) {
  return "Value must be between " + std::to_string(lo) + " and " + std::to_string(hi);
}

}  // namespace

void TA2Gauge::SetBackColor(std::uint32_t aColor) {
  backColor_ = aColor;
  dirty_ = true;
}

void TA2Gauge::SetForeColor(std::uint32_t aColor) {
  foreColor_ = aColor;
  dirty_ = true;
}

// Progress is pulled up with the lower bound, keeping min_ <= progress_ <= max_; std::clamp in
// SetProgress relies on that order. A throw leaves the gauge unchanged.
void TA2Gauge::SetMinValue(int aValue) {
  if (aValue > max_) throw EInvalidOperation(OutOfRange(-INT_MAX, static_cast<long long>(max_) - 1));
  min_ = aValue;
  progress_ = std::max(progress_, min_);
  dirty_ = true;
}

void TA2Gauge::SetMaxValue(int aValue) {
  if (aValue < min_) throw EInvalidOperation(OutOfRange(static_cast<long long>(min_) + 1, INT_MAX));
  max_ = aValue;
  progress_ = std::min(progress_, max_);
  dirty_ = true;
}

void TA2Gauge::SetProgress(int aValue) {
  progress_ = std::clamp(aValue, min_, max_);
  dirty_ = true;
}

// Truncates, and works in 64 bits so a wide range cannot overflow: 101 in 50 to 250 gives 51 * 100
// / 200 = 25.
int TA2Gauge::PercentDone() const {
  if (max_ == min_) return 0;
  return static_cast<int>((static_cast<long long>(progress_) - min_) * 100 /
                          (static_cast<long long>(max_) - min_));
}

void TA2Gauge::Rebuild() {
  const int w = std::max(Width, 1), h = std::max(Height, 1);
  bar_ = TA2Image(w, h);
  bar_.Clear(ColorToRGB555(backColor_));
  if (progress_ > 0 && max_ > min_) {
    const double share = (static_cast<double>(progress_) - min_) * Width / (static_cast<double>(max_) - min_);
    // A small progress still shows one column: 1 in 0 to 300 on a width of 100 rounds to 0 and is
    // raised to 1.
    const int fill = std::max(1, static_cast<int>(std::lround(share)));
    bar_.FillRect({0, 0, std::min(fill, Width), h}, ColorToRGB555(foreColor_));
  }
  dirty_ = false;
}

const TA2Image& TA2Gauge::Bar() {
  // Layout changes the size without a setter, so the bar follows the control's size here.
  if (dirty_ || bar_.Width() != std::max(Width, 1) || bar_.Height() != std::max(Height, 1)) Rebuild();
  return bar_;
}

void TA2Gauge::AdxPaint() {
  if (!CanPaint()) return;
  const plat::Point o = SurfaceOrigin();
  DrawImagePart(*Surface(), Bar(), o.x, o.y, Width, Height, TransParent);
}

void TA2ImageExA::SetPicture(std::unique_ptr<TA2Image> aPicture) {
  picture_ = std::move(aPicture);
  back_.reset();
  if (picture_) {
    back_ = std::make_unique<TA2Image>();
    back_->Assign(*picture_);
  }
}

void TA2ImageExA::SetImageBack(const TA2Image* aImage) {
  if (!aImage) {
    back_.reset();
    return;
  }
  back_ = std::make_unique<TA2Image>(std::max(Width, 1), std::max(Height, 1));
  back_->DrawImage(aImage, 0, 0, false);
}

void TA2ImageExA::AdxPaint() {
  if (!CanPaint()) return;
  // Reached after SetImageBack(nullptr) while a picture is kept. The by-value parameter owns the
  // picture before SetPicture stores it back, so it survives the round trip.
  if (!back_ && picture_) SetPicture(std::move(picture_));
  if (!back_) return;
  const plat::Point o = SurfaceOrigin();
  DrawImagePart(*Surface(), *back_, o.x, o.y, Width > 0 ? Width : back_->Width(),
                Height > 0 ? Height : back_->Height(), Transparent);
}

}  // namespace client
