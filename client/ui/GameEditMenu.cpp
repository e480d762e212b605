/*
 * Lays out, draws and runs the context menu of an edit field. Open takes a snapshot of the field's
 * state, the view transform and the scale, and everything up to Dismissed works from that
 * snapshot. Geometry is kept in window pixels, so input that arrives in surface pixels is mapped
 * first and then hit-tested the same way. The pixels are rendered on demand, again after a change
 * of selection, and go either to a layer of the view or into the picture.
 */
#include "client/ui/GameEditMenu.h"

#include <algorithm>

#include "client/ui/A2Edit.h"
#include "client/ui/SupersampledText.h"

namespace client {

// The order is fixed: an item's Id is its index plus one, and enabled_, the switch in Execute and
// the letters in KeyDown all count the same way.
const std::array<TEditMenuItem, 6> EditMenuItems = {{
    {1, u"復原", u"撤销", u"Ctrl+Z", 'U'},
    {2, u"剪下", u"剪切", u"Ctrl+X", 'T'},
    {3, u"複製", u"复制", u"Ctrl+C", 'C'},
    {4, u"貼上", u"粘贴", u"Ctrl+V", 'P'},
    {5, u"刪除", u"删除", u"Del", 'D'},
    {6, u"全選", u"全选", u"Ctrl+A", 'A'},
}};

namespace {

constexpr std::uint32_t kMenu = 0xF0F0F0, kMenuText = 0x000000, kGrey = 0x6D6D6D;
constexpr std::uint32_t kHighlight = 0x0078D7, kHighlightText = 0xFFFFFF, kShadow = 0xA0A0A0;
constexpr char kTraditionalFace[] = "Microsoft JhengHei";
constexpr char kSimplifiedFace[] = "Microsoft YaHei";

// Mixes each 8-bit channel with weight w (0 to 255) for fg; the 127 rounds to nearest. Channel 240
// towards 0 at w = 128 gives (240 * 127 + 127) / 255 = 120.
std::uint32_t Blend(std::uint32_t bg, std::uint32_t fg, int w) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int b = (bg >> shift) & 255, f = (fg >> shift) & 255;
    out |= static_cast<std::uint32_t>((b * (255 - w) + f * w + 127) / 255) << shift;
  }
  return out;
}

bool HasSeparatorBefore(int aId) { return aId == 2 || aId == 6; }

bool Inside(const TRect& r, int x, int y) { return x >= r.Left && y >= r.Top && x < r.Right && y < r.Bottom; }

void Fill(TRgbBitmap& b, const TRect& r, std::uint32_t c) {
  for (int y = std::max(0, r.Top); y < std::min(b.Height, r.Bottom); ++y)
    for (int x = std::max(0, r.Left); x < std::min(b.Width, r.Right); ++x) b.At(x, y) = c;
}

// Plain text straight from the font, for when the crisp renderer cannot draw.
void DrawPlainText(TRgbBitmap& b, const TRect& r, const std::string& face, int pixels,
                   std::u16string_view text, bool rightAligned, std::uint32_t colour) {
  plat::FontRenderer& fr = plat::SharedFontRenderer();
  const plat::FontSpec font = FontOfPixels(face, pixels);
  const plat::TextExtent e = fr.MeasureText(font, text);
  if (e.cx <= 0 || e.cy <= 0) return;
  plat::MonoCanvas canvas(e.cx, e.cy);
  fr.DrawText(canvas, 0, 0, font, text);
  const int x0 = rightAligned ? r.Right - e.cx : r.Left;
  const int y0 = r.Top + std::max(0, (r.Bottom - r.Top - e.cy) / 2);
  for (int y = 0; y < e.cy; ++y)
    for (int x = 0; x < e.cx; ++x) {
      const int tx = x0 + x, ty = y0 + y;
      // Coverage is cut at half, so this text has hard edges and needs no background colour to
      // blend with.
      if (canvas.At(x, y) >= 128 && tx >= 0 && ty >= 0 && tx < b.Width && ty < b.Height)
        b.At(tx, ty) = colour;
    }
}

}  // namespace

int TScaledEditPopup::Scaled(int n) const { return MulDiv(n, scale_, 480); }

bool TScaledEditPopup::Open(TA2Edit& aEdit, plat::Point aAt, plat::Point aKeyboardAt, bool aTraditional,
                            const TViewTransform& aTransform, plat::Point aWindow, TFullscreenView* aView) {
  // Both refusals come before a member is written, so a failed call leaves the menu as it was.
  if (!aEdit.Enabled()) return false;
  const plat::Rect client = aTransform.SurfaceRect();
  if (client.w < MinClientW || client.h < MinClientH) return false;
  const bool ro = aEdit.ReadOnly, pw = aEdit.IsPassword(), sel = aEdit.SelLength() > 0;
  const int len = static_cast<int>(aEdit.Text().size());
  // In item order, and not refreshed while the menu is open. A password field never offers cut or
  // copy, and select all is off when everything is already selected.
  enabled_ = {!ro && aEdit.CanUndo(),
              !ro && !pw && sel,
              !pw && sel,
              aEdit.CanPaste(),
              !ro && sel,
              len > 0 && !(aEdit.SelStart() == 0 && aEdit.SelLength() == len)};
  edit_ = &aEdit;
  traditional_ = aTraditional;
  transform_ = aTransform;
  // Must be set before the sizes below, which all go through Scaled.
  scale_ = aTransform.ScaleHeight();
  selected_ = 0;
  pressed_ = false;
  // Forces a new render, since the cache otherwise looks only at the selection; the raised
  // revision makes the view ask for the new pixels.
  pixelsSelected_ = -1;
  ++revision_;
  if (aAt.x < 0) aAt = aKeyboardAt;
  // At scale 480 the menu is 182 + 4 = 186 wide and 4 + 6 * 24 + 2 * 8 = 164 high.
  const int w = ItemWidth() + 2 * Border;
  const int h = 2 * Border + 6 * ItemHeight() + 2 * SeparatorHeight;
  // As a popup menu keeps on screen: to the left of and above the point when it does not fit.
  int x = aAt.x, y = aAt.y;
  // With x = 600 and a width of 186 in a 640 window, 786 does not fit, so the menu moves to 414.
  if (x + w > aWindow.x) x = std::max(0, x - w);
  if (y + h > aWindow.y) y = std::max(0, y - h);
  bounds_ = {x, y, x + w, y + h};
  view_ = aView;
  if (view_) view_->SetMouseTarget(this);
  return true;
}

const TA2Control* TScaledEditPopup::Owner() const { return edit_; }

// Sums the rows above and the gaps up to and including the item's own. At scale 480 with the top
// at 0, item 1 starts at 2, item 2 at 2 + 24 + 8 = 34 and item 6 at 138, ending at 162 just above
// the border.
TRect TScaledEditPopup::ItemRect(int aId) const {
  int y = bounds_.Top + Border;
  for (int id = 1; id < aId; ++id) y += ItemHeight();
  for (int id = 2; id <= aId; ++id)
    if (HasSeparatorBefore(id)) y += SeparatorHeight;
  return {bounds_.Left + Border, y, bounds_.Right - Border, y + ItemHeight()};
}

int TScaledEditPopup::ItemAt(int x, int y) const {
  for (int id = 1; id <= 6; ++id)
    if (Inside(ItemRect(id), x, y)) return id;
  return 0;
}

TRect TScaledEditPopup::Bounds() const {
  const plat::Point a = transform_.ViewToSurface({bounds_.Left, bounds_.Top});
  // Right and bottom are exclusive, so the last pixel inside is mapped and 1 is added afterwards.
  const plat::Point b = transform_.ViewToSurface({bounds_.Right - 1, bounds_.Bottom - 1});
  return {a.x, a.y, b.x + 1, b.y + 1};
}

plat::Point TScaledEditPopup::ToWindow(int x, int y) const { return transform_.SurfaceToView({x, y}); }

// With a host, the popup is taken down there and the reset comes back through Dismissed; without
// one the menu resets itself.
void TScaledEditPopup::Close() {
  TA2Edit* e = edit_;
  if (e && e->Host())
    e->Host()->ClosePopup(this);  // calls Dismissed
  else
    Dismissed();
}

void TScaledEditPopup::Dismissed() {
  // Another target may have been set since, and that one must stay.
  if (view_ && view_->MouseTarget() == this) view_->SetMouseTarget(nullptr);
  view_ = nullptr;
  edit_ = nullptr;
  pressed_ = false;
}

bool TScaledEditPopup::Execute(int aId) {
  // Item 0 (nothing selected) and disabled items are refused here with the menu still open.
  if (aId < 1 || aId > 6 || !enabled_[aId - 1] || !edit_) return false;
  // The reference is taken before Close because that sets edit_ to null; the action runs with the
  // menu already gone.
  TA2Edit& e = *edit_;
  Close();
  switch (aId) {
    case 1:
      e.Undo();
      break;
    case 2:
      e.CutToClipboard();
      break;
    case 3:
      e.CopyToClipboard();
      break;
    case 4:
      e.PasteFromClipboard();
      break;
    case 5:
      e.ClearSelection();
      break;
    case 6:
      e.SetSel(0, static_cast<int>(e.Text().size()));
      break;
  }
  return true;
}

void TScaledEditPopup::RenderItem(int aId) {
  const TEditMenuItem& item = EditMenuItems[aId - 1];
  const TRect r = ItemRect(aId);
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  const int ox = r.Left - bounds_.Left, oy = r.Top - bounds_.Top;
  const bool on = enabled_[aId - 1];
  const std::uint32_t bg = (aId == selected_ && on) ? kHighlight : kMenu;
  const std::uint32_t fg = !on ? kGrey : (aId == selected_ ? kHighlightText : kMenuText);
  const std::string face = traditional_ ? kTraditionalFace : kSimplifiedFace;
  const std::u16string& caption = traditional_ ? item.Traditional : item.Simplified;
  TRgbBitmap bmp(w, h);
  const int inset = Scaled(12);
  // The text is drawn into a scratch bitmap that is read below as a mask: a low byte of 255 is
  // background, 0 is full text.
  const bool a =
      DrawSupersampledText(bmp, {inset, 0, w / 2, h}, caption, 1, 0, 0, 0xFFFFFF, false, false, scale_, face);
  const bool b = DrawSupersampledText(bmp, {w / 2, 0, w - inset, h}, item.Shortcut, 2, 0, 0, 0xFFFFFF, false,
                                      false, scale_, kSimplifiedFace);
  TRgbBitmap out(w, h, bg);
  // If either half fails, both are redrawn plainly, so a row never mixes the two renderers.
  if (!a || !b) {
    DrawPlainText(out, {inset, 0, w / 2, h}, face, Scaled(12), caption, false, fg);
    DrawPlainText(out, {w / 2, 0, w - inset, h}, kSimplifiedFace, Scaled(12), item.Shortcut, true, fg);
  } else {
    // JhengHei captions come out thin: their weight is lifted a little.
    const bool bolder = traditional_;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int i = bmp.At(x, y) & 255;
        int weight = 255 - i;
        // Lifts the middle weights and leaves 0 and 255 alone: i = 128 has weight 127 and becomes
        // 127 + 128 * 127 / 510 = 158. Only the caption half is changed, as the shortcut uses the
        // other face.
        if (bolder && x < w / 2) weight = std::min(255, weight + i * weight / 510);
        out.At(x, y) = Blend(bg, fg, weight);
      }
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels_[static_cast<std::size_t>(oy + y) * (bounds_.Right - bounds_.Left) + (ox + x)] =
          0xFF000000u | out.At(x, y);
}

void TScaledEditPopup::Render() {
  const int w = bounds_.Right - bounds_.Left, h = bounds_.Bottom - bounds_.Top;
  TRgbBitmap frame(w, h, kShadow);
  Fill(frame, {1, 1, w - 1, h - 1}, kMenu);
  const int lineH = std::max(1, Scaled(1)), inset = Scaled(5);
  for (int id = 2; id <= 6; ++id) {
    if (!HasSeparatorBefore(id)) continue;
    // An item's top already lies below its gap, so the gap starts SeparatorHeight higher. At scale
    // 480 item 2 has its gap at 26 to 34 and the line at 29.
    const int top = ItemRect(id).Top - bounds_.Top - SeparatorHeight;
    const int y = top + (SeparatorHeight - lineH) / 2;
    Fill(frame, {Border + inset, y, w - Border - inset, y + lineH}, kShadow);
  }
  // The buffer must have its full size before RenderItem, which writes into it by index.
  pixels_.assign(static_cast<std::size_t>(w) * h, 0);
  for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = 0xFF000000u | frame.Pixels[i];
  for (int id = 1; id <= 6; ++id) RenderItem(id);
}

const std::vector<std::uint32_t>& TScaledEditPopup::Pixels() {
  if (pixelsSelected_ != selected_ || pixels_.empty()) {
    Render();
    pixelsSelected_ = selected_;
  }
  return pixels_;
}

bool TScaledEditPopup::PostScaled(TFullscreenView& aView) {
  if (!edit_) return false;
  const std::vector<std::uint32_t>& px = Pixels();
  // The selection is 0 to 6, so eight values per opening keep the numbers distinct: revision 3
  // with item 2 gives 26.
  aView.PostLayer(ViewPopupLayer, this, revision_ * 8 + static_cast<std::uint64_t>(selected_),
                  {bounds_.Left, bounds_.Top, bounds_.Right - bounds_.Left, bounds_.Bottom - bounds_.Top},
                  [&px] { return px; });
  return true;
}

// Copies the menu 1:1, taking its window bounds as picture coordinates, and reduces the colours to
// 15 bits.
void TScaledEditPopup::Paint(TA2Image& aTarget) {
  if (!edit_) return;
  const std::vector<std::uint32_t>& px = Pixels();
  const int w = bounds_.Right - bounds_.Left;
  for (int y = bounds_.Top; y < bounds_.Bottom; ++y)
    for (int x = bounds_.Left; x < bounds_.Right; ++x)
      aTarget.SetPixel(
          x, y, RgbTo555(px[static_cast<std::size_t>(y - bounds_.Top) * w + (x - bounds_.Left)] & 0xFFFFFF));
}

// While the menu is open every event counts as used, including those that change nothing, so
// nothing beneath it reacts.
bool TScaledEditPopup::WindowMouse(const plat::Event& e) {
  using plat::EventType;
  if (!edit_) return false;
  switch (e.type) {
    case EventType::MouseMove:
      selected_ = ItemAt(e.x, e.y);
      break;
    case EventType::MouseDown:
      if (!Inside(bounds_, e.x, e.y)) {
        Close();  // a press elsewhere only closes the menu
        break;
      }
      pressed_ = true;
      selected_ = ItemAt(e.x, e.y);
      break;
    case EventType::MouseUp:
      // A release counts only after a press inside the menu. Over a separator ItemAt gives 0,
      // Execute refuses it and the menu stays open.
      if (e.button == plat::MouseButton::Middle || !pressed_) break;
      pressed_ = false;
      Execute(ItemAt(e.x, e.y));
      break;
    default:
      break;
  }
  return true;
}

// A press or release that reached the menu through the picture, handled as in window pixels.
void TScaledEditPopup::SurfaceMouse(plat::EventType aType, plat::MouseButton aButton, int x, int y) {
  const plat::Point p = ToWindow(x, y);
  plat::Event e;
  e.type = aType;
  e.button = aButton;
  e.x = p.x;
  e.y = p.y;
  WindowMouse(e);
}

void TScaledEditPopup::MouseDown(plat::MouseButton aButton, int x, int y) {
  SurfaceMouse(plat::EventType::MouseDown, aButton, x, y);
}

void TScaledEditPopup::MouseMove(int x, int y) {
  const plat::Point p = ToWindow(x, y);
  selected_ = ItemAt(p.x, p.y);
}

void TScaledEditPopup::MouseUp(plat::MouseButton aButton, int x, int y) {
  SurfaceMouse(plat::EventType::MouseUp, aButton, x, y);
}

bool TScaledEditPopup::KeyDown(std::uint16_t aKey, std::uint8_t) {
  switch (aKey) {
    case plat::vk::Escape:
      Close();
      return true;
    case plat::vk::Up:
      // From no selection, Up goes to the last item and Down to the first. Disabled items are
      // stepped on too, but are drawn without highlight and Return does not run them.
      selected_ = selected_ <= 1 ? 6 : selected_ - 1;
      return true;
    case plat::vk::Down:
      selected_ = selected_ >= 6 ? 1 : selected_ + 1;
      return true;
    case plat::vk::Return:
      Execute(selected_);
      return true;
    default:
      break;
  }
  static constexpr char kLetters[] = "UTCPDA";
  // The loop ends at 6 to leave out the terminating null. The letter of a disabled item is
  // swallowed and the menu stays open.
  for (int i = 0; i < 6; ++i)
    if (aKey == static_cast<std::uint16_t>(kLetters[i])) {
      Execute(i + 1);
      return true;
    }
  return true;  // the menu has the keyboard while it is open
}

}  // namespace client
