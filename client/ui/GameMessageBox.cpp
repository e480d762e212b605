// The box's elements, placement and input, and running it modal (drawing is in
// GameMessageBoxPaint.cpp, the layout in GameMessageBoxLayout.cpp).
#include "client/ui/GameMessageBox.h"

#include <algorithm>

#include "client/ui/GameDisplayText.h"
#include "platform/CodePage.h"
#include "platform/SystemMessageBox.h"

namespace client {

namespace {

// In base units of the 640 x 480 layout, like scroll_ and ScrollRange, so a step covers the same
// share of the text at each scale.
constexpr int kScrollStep = 48;

bool SameRect(const TRect& a, const TRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

}  // namespace

// ---- TNotice ---------------------------------------------------------------------------------

TNotice::TNotice(std::u16string aText, std::u16string aCaption, unsigned aType, bool aTraditional,
                 plat::FontRenderer* aRenderer)
    : fr_(aRenderer ? *aRenderer : plat::SharedFontRenderer()),
      caption_(std::move(aCaption)),
      type_(aType),
      traditional_(aTraditional) {
  // The low four bits choose the button set and the next four the icon. 0x34, for example, gives
  // buttons 4 (Yes/No) and icon 3 (warning). A set other than OK/Cancel or Yes/No gets a single OK
  // button.
  const unsigned buttons = aType & 0x0F;
  twoButtons_ = buttons == MB_OKCANCEL || buttons == MB_YESNO;
  face_ = aTraditional ? "Microsoft JhengHei" : "Microsoft YaHei";
  font_ = FontOfPixels(face_, 12);
  const unsigned icon = (aType >> 4) & 0x0F;
  // Only the icon kinds PaintIcon can draw reserve space; with another value the text starts at
  // the left margin.
  const int iconSpace = (icon == 1 || icon == 3 || icon == 4) ? 34 : 0;
  auto widthOf = [this](std::u16string_view t) { return fr_.MeasureText(font_, t).cx; };
  // The layout measures with font_, so the font has to be set first. Render works out the line
  // height by the same expression, and the two must agree or the drawn lines would not match
  // TextHeight.
  layout_ = LayoutNotice(aText, iconSpace, widthOf, std::max(1, fr_.MeasureText(font_, u"M").cy));
}

// Only the confirming caption differs between the two scripts. An id other than kButton2 gets the
// first button's caption.
std::u16string TNotice::ButtonCaption(int aId) const {
  if (aId == kButton2) return YesNo() ? u"否" : u"取消";
  if (YesNo()) return u"是";
  return traditional_ ? u"確定" : u"确定";
}

// Rectangles are in base units, measured from the right and bottom edges. With W = 274, H = 150
// and two buttons, the first spans x 68 to 156 and the second 166 to 254, both y 111 to 138; a
// lone button takes the right-hand place. Hit testing and drawing both treat an empty rectangle as
// an absent element.
TRect TNotice::ElementRect(int aId) const {
  const int W = layout_.W, H = layout_.H, b = twoButtons_ ? 98 : 0;
  switch (aId) {
    case kButton1:
      return {W - b - 108, H - 39, W - b - 20, H - 12};
    case kButton2:
      return twoButtons_ ? TRect{W - 108, H - 39, W - 20, H - 12} : TRect{};
    case kScrollUp:
      return Scrolling() ? TRect{W - 28, 31, W - 5, 54} : TRect{};
    case kScrollDown:
      return Scrolling() ? TRect{W - 28, H - 78, W - 5, H - 55} : TRect{};
    case kClose:
      // A Yes/No box has no cross, because closing it would give neither answer.
      return YesNo() ? TRect{} : TRect{W - 35, 1, W - 1, 27};
    default:
      return {};
  }
}

// Each edge is scaled on its own, as the drawing code does, and right and bottom are exclusive. 0
// can mean "nothing hit" because no element has that identifier.
int TNotice::ElementAt(int x, int y) const {
  for (int id : {kButton1, kButton2, kScrollUp, kScrollDown, kClose}) {
    const TRect r = ElementRect(id);
    if (r.Right > r.Left && x >= Scaled(r.Left) && y >= Scaled(r.Top) && x < Scaled(r.Right) &&
        y < Scaled(r.Bottom))
      return id;
  }
  return 0;
}

bool TNotice::Place(const TRect& aArea) {
  // An unchanged area must not centre the box again, or a repeated placement check would undo the
  // player's drag.
  if (placed_ && SameRect(aArea, area_)) return false;
  area_ = aArea;
  const int w = aArea.Right - aArea.Left, h = aArea.Bottom - aArea.Top;
  // The tighter dimension decides the scale. An area of 1280 x 720 gives min(720, 960) = 720, so a
  // box 274 wide becomes 411 and its left edge lands at (1280 - 411) / 2 = 434. ScaledSize reads
  // scale_, so this comes before the centring.
  scale_ = std::max(1, std::min(h, w * 480 / 640));
  const plat::Point size = ScaledSize();
  pos_ = {aArea.Left + (w - size.x) / 2, aArea.Top + (h - size.y) / 2};
  placed_ = true;
  return true;
}

bool TNotice::UpdatePlacement(const std::optional<TRect>& aOwnerArea, const TRect& aFallback) {
  if (aOwnerArea) return Place(*aOwnerArea);
  // Losing the owner's area leaves a placed box where it is; the fallback serves just the first
  // placement.
  return placed_ ? false : Place(aFallback);
}

void TNotice::ScrollBy(int aDelta) { scroll_ = std::clamp(scroll_ + aDelta, 0, layout_.ScrollRange); }

// Scroll commands leave result_ at 0, so the box goes on running; setting result_ is what ends the
// modal loop.
void TNotice::Command(int aId, bool aFromButtonWindow) {
  if (aId == kScrollUp) return ScrollBy(-kScrollStep);
  if (aId == kScrollDown) return ScrollBy(kScrollStep);
  if (!twoButtons_) {
    // kButton2 is accepted although the box does not show it, since Escape sends that id.
    if (aId == kButton1 || aId == kButton2 || aId == kClose) result_ = IDOK;
  } else if (YesNo()) {
    if (aId == kButton1) result_ = IDYES;
    // No needs a real button press: Escape arrives with aFromButtonWindow false and leaves the
    // question open.
    if (aId == kButton2 && aFromButtonWindow) result_ = IDNO;
  } else {
    if (aId == kButton1) result_ = IDOK;
    if (aId == kButton2 || aId == kClose) result_ = IDCANCEL;
  }
}

// Follows the same rule as Escape: a Yes/No box ignores the request and its result stays 0.
void TNotice::CloseRequest() {
  if (!twoButtons_)
    result_ = IDOK;
  else if (!YesNo())
    result_ = IDCANCEL;
}

// Enter and Space answer the default button, Esc is the keyboard's cancel, Tab and the side
// arrows move the default between two buttons.
void TNotice::HandleKey(std::uint16_t aVk) {
  switch (aVk) {
    case plat::vk::Return:
    case plat::vk::Space:
      // Passing true makes the key count as a button press, so Enter with No as the default
      // answers IDNO.
      Command(default_, true);
      break;
    case plat::vk::Escape:
      Command(kButton2, false);
      break;
    case plat::vk::Tab:
    case plat::vk::Left:
    case plat::vk::Right:
      // The direction of the arrow does not matter. If the cross had become the default, the first
      // key press moves it to the first button.
      if (twoButtons_) default_ = default_ == kButton1 ? kButton2 : kButton1;
      break;
    default:
      break;
  }
}

bool TNotice::HandleEvent(const plat::Event& e) {
  using plat::EventType;
  // Relative to the box's position before this event; a drag below may change pos_ afterwards.
  const int x = e.x - pos_.x, y = e.y - pos_.y;
  switch (e.type) {
    case EventType::MouseDown:
      if (e.button != plat::MouseButton::Left) return true;
      if (const int el = ElementAt(x, y)) {
        // The press is captured here: pressed_ stays until release, while hot_ follows whether the
        // pointer is still over the element.
        pressed_ = hot_ = el;
        // The cross can become the default too; Enter then sends kClose, and no focus rectangle is
        // drawn.
        if (twoButtons_ && (el == kButton1 || el == kButton2 || el == kClose)) default_ = el;
      } else if (x >= 0 && y >= 0 && x < Scaled(layout_.W) && y < Scaled(27)) {
        // Dragging starts in the top 27 units, and only where no element was hit, so pressing the
        // cross does not move the box.
        dragging_ = true;
        grab_ = {x, y};
      }
      return true;
    case EventType::MouseMove:
      // Keeps the grabbed point under the pointer: grabbed at (10, 5) with the pointer now at
      // (200, 100), the box goes to (190, 95).
      if (dragging_) pos_ = {e.x - grab_.x, e.y - grab_.y};
      if (pressed_) hot_ = ElementAt(x, y) == pressed_ ? pressed_ : 0;
      return true;
    case EventType::MouseUp: {
      if (e.button != plat::MouseButton::Left) return true;
      dragging_ = false;
      const int el = pressed_;
      pressed_ = hot_ = 0;
      // A click counts only if the button is released over the element it was pressed on; dragging
      // off first cancels it.
      if (el && ElementAt(x, y) == el) Command(el, true);
      return true;
    }
    case EventType::MouseWheel:
      // Only the sign of the wheel value counts, so one event moves one step however large it is.
      if (e.wheel != 0) ScrollBy(e.wheel > 0 ? -kScrollStep : kScrollStep);
      return true;
    case EventType::KeyDown:
      HandleKey(e.vk);
      return true;
    case EventType::Quit:
      CloseRequest();
      return true;
    default:
      return false;
  }
}

// ---- running it ------------------------------------------------------------------------------

int RunNoticeOnWindow(plat::Window& aWindow, TNotice& aNotice, const std::function<void(TA2Image&)>& aCompose,
                      const std::function<void()>& aIdle, int aWidth, int aHeight) {
  TA2Image frame(aWidth, aHeight);
  // The area is the whole picture; at the default 640 x 480 the scale is 480 and the box is drawn
  // unscaled.
  aNotice.Place({0, 0, aWidth, aHeight});
  while (aNotice.Result() == 0) {
    for (plat::Event e : aWindow.PollEvents()) {
      if (e.type == plat::EventType::MouseDown || e.type == plat::EventType::MouseUp ||
          e.type == plat::EventType::MouseMove || e.type == plat::EventType::MouseWheel) {
        // The box is placed in picture pixels while the mouse comes in window coordinates, so
        // without this mapping hits would be off whenever the two differ.
        const plat::Point p = aWindow.Transform().WindowToPicture({e.x, e.y});
        e.x = p.x;
        e.y = p.y;
      }
      aNotice.HandleEvent(e);
      // Events left in this batch are not passed on, so a later one cannot overwrite the answer.
      if (aNotice.Result() != 0) break;
    }
    if (aNotice.Result() != 0) break;
    frame.Clear(0);
    if (aCompose) aCompose(frame);
    aNotice.Paint(frame);
    aWindow.Present(frame.Bits(), aWidth, aHeight, frame.Width());
    if (aIdle) aIdle();
  }
  return aNotice.Result();
}

namespace {

int SystemNotice(const std::u16string& aText, const std::u16string& aCaption, unsigned aType,
                 bool aTraditional) {
  // Built with empty texts just to borrow ButtonCaption, so both kinds of box label their buttons
  // alike.
  TNotice labels(u"", u"", aType, aTraditional);
  auto utf8 = [](const std::u16string& t) { return plat::CodePage::Utf16ToUtf8(t).value_or(""); };
  std::vector<plat::MessageBoxButton> buttons;
  const unsigned set = aType & 0x0F;
  if (set == MB_YESNO) {
    buttons = {{IDYES, utf8(labels.ButtonCaption(1)), true, false},
               {IDNO, utf8(labels.ButtonCaption(2)), false, false}};
  } else if (set == MB_OKCANCEL) {
    buttons = {{IDOK, utf8(labels.ButtonCaption(1)), true, false},
               {IDCANCEL, utf8(labels.ButtonCaption(2)), false, true}};
  } else {
    buttons = {{IDOK, utf8(labels.ButtonCaption(1)), true, true}};
  }
  const unsigned icon = (aType >> 4) & 0x0F;
  // Unlike the game's box, which draws no icon for an unknown kind, this one falls back to the
  // information icon.
  const plat::MessageBoxIcon kind = icon == 1   ? plat::MessageBoxIcon::Error
                                    : icon == 3 ? plat::MessageBoxIcon::Warning
                                                : plat::MessageBoxIcon::Information;
  const plat::MessageBoxAnswer a = plat::ShowSystemMessageBox(utf8(aCaption), utf8(aText), kind, buttons);
  if (!a.shown) return 0;
  // -1 names no button and is answered as CloseRequest would: IDCANCEL or IDOK, and 0 for Yes/No,
  // which has no neutral answer.
  if (a.button == -1) return set == MB_YESNO ? 0 : (set == MB_OKCANCEL ? IDCANCEL : IDOK);
  return a.button;
}

}  // namespace

int ShowNotice(TNoticeHost* aHost, const std::u16string& aText, const std::u16string& aCaption,
               unsigned aType, bool aTraditional) {
  int result = -1;
  if (aHost) {
    try {
      TNotice notice(aText, aCaption, aType, aTraditional);
      result = aHost->RunModal(notice);
    } catch (const std::exception&) {
      result = -1;
    }
  }
  // A null host, an exception while building or running the box, and a host result of 0 or less
  // all end here. Callers can still receive 0 when the system's box gives no answer either.
  if (result <= 0) result = SystemNotice(aText, aCaption, aType, aTraditional);
  return result;
}

int ShowNoticeOk(TNoticeHost* aHost, const std::u16string& aText, const std::u16string& aCaption,
                 bool aTraditional) {
  return ShowNotice(aHost, aText, aCaption, MB_OK, aTraditional);
}

// Returns a reference so that the host can be set by assignment. The pointer is not owned: whoever
// sets it must reset it before the host goes away.
TNoticeHost*& GameMessageHost() {
  static TNoticeHost* host = nullptr;
  return host;
}

int ShowGameMessage(const std::u16string& aText, const std::u16string& aCaption, unsigned aFlags) {
  return ShowNotice(GameMessageHost(), aText, aCaption.empty() ? u"Eonmark" : aCaption, aFlags,
                    GameCodePage == plat::CodePage::kBig5);
}

int ShowGameMessageBytes(std::string_view aText, std::string_view aCaption, unsigned aFlags) {
  return ShowGameMessage(DecodeLenient(aText), DecodeLenient(aCaption), aFlags);
}

}  // namespace client
