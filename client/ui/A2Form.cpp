/*
 * Gives painted controls their geometry, visibility, focus and events, and composes them into a
 * window picture. Each frame DrawToSurface steps the fade, refills the surface, paints the
 * controls in creation order and puts the result on the target. Controls reach the window system
 * through their form's Host, which may be null. Loaded has to run first, because it gives the
 * surface its size and an empty surface is not drawn.
 */
#include "client/ui/A2Form.h"

#include <algorithm>

#include "client/text/EStreamError.h"

namespace client {

// ---- TA2Control ------------------------------------------------------------------------------

TA2Control::~TA2Control() {
  // Tells the host to drop its pointer. Overrides of derived classes no longer run at this point,
  // and the form must still be alive because Host() reads it.
  if (TA2FormHost* h = Host()) h->Forget(this);
}

void TA2Control::SetVisible(bool aVisible) {
  if (visible_ == aVisible) return;
  // Set before the focus is dropped, so code run by the focus change already sees the control
  // hidden. Focused() being true implies a host.
  visible_ = aVisible;
  if (!aVisible && Focused()) Host()->SetFocusedControl(nullptr);
}

void TA2Control::SetEnabled(bool aEnabled) {
  if (enabled_ == aEnabled) return;
  enabled_ = aEnabled;
  if (!aEnabled && Focused()) Host()->SetFocusedControl(nullptr);
}

void TA2Control::SetBounds(int aLeft, int aTop, int aWidth, int aHeight) {
  Left = aLeft;
  Top = aTop;
  Width = aWidth;
  Height = aHeight;
}

// Whether the form itself is shown plays no part here.
bool TA2Control::Showing() const {
  for (const TA2Control* c = this; c; c = c->Parent)
    if (!c->visible_) return false;
  return true;
}

// The form's own Left and Top are not added; callers that need a screen point add them.
plat::Point TA2Control::SurfaceOrigin() const {
  plat::Point p{Left, Top};
  for (const TA2Control* c = Parent; c; c = c->Parent) {
    p.x += c->Left;
    p.y += c->Top;
  }
  return p;
}

TRect TA2Control::SurfaceRect() const {
  const plat::Point p = SurfaceOrigin();
  return {p.x, p.y, p.x + Width, p.y + Height};
}

TA2FormHost* TA2Control::Host() const { return ADXForm ? ADXForm->Host : nullptr; }

bool TA2Control::Focused() const {
  TA2FormHost* h = Host();
  return h && h->FocusedControl() == this;
}

bool TA2Control::CanPaint() const { return ADXForm && !ADXForm->Surface().Empty() && Showing(); }

TA2Image* TA2Control::Surface() const { return ADXForm ? &ADXForm->Surface() : nullptr; }

// Paints over what the surface already holds; the background comes back with the next
// DrawToSurface.
void TA2Control::Repaint() {
  if (ADXForm && ADXForm->Shown()) AdxPaint();
}

void TA2Control::MouseDown(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, int aClicks) {
  // A double click fires DblClick in place of the click that would follow.
  clicked_ = aButton == plat::MouseButton::Left && aClicks < 2;
  if (aClicks >= 2 && aButton == plat::MouseButton::Left && OnDblClick) OnDblClick(*this);
  if (OnMouseDown) OnMouseDown(*this, aButton, aMods, x, y);
}

void TA2Control::MouseMove(std::uint8_t aMods, int x, int y, bool) {
  if (OnMouseMove) OnMouseMove(*this, aMods, x, y);
}

void TA2Control::MouseUp(plat::MouseButton aButton, std::uint8_t aMods, int x, int y, bool aInside) {
  // A click needs a left press that armed clicked_ and a release inside. The flag is cleared
  // before the handlers run, and OnClick comes before OnMouseUp.
  const bool click = clicked_ && aButton == plat::MouseButton::Left && aInside;
  if (aButton == plat::MouseButton::Left) clicked_ = false;
  if (click && OnClick) OnClick(*this);
  if (OnMouseUp) OnMouseUp(*this, aButton, aMods, x, y);
}

void TA2Control::MouseWheel(int, std::uint8_t) {}

void TA2Control::MouseEnter() {
  mouseInside_ = true;
  if (OnMouseEnter) OnMouseEnter(*this);
}

void TA2Control::MouseLeave() {
  mouseInside_ = false;
  if (OnMouseLeave) OnMouseLeave(*this);
}

void TA2Control::KeyDown(std::uint16_t& aKey, std::uint8_t aMods) {
  if (OnKeyDown) OnKeyDown(*this, aKey, aMods);
}

void TA2Control::TextInput(const std::string&) {}

void TA2Control::DoEnter() {
  if (OnEnter) OnEnter(*this);
}

void TA2Control::DoExit() {
  if (OnExit) OnExit(*this);
}

// ---- TA2Form ---------------------------------------------------------------------------------

TA2Form::TA2Form() = default;

// Members are destroyed in reverse order of declaration, so without this loop surface_ would be
// gone before the controls.
TA2Form::~TA2Form() {
  // Controls tell the host they are going; the form itself stays valid meanwhile.
  while (!owned_.empty()) owned_.pop_back();
}

void TA2Form::Loaded() {
  if (!UpBoxFileName.empty()) {
    auto img = std::make_unique<TA2Image>();
    img->LoadFromBmpFile(UpBoxFileName);
    upBoxImage_ = std::move(img);
  }
  // Sized after the up box: if that load throws, the surface is left untouched. A background image
  // may change the size again below.
  surface_.SetSize(Width, Height);
  surface_.Clear(static_cast<std::uint16_t>(Color));
  if (!ImageFileName.empty()) LoadBackImage(ImageFileName);
}

// Only these two errors turn into an empty picture; others reach the caller.
TA2Image LoadFormPicture(const std::string& aFileName) {
  TA2Image img;
  try {
    img.LoadFromBmpFile(aFileName);
  } catch (const EImageError&) {
    return TA2Image();
  } catch (const EStreamError&) {
    return TA2Image();
  }
  return img;
}

void TA2Form::LoadBackImage(const std::string& aFileName) {
  const TA2Image img = LoadFormPicture(aFileName);
  // A failed load keeps the background that was there before.
  if (!img.Empty()) SetBackImage(&img);
}

void TA2Form::SetBackImage(const TA2Image* aImage) {
  if (!aImage || aImage->Empty()) {
    backImage_ = TA2Image();
    return;
  }
  backImage_.Assign(*aImage);
  // The surface follows the picture's size, while Width and Height stay as the owner set them.
  // Clearing the background does not change the size back.
  if (backImage_.Width() != surface_.Width() || backImage_.Height() != surface_.Height()) {
    surface_.SetSize(backImage_.Width(), backImage_.Height());
    surface_.Clear(static_cast<std::uint16_t>(Color));
  }
}

void TA2Form::SetBackBitmap(const TBitmapView* aBitmap) {
  if (!aBitmap) {
    SetBackImage(nullptr);
    return;
  }
  TA2Image img;
  img.LoadFromBitmap(*aBitmap);
  SetBackImage(&img);
}

void TA2Form::FormShown() {
  shown_ = true;
  PaintControls();
}

void TA2Form::FormHidden() { shown_ = false; }

// Later controls cover earlier ones, and OnAdxPaint draws over them all. Handlers must not add
// controls here, since that can invalidate the loop over owned_.
void TA2Form::PaintControls() {
  if (OnAdxPaintStart) OnAdxPaintStart(surface_);
  for (const auto& c : owned_) c->AdxPaint();
  if (OnAdxPaint) OnAdxPaint(surface_);
}

void TA2Form::SetHintText(int x, int y, const std::string& aText) {
  hintX_ = x;
  hintY_ = y;
  hintText_ = aText;
}

void TA2Form::Refill() {
  if (!backImage_.Empty())
    surface_.DrawImage(&backImage_, 0, 0, false);
  else
    surface_.Clear(static_cast<std::uint16_t>(Color));
}

void TA2Form::DrawToSurface(TA2Image& aTarget) {
  // A hint lasts one frame: it has to be set again while the controls paint, and one set before
  // this call is lost.
  hintText_.clear();
  // 4 is fully hidden and 0 fully shown, one step per frame. A form hidden at 0 is still drawn at
  // 1, 2 and 3, and Drawing() turns false at 4. Without a show method the level does not move.
  if (ShowMethod != TShowMethod::FSM_NONE) fadeLevel_ = std::clamp(fadeLevel_ + (shown_ ? -1 : 1), 0, 4);
  if (surface_.Empty()) return;
  if (Drawing()) {
    Refill();
    PaintControls();
    switch (ShowMethod) {
      case TShowMethod::FSM_NONE:
        aTarget.DrawImage(&surface_, Left, Top, TransParent);
        break;
      case TShowMethod::FSM_DITHER:
        aTarget.DrawImageDither(&surface_, Left, Top, fadeLevel_, true);
        break;
      case TShowMethod::FSM_DARKEN:
        aTarget.DrawImageShadow(&surface_, Left, Top, ShadowKeyColor, DarkTable5());
        break;
    }
  }
  // The up box and the hint take no part in the fade; they vanish as soon as the form is hidden.
  if (!shown_) return;
  if (upBoxImage_) aTarget.DrawImage(upBoxImage_.get(), Left, Top - upBoxImage_->Height(), true);
  if (!hintText_.empty()) {
    // Drawn twice, the dark copy one pixel right and down, which gives the white text a shadow.
    ATextOut(aTarget, Left + hintX_, Top + hintY_ - 10, MakeRGB555(1, 1, 1), hintText_);
    ATextOut(aTarget, Left + hintX_ - 1, Top + hintY_ - 11, MakeRGB555(31, 31, 31), hintText_);
  }
}

TA2Control* TA2Form::ControlAt(int x, int y) const {
  // Containers hold the controls over them, so a container is only hit where nothing else is.
  TA2Control* container = nullptr;
  // Runs against the paint order, so the control drawn last is found first.
  for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) {
    TA2Control* c = it->get();
    if (!c->Showing() || !c->Enabled()) continue;
    const TRect r = c->SurfaceRect();
    // Right and bottom edges are outside: Left 10 with Width 20 covers 10 to 29.
    if (x < r.Left || y < r.Top || x >= r.Right || y >= r.Bottom) continue;
    bool isParent = false;
    for (const auto& o : owned_)
      if (o->Parent == c) isParent = true;
    if (!isParent) return c;
    if (!container) container = c;
  }
  return container;
}

// Tab order is creation order. A null aFrom, or one that is not a stop, starts at the first stop,
// or the last when going backwards.
TA2Control* TA2Form::NextTabStop(const TA2Control* aFrom, bool aBackwards) const {
  std::vector<TA2Control*> stops;
  for (const auto& c : owned_)
    if (c->TabStop && c->CanFocus() && c->Showing() && c->Enabled()) stops.push_back(c.get());
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), aFrom);
  if (it == stops.end()) return aBackwards ? stops.back() : stops.front();
  const std::size_t i = static_cast<std::size_t>(it - stops.begin());
  const std::size_t n = stops.size();
  // Adding n keeps the unsigned index from wrapping below zero: from 0 of 3, backwards gives (0 +
  // 3 - 1) % 3 = 2. A single stop returns itself.
  return stops[aBackwards ? (i + n - 1) % n : (i + 1) % n];
}

}  // namespace client
