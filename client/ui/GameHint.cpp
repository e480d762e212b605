#include "client/ui/GameHint.h"

#include <algorithm>

#include "client/ui/A2Form.h"
#include "client/ui/GameDisplayText.h"
#include "client/ui/SupersampledText.h"

namespace client {

std::string ShortHint(std::string_view aHint) { return std::string(aHint.substr(0, aHint.find('|'))); }

TGameTextHintWindow::TGameTextHintWindow(plat::FontRenderer* aRenderer)
    : fr_(aRenderer ? *aRenderer : plat::SharedFontRenderer()) {}

plat::FontSpec TGameTextHintWindow::FontFor(std::u16string_view aText) {
  TTextCanvas canvas{Font};
  if (!aText.empty()) SelectFontFor(canvas, aText[0]);
  return canvas.Font;
}

TRect TGameTextHintWindow::CalcHintRect(int aMaxWidth, std::string_view aHint) {
  const std::u16string text = DecodeLenient(aHint);
  TRect r{0, 0, 0, 0};
  if (!text.empty()) {
    const plat::FontSpec font = FontFor(text);
    auto widthOf = [&](std::u16string_view t) { return fr_.MeasureText(font, t).cx; };
    const auto lines = WrapText(text, aMaxWidth, widthOf);
    r.Right = TextBlockWidth(lines, widthOf);
    r.Bottom = static_cast<int>(lines.size()) * fr_.MeasureText(font, u"M").cy;
  }
  r.Right += 6;
  r.Bottom += 2;
  return r;
}

void TGameTextHintWindow::ActivateHint(const TRect& aRect, std::string_view aHint) {
  text_ = DecodeLenient(aHint);
  rect_ = aRect;
  showing_ = true;
}

void TGameTextHintWindow::Paint(TA2Image& aTarget) {
  if (!showing_) return;
  aTarget.FillRect(rect_, RgbTo555(Color));
  const std::uint16_t border = MakeRGB555(12, 12, 12);
  const int w = rect_.Right - rect_.Left, h = rect_.Bottom - rect_.Top;
  DrawHLine(aTarget, rect_.Left, rect_.Top, border, w);
  DrawHLine(aTarget, rect_.Left, rect_.Bottom - 1, border, w);
  DrawVLine(aTarget, rect_.Left, rect_.Top, border, h);
  DrawVLine(aTarget, rect_.Right - 1, rect_.Top, border, h);
  if (text_.empty()) return;
  const plat::FontSpec font = FontFor(text_);
  auto widthOf = [&](std::u16string_view t) { return fr_.MeasureText(font, t).cx; };
  const int lineH = fr_.MeasureText(font, u"M").cy;
  const TRect inner{rect_.Left + 2, rect_.Top + 2, rect_.Right, rect_.Bottom};
  const auto lines = WrapText(text_, std::max(1, w - 6), widthOf);
  for (std::size_t i = 0; i < lines.size(); ++i)
    DrawFontText(aTarget, inner.Left, inner.Top + static_cast<int>(i) * lineH, font, lines[i],
                 RgbTo555(FontColor), inner, fr_);
}

void TGameHintTracker::MouseAt(TA2Control* aControl, plat::Point aPointer, std::uint32_t aNow) {
  pointer_ = aPointer;
  if (aControl == control_) return;
  window_.ReleaseHandle();
  control_ = aControl;
  since_ = aNow;
  waiting_ = aControl != nullptr;
}

void TGameHintTracker::Hide() {
  window_.ReleaseHandle();
  waiting_ = false;
}

void TGameHintTracker::Forget(const TA2Control* aControl) {
  if (control_ != aControl) return;
  Hide();
  control_ = nullptr;
}

void TGameHintTracker::Tick(std::uint32_t aNow, plat::Point aScreen) {
  if (window_.Showing()) {
    if (aNow - since_ >= HintHidePause) window_.ReleaseHandle();
    return;
  }
  if (!waiting_ || aNow - since_ < HintPause) return;
  waiting_ = false;
  // The first control up the chain with a hint, and it must want it shown.
  const TA2Control* c = control_;
  while (c && c->Hint.empty()) c = c->Parent;
  if (!c || !c->ShowHint || !c->Showing() || ShortHint(c->Hint).empty()) return;
  const std::string hint = ShortHint(c->Hint);
  const TRect size = window_.CalcHintRect(aScreen.x - 6, hint);
  const int w = size.Right, h = size.Bottom;
  const int x = std::max(0, std::min(pointer_.x, aScreen.x - w));
  int y = pointer_.y - h - 6 - 4;
  if (y < 0) y = pointer_.y + CursorHeight + 6;
  y = std::max(0, std::min(y, aScreen.y - h - 4));
  window_.ActivateHint({x, y, x + w, y + h}, hint);
  since_ = aNow;
}

void TGameHintTracker::Paint(TA2Image& aTarget) { window_.Paint(aTarget); }

}  // namespace client
