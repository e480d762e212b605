/*
 * Runs a small modal chat box and reports whether a message was sent. ShowChatDialog places the
 * box, focuses its field, then repeats one round: events first, then the caret blink and candidate
 * position, then the picture. The box is drawn once at its unscaled size and stretched to
 * WindowRect, while mouse tests use rectangles scaled from the same layout numbers, so both must
 * change together. Closing goes through result_: once it leaves ResultNone the loop stops and the
 * text is read from the field.
 */
#include "client/ui/UnicodeChatDialog.h"

#include <algorithm>

#include "client/ui/FullscreenView.h"
#include "client/ui/ScaledImage.h"
#include "client/ui/SupersampledText.h"

namespace client {

namespace {

constexpr std::uint16_t White = 0x7FFF, Face = MakeRGB555(24, 24, 24), Shadow = MakeRGB555(16, 16, 16);

bool Inside(const plat::Rect& r, const plat::Event& e) { return r.Contains({e.x, e.y}); }

// Covers 2d + 1 pixels each way around the centre, so d = 5 gives an 11 by 11 cross.
void Diagonals(TA2Image& img, int cx, int cy, int d, std::uint16_t c) {
  for (int i = -d; i <= d; ++i) {
    img.SetPixel(cx + i, cy + i, c);
    img.SetPixel(cx + i, cy - i, c);
  }
}

// Right and Bottom are exclusive, so the last lines are drawn at Right - 1 and Bottom - 1.
void Frame(TA2Image& img, const TRect& r, std::uint16_t c) {
  img.HLine(r.Left, r.Top, c, r.Right - r.Left);
  img.HLine(r.Left, r.Bottom - 1, c, r.Right - r.Left);
  img.VLine(r.Left, r.Top, c, r.Bottom - r.Top);
  img.VLine(r.Right - 1, r.Top, c, r.Bottom - r.Top);
}

}  // namespace

TUnicodeChatDialog::TUnicodeChatDialog(plat::Window& aWindow, plat::Clipboard& aClipboard,
                                       bool aUseGameRendering)
    : field_(aWindow, aClipboard, aUseGameRendering) {
  // The edit only mirrors the field. It is declared before field_, so it is destroyed after it,
  // which the field's destructor needs because it still calls the attached edit.
  edit_.SetBounds(EditBase.Left, EditBase.Top, EditBase.Right - EditBase.Left,
                  EditBase.Bottom - EditBase.Top);
  TUnicodeChatCallbacks cb;
  // Enter sends whatever is typed; the input method keeps Enter while it composes.
  cb.OnHotKey = [this](std::uint16_t aKey, bool aCtrl, bool aAlt, bool aShift) {
    // Returning true for plain Enter stops the field before its own submit step, so the text stays
    // in place for ShowChatDialog to read.
    if (aKey != plat::vk::Return || aCtrl || aAlt || aShift) return false;
    result_ = ResultOk;
    return true;
  };
  field_.Attach(edit_, std::move(cb));
}

void TUnicodeChatDialog::Place(const plat::Rect& aArea) {
  area_ = aArea;
  if (area_.w < 300 || area_.h < 180)
    area_ = {aArea.x + (aArea.w - 640) / 2, aArea.y + (aArea.h - 480) / 2, 640, 480};
  // A 1920x1080 area gives min(1440, 1080) = 1080, and the lower bound of 1 keeps the scale from
  // reaching zero.
  scale_ = std::max(1, std::min(area_.w * 480 / 640, area_.h));
  const plat::Rect r = WindowRect();
  pos_ = {area_.x + (area_.w - r.w) / 2, area_.y + (area_.h - r.h) / 2};
}

int TUnicodeChatDialog::Scaled(int n) const { return MulDiv(n, scale_, 480); }

plat::Rect TUnicodeChatDialog::WindowRect() const {
  // The extra pixels are added after scaling and stay fixed: at scale height 1080 the box is 1026
  // + 2 = 1028 wide.
  return {pos_.x, pos_.y, Scaled(456) + 2, Scaled(105) + 1};
}

plat::Rect TUnicodeChatDialog::EditRect() const {
  return {pos_.x + Scaled(12) + 1, pos_.y + Scaled(39), Scaled(432), Scaled(24)};
}

plat::Rect TUnicodeChatDialog::SendRect() const {
  return {pos_.x + Scaled(368) + 1, pos_.y + Scaled(70), Scaled(76), Scaled(25)};
}

bool TUnicodeChatDialog::HandleEvent(const plat::Event& aEvent, std::uint32_t aNowMs) {
  const plat::Rect box = WindowRect();
  switch (aEvent.type) {
    case plat::EventType::Quit:
      result_ = ResultCancel;
      return true;
    case plat::EventType::Resized:
      // A new window size lays the box out again at the new scale.
      Place({0, 0, aEvent.width, aEvent.height});
      return true;
    case plat::EventType::MouseDown:
      if (aEvent.button != plat::MouseButton::Left || !Inside(box, aEvent)) return false;
      if (Inside(SendRect(), aEvent)) {
        // A press only arms the button; the release decides, so sliding off it before letting go
        // sends nothing.
        sendPressed_ = true;
      } else if (aEvent.y - box.y < Scaled(TitleBand)) {
        // The title band drags the box; its right end is the close mark.
        if (aEvent.x < box.x + box.w - Scaled(28)) {
          // At scale height 480 the box is 458 wide, so offsets below 430 drag it and the rest of
          // the band closes it at once.
          dragging_ = true;
          // Keeping the pointer's offset from the corner stops the box from jumping when the drag
          // begins.
          grab_ = {aEvent.x - pos_.x, aEvent.y - pos_.y};
        } else {
          result_ = ResultCancel;
        }
      } else if (Inside(EditRect(), aEvent)) {
        field_.ShowAndFocus();
      }
      return true;
    case plat::EventType::MouseMove:
      if (dragging_) pos_ = {aEvent.x - grab_.x, aEvent.y - grab_.y};
      return dragging_;
    case plat::EventType::MouseUp:
      if (sendPressed_ && Inside(SendRect(), aEvent)) result_ = ResultOk;
      // Any release ends both states, even outside the box, so neither can stick.
      sendPressed_ = dragging_ = false;
      return Inside(box, aEvent);
    default:
      return field_.HandleEvent(aEvent, aNowMs);
  }
}

TA2Image TUnicodeChatDialog::RenderBase() const {
  TA2Image img(BaseW, BaseH);
  img.Clear(Face);
  img.FillRect({1, 1, BaseW - 1, TitleBand}, White);
  const int lh = LineHeight(TitleBand);
  WTextOut(img, 6, (TitleBand - lh) / 2, 0, u"Chat");
  Diagonals(img, BaseW - 14, TitleBand / 2, 5, CloseMarkColor);
  // The field is drawn at its unscaled size too, and is stretched later with the rest of the box.
  const TA2Image field = field_.Render(EditBase.Right - EditBase.Left, EditBase.Bottom - EditBase.Top);
  img.DrawImage(&field, EditBase.Left, EditBase.Top, false);
  // The frame lies one pixel outside EditBase, so it does not cover the text.
  Frame(img, {EditBase.Left - 1, EditBase.Top - 1, EditBase.Right + 1, EditBase.Bottom + 1}, Shadow);
  img.FillRect(SendBase, sendPressed_ ? Shadow : White);
  Frame(img, SendBase, Shadow);
  const int sw = WTextWidth(u"Send");
  WTextOut(img, SendBase.Left + (SendBase.Right - SendBase.Left - sw) / 2,
           SendBase.Top + (SendBase.Bottom - SendBase.Top - LineHeight(25)) / 2, 0, u"Send");
  Frame(img, {0, 0, BaseW, BaseH}, 0);
  return img;
}

std::vector<std::uint32_t> TUnicodeChatDialog::LayerPixels() const {
  const plat::Rect r = WindowRect();
  // The target size comes from WindowRect, which is also the layer's rectangle, so the pixels
  // match the place they are shown in.
  return SmoothScale(RenderBase(), BaseW, BaseH, r.w, r.h);
}

void TUnicodeChatDialog::PlaceCandidate() {
  // The layout's own mapping: one unscaled frame pixel on the left, the rest at S.
  auto toWindow = [&](plat::Point p) {
    return plat::Point{pos_.x + Scaled(p.x - 1) + 1, pos_.y + Scaled(p.y)};
  };
  field_.PlaceCandidate(field_.CaretRectFor(EditBase, toWindow, Scaled(1)));
}

bool ShowChatDialog(plat::Window& aWindow, plat::Clipboard& aClipboard, std::u16string& aText,
                    const std::function<void(TA2Image&)>& aCompose, const std::function<void()>& aIdle,
                    const std::function<std::uint32_t()>& aNow, bool aUseGameRendering) {
  TUnicodeChatDialog dialog(aWindow, aClipboard, aUseGameRendering);
  const plat::Point px = aWindow.PixelSize();
  dialog.Place({0, 0, px.x, px.y});
  dialog.Field().ShowAndFocus();
  TA2Image frame(640, 480);
  while (dialog.Result() == TUnicodeChatDialog::ResultNone) {
    // Without a clock the time stays 0, so the blink interval never passes and the caret stays
    // lit.
    const std::uint32_t now = aNow ? aNow() : 0;
    for (const plat::Event& e : aWindow.PollEvents()) {
      dialog.HandleEvent(e, now);
      // Events polled after the deciding one are dropped, so they can't alter the result or the
      // text.
      if (dialog.Result() != TUnicodeChatDialog::ResultNone) break;
    }
    if (dialog.Result() != TUnicodeChatDialog::ResultNone) break;
    dialog.Tick(now);
    dialog.PlaceCandidate();
    frame.Clear(0);
    if (aCompose) aCompose(frame);
    aWindow.SetLayer(ViewModalLayer, {dialog.WindowRect(), dialog.LayerPixels()});
    aWindow.Present(frame.Bits(), frame.Width(), frame.Height(), frame.Width());
    if (aIdle) aIdle();
  }
  aWindow.RemoveLayer(ViewModalLayer);
  // Hiding the field ends text input and drops an unfinished composition; the committed text
  // survives and is read next.
  dialog.Field().HideField();
  // The caller's string is overwritten on cancel as well, so only the return value tells whether
  // to send it.
  aText = dialog.Text();
  return dialog.Result() == TUnicodeChatDialog::ResultOk && !aText.empty();
}

}  // namespace client
