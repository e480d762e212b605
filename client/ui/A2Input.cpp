/*
 * Takes platform events in picture pixels and hands each to an open popup, the control or form
 * holding the mouse, the control under the pointer, or the focused one. Forms must be attached to
 * take part, and a control must be forgotten before it goes away, because focus, capture and hover
 * are plain pointers. State is changed before handlers are called, so a handler may move the focus
 * or close a popup in the middle of an event. Tick and DrawPopups run alongside the events to keep
 * the caret, hints and popups current.
 */
#include "client/ui/A2Input.h"

#include <algorithm>

#include "client/ui/A2Edit.h"
#include "client/ui/GameDisplayText.h"
#include "client/ui/GameEditMenu.h"
#include "platform/CodePage.h"

namespace client {

namespace {

bool Inside(const TRect& r, int x, int y) { return x >= r.Left && y >= r.Top && x < r.Right && y < r.Bottom; }

bool SameRect(const TRect& a, const TRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace

TA2Input::TA2Input(plat::Clipboard* aClipboard, std::function<std::uint32_t()> aClock, plat::Point aScreen)
    : clipboard_(aClipboard), clock_(std::move(aClock)), screen_(aScreen) {}

// The popup is dismissed while editMenu_ still exists, since it may be that very object. popup_ is
// cleared first, so a ClosePopup call from Dismissed does nothing. The forms outlive this host and
// must not keep a pointer to it.
TA2Input::~TA2Input() {
  TA2Popup* p = popup_;
  popup_ = nullptr;
  if (p) p->Dismissed();
  editMenu_.reset();
  for (TA2Form* f : forms_) f->Host = nullptr;
}

void TA2Input::Attach(TA2Form* aForm) {
  if (!aForm || std::find(forms_.begin(), forms_.end(), aForm) != forms_.end()) return;
  forms_.push_back(aForm);
  aForm->Host = this;
}

void TA2Input::Detach(TA2Form* aForm) {
  const auto it = std::find(forms_.begin(), forms_.end(), aForm);
  if (it == forms_.end()) return;
  // Drops focus, capture, hover, hints and popups tied to the form's controls while the form is
  // still attached.
  for (const auto& c : aForm->Controls()) Forget(c.get());
  if (captureForm_ == aForm) captureForm_ = nullptr;
  aForm->Host = nullptr;
  forms_.erase(it);
}

std::vector<TA2Form*> TA2Input::InputForms() const {
  if (FormsFrontToBack) return FormsFrontToBack();
  std::vector<TA2Form*> out;
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
    if ((*it)->Shown()) out.push_back(*it);
  return out;
}

// The first match wins, so the front form hides those behind it. A disabled form is passed over
// and the point falls through to the next. Right and bottom edges are outside.
TA2Form* TA2Input::FormAt(int x, int y) const {
  for (TA2Form* f : InputForms())
    if (f->Enabled && x >= f->Left && y >= f->Top && x < f->Left + f->Width && y < f->Top + f->Height)
      return f;
  return nullptr;
}

plat::Cursor TA2Input::CursorAt(int x, int y) const {
  if (popup_) {
    const TRect b = popup_->Bounds();
    if (x >= b.Left && y >= b.Top && x < b.Right && y < b.Bottom) return plat::Cursor::Arrow;
  }
  const TA2Form* f = FormAt(x, y);
  const TA2Control* c = f ? f->ControlAt(x - f->Left, y - f->Top) : nullptr;
  return c ? c->CursorShape() : plat::Cursor::Arrow;
}

// Picture point to control point: with the form at (100, 50) and the control's origin at (20, 30),
// (130, 90) becomes (10, 10).
plat::Point TA2Input::Local(const TA2Control* c, int x, int y) const {
  const plat::Point o = c->SurfaceOrigin();
  const int fx = c->ADXForm ? c->ADXForm->Left : 0, fy = c->ADXForm ? c->ADXForm->Top : 0;
  return {x - fx - o.x, y - fy - o.y};
}

// Null clears the focus; a control that cannot take it leaves the focus where it was.
void TA2Input::SetFocusedControl(TA2Control* aControl) {
  if (aControl == focus_) return;
  if (aControl && (!aControl->CanFocus() || !aControl->Enabled() || !aControl->Showing())) return;
  TA2Control* old = focus_;
  // Set before DoExit so that an exit handler sees the new focus and can redirect it. The nested
  // call then does its own DoEnter, and the test below skips this one.
  focus_ = aControl;
  if (old) old->DoExit();
  // An exit handler may have moved the focus on; that choice stands.
  if (focus_ == aControl && aControl) aControl->DoEnter();
  UpdateTextInput();
}

void TA2Input::OpenPopup(TA2Popup* aPopup) {
  if (popup_ == aPopup) return;
  if (popup_) ClosePopup(popup_);
  popup_ = aPopup;
  popupCapture_ = false;
}

// A popup that is no longer the open one is ignored. The state is cleared before Dismissed, so
// closing again from there is harmless and a new popup opened there stays.
void TA2Input::ClosePopup(TA2Popup* aPopup) {
  if (!aPopup || popup_ != aPopup) return;
  popup_ = nullptr;
  popupCapture_ = false;
  aPopup->Dismissed();
}

TFullscreenView* TA2Input::ScaledView() const { return view_ ? view_ : ActiveView(); }

// Places the menu in view coordinates, converting from the picture's. A negative x in
// aSurfacePoint means no point was given, as when the menu is called from the keyboard.
bool TA2Input::ShowEditMenu(TA2Edit& aEdit, plat::Point aSurfacePoint) {
  if (!aEdit.Enabled()) return false;
  TFullscreenView* v = ScaledView();
  const TViewTransform t = v ? v->Transform() : TViewTransform(screen_, screen_.x, screen_.y, false);
  const plat::Point window = v ? v->WindowPixels() : screen_;
  // From the keyboard: below the caret of the focused edit, else at the pointer.
  plat::Point keyboard;
  const TRect caret = aEdit.CaretRect();
  if (focus_ == &aEdit && caret.Right > caret.Left) {
    keyboard = t.SurfaceToView({caret.Left, caret.Bottom});
  } else {
    keyboard = v && v->Pointer() ? *v->Pointer() : t.SurfaceToView(lastMouse_);
  }
  const plat::Point at = aSurfacePoint.x < 0 ? plat::Point{-1, -1} : t.SurfaceToView(aSurfacePoint);
  // The one menu object is reused, so an open menu is dismissed before Open binds it to another
  // edit. A different popup stays up until Open has succeeded.
  if (popup_ == editMenu_.get() && popup_) ClosePopup(popup_);
  if (!editMenu_) editMenu_ = std::make_unique<TScaledEditPopup>();
  if (!editMenu_->Open(aEdit, at, keyboard, TraditionalMenus, t, window, v)) return false;
  OpenPopup(editMenu_.get());
  return true;
}

// Clears every pointer to the control without calling its DoExit or MouseLeave. captureForm_
// stays, so a button still held keeps belonging to the form until release.
void TA2Input::Forget(TA2Control* aControl) {
  if (focus_ == aControl) {
    focus_ = nullptr;
    UpdateTextInput();
  }
  if (capture_ == aControl) capture_ = nullptr;
  if (hover_ == aControl) hover_ = nullptr;
  hints_.Forget(aControl);
  if (popup_ && popup_->Owner() == aControl) ClosePopup(popup_);
}

void TA2Input::UpdateHover(int x, int y) {
  TA2Control* now = nullptr;
  if (TA2Form* f = FormAt(x, y)) now = f->ControlAt(x - f->Left, y - f->Top);
  if (now == hover_) return;
  TA2Control* old = hover_;
  hover_ = now;
  if (old) old->MouseLeave();
  if (now) now->MouseEnter();
}

void TA2Input::MouseDown(const plat::Event& e) {
  hints_.Hide();
  if (popup_) {
    if (Inside(popup_->Bounds(), e.x, e.y)) {
      popupCapture_ = true;
      popup_->MouseDown(e.button, e.x, e.y);
      return;
    }
    // A press outside an open popup only closes it.
    ClosePopup(popup_);
    return;
  }
  if (capture_ || captureForm_) return;  // a second button while one is held goes to the first
  TA2Form* f = FormAt(e.x, e.y);
  if (!f) return;
  TA2Control* c = f->ControlAt(e.x - f->Left, e.y - f->Top);
  if (!c) {
    // A press on bare form area captures the form, which then gets the moves and the release even
    // outside its bounds.
    captureForm_ = f;
    if (f->OnMouseDown) f->OnMouseDown(e.button, e.mods, e.x - f->Left, e.y - f->Top);
    return;
  }
  if (c->CanFocus() && e.button != plat::MouseButton::Middle) SetFocusedControl(c);
  // Capture is taken before the control hears of the press, so a handler that forgets the control
  // also ends the capture.
  capture_ = c;
  captureForm_ = f;
  const plat::Point p = Local(c, e.x, e.y);
  c->MouseDown(e.button, e.mods, p.x, p.y, e.clicks);
}

void TA2Input::MouseMove(const plat::Event& e) {
  // Recorded even when a popup takes the move; ShowEditMenu falls back on it when there is no
  // caret or view pointer.
  lastMouse_ = {e.x, e.y};
  // After a press inside the popup, moves keep going to it even outside its bounds.
  if (popup_ && (popupCapture_ || Inside(popup_->Bounds(), e.x, e.y))) {
    popup_->MouseMove(e.x, e.y);
    return;
  }
  UpdateHover(e.x, e.y);
  hints_.MouseAt(hover_, {e.x, e.y}, NowMs());
  if (capture_) {
    const plat::Point p = Local(capture_, e.x, e.y);
    capture_->MouseMove(e.mods, p.x, p.y, true);
  } else if (captureForm_) {
    if (captureForm_->OnMouseMove)
      captureForm_->OnMouseMove(e.mods, e.x - captureForm_->Left, e.y - captureForm_->Top);
  } else if (hover_) {
    const plat::Point p = Local(hover_, e.x, e.y);
    hover_->MouseMove(e.mods, p.x, p.y, false);
  } else if (TA2Form* f = FormAt(e.x, e.y)) {
    if (f->OnMouseMove) f->OnMouseMove(e.mods, e.x - f->Left, e.y - f->Top);
  }
}

void TA2Input::MouseUp(const plat::Event& e) {
  if (popupCapture_ && popup_) {
    popupCapture_ = false;
    popup_->MouseUp(e.button, e.x, e.y);
    return;
  }
  TA2Control* c = capture_;
  TA2Form* f = captureForm_;
  // Released before the handlers run, so they start with no button held. Local copies carry the
  // target.
  capture_ = nullptr;
  captureForm_ = nullptr;
  if (c) {
    const plat::Point p = Local(c, e.x, e.y);
    // Tells the control whether the release landed on it, so it can ignore a press that was
    // dragged off.
    const bool inside = p.x >= 0 && p.y >= 0 && p.x < c->Width && p.y < c->Height;
    c->MouseUp(e.button, e.mods, p.x, p.y, inside);
  } else if (f) {
    if (f->OnMouseUp) f->OnMouseUp(e.button, e.mods, e.x - f->Left, e.y - f->Top);
  }
}

void TA2Input::KeyDown(const plat::Event& e) {
  hints_.Hide();
  if (popup_ && popup_->KeyDown(e.vk, e.mods)) return;
  std::uint16_t key = e.vk;
  TA2Form* form = focus_ ? focus_->ADXForm : nullptr;
  if (!form) {
    const auto forms = InputForms();
    if (!forms.empty()) form = forms.front();
  }
  // The form sees the key first if it previews keys, or if nothing has the focus. A key that is 0
  // afterwards goes no further.
  if (form && form->OnKeyDown && (form->KeyPreview || !focus_)) form->OnKeyDown(key, e.mods);
  if (key == 0 || !focus_) return;
  // Tab is used up here even when there is no next stop; with Ctrl or Alt it reaches the control
  // as an ordinary key.
  if (key == plat::vk::Tab && !(e.mods & (plat::kModCtrl | plat::kModAlt))) {
    if (TA2Control* next = focus_->ADXForm->NextTabStop(focus_, e.mods & plat::kModShift))
      SetFocusedControl(next);
    return;
  }
  focus_->KeyDown(key, e.mods);
}

void TA2Input::Text(const plat::Event& e) {
  if (!focus_ || !focus_->WantsTextInput()) return;
  const auto utf16 = plat::CodePage::Utf8ToUtf16(e.text);
  if (!utf16) return;
  // Characters the game code page cannot hold are not typed.
  std::string bytes;
  for (std::size_t i = 0; i < utf16->size();) {
    // A surrogate pair is encoded as one character: "A" followed by U+1F600 is taken as one unit,
    // then two.
    const std::size_t n = ((*utf16)[i] >= 0xD800 && (*utf16)[i] <= 0xDBFF && i + 1 < utf16->size()) ? 2 : 1;
    if (auto b = plat::CodePage::EncodeStrict(std::u16string_view(*utf16).substr(i, n), GameCodePage))
      bytes += *b;
    i += n;
  }
  if (!bytes.empty()) focus_->TextInput(bytes);
}

bool TA2Input::HandleEvent(const plat::Event& e) {
  using plat::EventType;
  switch (e.type) {
    case EventType::MouseDown:
      MouseDown(e);
      return popup_ || capture_ || captureForm_ || FormAt(e.x, e.y);
    case EventType::MouseMove:
      MouseMove(e);
      return capture_ || captureForm_ || FormAt(e.x, e.y);
    case EventType::MouseUp: {
      // Read beforehand, because MouseUp clears all three.
      const bool ours = capture_ || captureForm_ || popupCapture_;
      MouseUp(e);
      return ours;
    }
    case EventType::MouseWheel:
      if (popup_) {
        popup_->MouseWheel(e.wheel);
        return true;
      }
      // The wheel goes to what is under the pointer now, and to the focused control only when
      // nothing is there.
      UpdateHover(e.x, e.y);
      if (TA2Control* c = hover_ ? hover_ : focus_) {
        c->MouseWheel(e.wheel, e.mods);
        return true;
      }
      return false;
    case EventType::KeyDown:
      KeyDown(e);
      return focus_ || popup_;
    case EventType::TextInput:
      Text(e);
      return focus_ != nullptr;
    case EventType::FocusLost:
      if (popup_) ClosePopup(popup_);
      // The real release may go to another window, so one is made up here; otherwise the capture
      // would block later presses.
      if (capture_ || captureForm_) {
        plat::Event up = e;
        up.button = plat::MouseButton::Left;
        MouseUp(up);
      }
      return false;
    default:
      return false;
  }
}

void TA2Input::Tick() {
  for (TA2Form* f : forms_)
    for (const auto& c : f->Controls()) c->Tick();
  hints_.Tick(NowMs(), screen_, ScaledView());
  // Runs after the controls' ticks so that a caret they moved is reported in the same frame.
  UpdateTextInput();
}

// Calls the callback only when the state or caret rectangle changes, and stores both first so a
// nested call finds nothing new.
void TA2Input::UpdateTextInput() {
  const bool on = focus_ && focus_->WantsTextInput();
  const TRect r = on ? focus_->CaretRect() : TRect{};
  if (on == textInputOn_ && SameRect(r, textRect_)) return;
  textInputOn_ = on;
  textRect_ = r;
  if (OnTextInputState) OnTextInputState(on, r);
}

void TA2Input::DrawPopups(TA2Image& aTarget) {
  TFullscreenView* v = ScaledView();
  if (popup_) {
    auto* scaled = dynamic_cast<TScaledPopup*>(popup_);
    // A popup that is not scaled, or that the view does not take, is painted into the picture
    // instead.
    if (!(v && scaled && scaled->PostScaled(*v))) popup_->Paint(aTarget);
  }
  hints_.Paint(aTarget, v);
}

}  // namespace client
