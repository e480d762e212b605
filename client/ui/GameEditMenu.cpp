#include "client/ui/GameEditMenu.h"

#include <algorithm>

#include "client/ui/A2Edit.h"
#include "client/ui/SupersampledText.h"

namespace client {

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

std::uint32_t Blend(std::uint32_t bg, std::uint32_t fg, int w) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int b = (bg >> shift) & 255, f = (fg >> shift) & 255;
    out |= static_cast<std::uint32_t>((b * (255 - w) + f * w + 127) / 255) << shift;
  }
  return out;
}

bool HasSeparatorBefore(int aId) { return aId == 2 || aId == 6; }

}  // namespace

bool TGameEditMenu::Open(TA2Edit& aEdit, plat::Point aAt, bool aTraditional, plat::Point aScreen) {
  if (!aEdit.Enabled() || aScreen.x < 300 || aScreen.y < 180) return false;
  const bool ro = aEdit.ReadOnly, pw = aEdit.IsPassword(), sel = aEdit.SelLength() > 0;
  const int len = static_cast<int>(aEdit.Text().size());
  enabled_ = {!ro && aEdit.CanUndo(),
              !ro && !pw && sel,
              !pw && sel,
              aEdit.CanPaste(),
              !ro && sel,
              len > 0 && !(aEdit.SelStart() == 0 && aEdit.SelLength() == len)};
  edit_ = &aEdit;
  traditional_ = aTraditional;
  selected_ = 0;
  cacheSelected_ = -1;
  if (aAt.x < 0) {
    const TRect c = aEdit.CaretRect();
    aAt = {c.Left, c.Bottom};
  }
  const int h = 2 * Border + 6 * ItemHeight + 2 * SeparatorHeight;
  int x = aAt.x, y = aAt.y;
  if (x + Width > aScreen.x) x = std::max(0, x - Width);
  if (y + h > aScreen.y) y = std::max(0, y - h);
  bounds_ = {x, y, x + Width, y + h};
  return true;
}

const TA2Control* TGameEditMenu::Owner() const { return edit_; }

TRect TGameEditMenu::ItemRect(int aId) const {
  int y = bounds_.Top + Border;
  for (int id = 1; id < aId; ++id) y += ItemHeight;
  for (int id = 2; id <= aId; ++id)
    if (HasSeparatorBefore(id)) y += SeparatorHeight;
  return {bounds_.Left + Border, y, bounds_.Right - Border, y + ItemHeight};
}

int TGameEditMenu::ItemAt(int x, int y) const {
  for (int id = 1; id <= 6; ++id) {
    const TRect r = ItemRect(id);
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return id;
  }
  return 0;
}

void TGameEditMenu::Close() {
  TA2Edit* e = edit_;
  if (e && e->Host()) e->Host()->ClosePopup(this);
  edit_ = nullptr;
}

bool TGameEditMenu::Execute(int aId) {
  if (aId < 1 || aId > 6 || !enabled_[aId - 1] || !edit_) return false;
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

void TGameEditMenu::PaintItem(TA2Image& aTarget, int aId) {
  const TEditMenuItem& item = EditMenuItems[aId - 1];
  const TRect r = ItemRect(aId);
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  const bool on = enabled_[aId - 1];
  const std::uint32_t bg = (aId == selected_ && on) ? kHighlight : kMenu;
  const std::uint32_t fg = !on ? kGrey : (aId == selected_ ? kHighlightText : kMenuText);
  const std::string face = traditional_ ? "Microsoft JhengHei" : "Microsoft YaHei";
  const std::u16string& caption = traditional_ ? item.Traditional : item.Simplified;
  TRgbBitmap bmp(w, h);
  const bool a =
      DrawSupersampledText(bmp, {12, 0, w / 2, h}, caption, 1, 0, 0, 0xFFFFFF, false, false, 480, face);
  const bool b = DrawSupersampledText(bmp, {w / 2, 0, w - 12, h}, item.Shortcut, 2, 0, 0, 0xFFFFFF, false,
                                      false, 480, "Microsoft YaHei");
  if (!a || !b) {
    // Without the crisp renderer: plain game text.
    aTarget.FillRect(r, RgbTo555(bg));
    const int ty = r.Top + LineTopOffset(h);
    WTextOut(aTarget, r.Left + 12, ty, RgbTo555(fg), caption);
    WTextOut(aTarget, r.Right - 12 - WTextWidth(item.Shortcut), ty, RgbTo555(fg), item.Shortcut);
    return;
  }
  const bool bolder = traditional_;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int i = bmp.At(x, y) & 255;
      int weight = 255 - i;
      if (bolder && x < w / 2) weight = std::min(255, weight + i * weight / 510);
      aTarget.SetPixel(r.Left + x, r.Top + y, RgbTo555(Blend(bg, fg, weight)));
    }
}

void TGameEditMenu::Render(TA2Image& img) {
  // Drawn at the origin, then placed.
  const TRect at = bounds_;
  bounds_ = {0, 0, at.Right - at.Left, at.Bottom - at.Top};
  img = TA2Image(bounds_.Right, bounds_.Bottom);
  img.FillRect(bounds_, RgbTo555(kShadow));
  img.FillRect({1, 1, bounds_.Right - 1, bounds_.Bottom - 1}, RgbTo555(kMenu));
  for (int id = 1; id <= 6; ++id) {
    if (HasSeparatorBefore(id)) {
      const int y = ItemRect(id).Top - SeparatorHeight / 2;
      DrawHLine(img, Border + 5, y, RgbTo555(kShadow), Width - 2 * Border - 10);
    }
    PaintItem(img, id);
  }
  bounds_ = at;
}

void TGameEditMenu::Paint(TA2Image& aTarget) {
  if (!edit_) return;
  if (cacheSelected_ != selected_ || cache_.Empty()) {
    Render(cache_);
    cacheSelected_ = selected_;
  }
  const TA2Image& img = cache_;
  for (int y = 0; y < bounds_.Bottom - bounds_.Top; ++y)
    for (int x = 0; x < bounds_.Right - bounds_.Left; ++x)
      aTarget.SetPixel(bounds_.Left + x, bounds_.Top + y, img.Pixel(x, y));
}

void TGameEditMenu::MouseDown(plat::MouseButton, int x, int y) { selected_ = ItemAt(x, y); }

void TGameEditMenu::MouseMove(int x, int y) { selected_ = ItemAt(x, y); }

void TGameEditMenu::MouseUp(plat::MouseButton aButton, int x, int y) {
  if (aButton == plat::MouseButton::Middle) return;
  Execute(ItemAt(x, y));
}

bool TGameEditMenu::KeyDown(std::uint16_t aKey, std::uint8_t) {
  switch (aKey) {
    case plat::vk::Escape:
      Close();
      return true;
    case plat::vk::Up:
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
  for (int i = 0; i < 6; ++i)
    if (aKey == static_cast<std::uint16_t>(kLetters[i])) {
      Execute(i + 1);
      return true;
    }
  return true;  // the menu has the keyboard while it is open
}

}  // namespace client
