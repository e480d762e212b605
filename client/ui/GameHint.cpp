/*
 * Shows hint texts after the pointer has rested on a control, and hides them again after a time.
 * The tracker is told of pointer moves through MouseAt and of time through Tick, which chooses
 * between two windows: a plain one painted into the picture, and a scaled one posted as a layer
 * when there is a view. For both, CalcHintRect must come before ActivateHint, because the size
 * decides the position and the scaled window also builds its image there.
 */
#include "client/ui/GameHint.h"

#include <algorithm>

#include "client/ui/A2Form.h"
#include "client/ui/GameDisplayText.h"
#include "client/ui/ScaledImage.h"
#include "client/ui/SupersampledText.h"
#include "platform/ScaledCursor.h"

namespace client {

// Without a '|' find gives npos and the whole text is kept; "Save|Saves the file" gives "Save".
std::string ShortHint(std::string_view aHint) { return std::string(aHint.substr(0, aHint.find('|'))); }

TGameTextHintWindow::TGameTextHintWindow(plat::FontRenderer* aRenderer)
    : fr_(aRenderer ? *aRenderer : plat::SharedFontRenderer()) {}

// The first UTF-16 unit decides the face for the whole text. The canvas holds a copy, so Font
// itself is not changed.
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
  // Paint wraps again at the rectangle's width less these 6, which must match to get the same
  // lines: a text 100 wide gives 106, and 106 - 6 is 100 again.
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

TRect TScaledGameHint::CalcHintRect(const TViewTransform& aView, int aMaxWidth, std::string_view aHint) {
  const std::u16string text = DecodeLenient(aHint);
  ++revision_;
  // Emptied first, so the early returns below leave no image and the scaled Paint then posts
  // nothing.
  image_ = TA2Image();
  imageSize_ = {};
  if (text.empty()) return TGameTextHintWindow::CalcHintRect(aMaxWidth, aHint);
  laidOutIn_ = aView.SurfaceRect();
  const int clientH = laidOutIn_.h;
  const plat::Point s = aView.ViewToSurfaceSize(aMaxWidth, clientH);
  if (s.x <= 0 || s.y <= 0) return TGameTextHintWindow::CalcHintRect(aMaxWidth, aHint);
  // Lines by character: CR is dropped, LF ends a line, and a character that would carry a
  // line past the limit starts the next one.
  const int limit = s.x * 8 / 9 - 4;
  std::vector<std::u16string> lines(1);
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    // A surrogate pair is measured and moved as one character, never split between lines.
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) n = 2;
    const std::u16string_view ch(text.data() + i, n);
    i += n;
    if (ch == u"\r") continue;
    if (ch == u"\n") {
      lines.emplace_back();
      continue;
    }
    // An empty line takes its character even when that is too wide, so no blank lines pile up in a
    // very narrow view.
    if (!lines.back().empty() && WTextWidth(lines.back() + std::u16string(ch)) > limit) lines.emplace_back();
    lines.back() += ch;
  }
  int widest = 0;
  for (const auto& l : lines) widest = std::max(widest, WTextWidth(l));
  const int lineH = WTextHeight(u"Mg");
  // The 4 is a margin of 2 pixels on each side, where the text starts below.
  imageSize_ = {widest + 4, static_cast<int>(lines.size()) * lineH + 4};
  image_ = TA2Image(imageSize_.x, imageSize_.y);
  image_.Clear(RgbTo555(Color));
  for (std::size_t i = 0; i < lines.size(); ++i)
    WTextOut(image_, 2, 2 + static_cast<int>(i) * lineH, RgbTo555(FontColor), lines[i]);
  // Enlarges by 9/8 on top of the view's scale, the inverse of the 8/9 in the limit. If 1260
  // window pixels are 630 surface pixels, the limit is 556, a full image is 560 wide and 560 * 9 *
  // 1260 / (630 * 8) gives 1260 again.
  return {0, 0, MulDiv(imageSize_.x * 9, aMaxWidth, s.x * 8), MulDiv(imageSize_.y * 9, clientH, s.y * 8) - 4};
}

void TScaledGameHint::ActivateHint(const TRect& aRect, std::string_view aHint) {
  ++revision_;
  TGameTextHintWindow::ActivateHint(aRect, aHint);
}

bool TScaledGameHint::Paint(TFullscreenView& aView) {
  const TRect& r = Rect();
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  if (!Showing() || image_.Empty() || w <= 0 || h <= 0) return false;
  // The rectangle was computed for another size of the surface, so the hint is dropped instead of
  // being shown in the wrong place.
  if (!(aView.Transform().SurfaceRect() == laidOutIn_)) {
    ReleaseHandle();
    return false;
  }
  aView.PostLayer(ViewHintLayer, this, revision_, {r.Left, r.Top, w, h},
                  [&] { return SmoothScale(image_, imageSize_.x, imageSize_.y, w, h); });
  return true;
}

void TGameHintTracker::MouseAt(TA2Control* aControl, plat::Point aPointer, std::uint32_t aNow) {
  pointer_ = aPointer;
  // Moving within one control neither restarts the delay nor brings back a hint that has timed
  // out; only a change of control does.
  if (aControl == control_) return;
  window_.ReleaseHandle();
  scaled_.ReleaseHandle();
  control_ = aControl;
  since_ = aNow;
  waiting_ = aControl != nullptr;
}

// control_ stays set, so the hint does not return while the pointer remains on the same control.
void TGameHintTracker::Hide() {
  window_.ReleaseHandle();
  scaled_.ReleaseHandle();
  waiting_ = false;
}

// Clears the raw pointer, which Tick would otherwise follow up the parent chain.
void TGameHintTracker::Forget(const TA2Control* aControl) {
  if (control_ != aControl) return;
  Hide();
  control_ = nullptr;
}

void TGameHintTracker::Tick(std::uint32_t aNow, plat::Point aScreen, TFullscreenView* aView) {
  if (Showing()) {
    // since_ holds the time of entry while waiting and the time of showing afterwards. The
    // unsigned difference survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 is 32.
    if (aNow - since_ >= HintHidePause) Hide();
    return;
  }
  if (!waiting_ || aNow - since_ < HintPause) return;
  // Cleared before the checks, so a control without a usable hint is looked up once and not on
  // every tick.
  waiting_ = false;
  // The first control up the chain with a hint, and it must want it shown.
  const TA2Control* c = control_;
  while (c && c->Hint.empty()) c = c->Parent;
  // The nearest hint decides alone: if its control does not want it shown, the search does not go
  // on to the parents.
  if (!c || !c->ShowHint || !c->Showing() || ShortHint(c->Hint).empty()) return;
  const std::string hint = ShortHint(c->Hint);
  since_ = aNow;
  if (aView) {
    ShowScaled(hint, *aView);
    return;
  }
  const TRect size = window_.CalcHintRect(aScreen.x - 6, hint);
  const int w = size.Right, h = size.Bottom;
  const int x = std::max(0, std::min(pointer_.x, aScreen.x - w));
  int y = pointer_.y - h - 6 - 4;
  // With the pointer at y = 20 and a hint 18 high, 20 - 18 - 10 is -8, so it goes below the
  // cursor.
  if (y < 0) y = pointer_.y + CursorHeight + 6;
  y = std::max(0, std::min(y, aScreen.y - h - 4));
  window_.ActivateHint({x, y, x + w, y + h}, hint);
}

// Placed in window pixels around the pointer's picture: above it, else below; inside the view.
void TGameHintTracker::ShowScaled(const std::string& aHint, TFullscreenView& aView) {
  const TViewTransform t = aView.Transform();
  const plat::Rect v = t.SurfaceRect();
  // Colours and font must be set before CalcHintRect, which paints the image with them or measures
  // the plain fallback.
  scaled_.Color = window_.Color;
  scaled_.FontColor = window_.FontColor;
  // Points become pixels at 96 per inch before scaling: 9 points are 12 pixels, or 24 in a view at
  // twice the size.
  scaled_.Font = FontOfPixels(window_.Font.Face, t.ScaledValue(MulDiv(window_.Font.PointSize, 96, 72)));
  const TRect size = scaled_.CalcHintRect(t, v.w - 6, aHint);
  const int w = size.Right, h = size.Bottom;
  // The window position is finer than the surface one in an enlarged view, so mapping back is left
  // for when none has been seen.
  const plat::Point cursor = aView.Pointer().value_or(t.SurfaceToView(pointer_));
  const plat::CursorImage ci =
      plat::DrawCursor(plat::Cursor::Arrow, aView.ScaledCursorSize(plat::Cursor::Arrow, 32));
  const int imageTop = cursor.y - ci.hotY, imageBottom = imageTop + ci.height;
  const int x = std::max(v.x, std::min(cursor.x, v.x + v.w - w));
  int y = imageTop - h - t.ScaledValue(6) - 4;
  if (y < v.y) y = imageBottom + t.ScaledValue(6);
  // The lower bound is applied last, so a hint taller than the view keeps its top visible.
  y = std::max(v.y, std::min(y, v.y + v.h - h - 4));
  scaled_.ActivateHint({x, y, x + w, y + h}, aHint);
}

void TGameHintTracker::Paint(TA2Image& aTarget, TFullscreenView* aView) {
  if (scaled_.Showing()) {
    if (aView) scaled_.Paint(*aView);
    return;
  }
  window_.Paint(aTarget);
}

}  // namespace client
