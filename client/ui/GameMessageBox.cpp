#include "client/ui/GameMessageBox.h"

#include <algorithm>

#include "client/ui/A2ListBox.h"
#include "client/ui/GameDisplayText.h"
#include "platform/CodePage.h"
#include "platform/SystemMessageBox.h"

namespace client {

namespace {

constexpr std::uint16_t kWhite = MakeRGB555(31, 31, 31), kBlack = 0;
constexpr std::uint32_t kFaceRgb = 0xF0F0F0;
constexpr int kScrollStep = 48;

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

std::u16string WithoutBreaks(std::u16string_view t) {
  std::u16string out;
  for (char16_t c : t)
    if (!IsBreak(c)) out += c;
  return out;
}

void Line45(TA2Image& img, int x0, int y0, int x1, int y1, std::uint16_t c) {
  const int n = std::abs(x1 - x0), sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
  for (int i = 0; i <= n; ++i) img.SetPixel(x0 + i * sx, y0 + i * sy, c);
}

void FillCircle(TA2Image& img, int cx, int cy, int r, std::uint16_t c) {
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x)
      if (x * x + y * y <= r * r) img.SetPixel(cx + x, cy + y, c);
}

// 24 x 24 stand-ins for the system's error, warning and information icons.
void PaintIcon(TA2Image& img, int x, int y, int aKind) {
  const std::uint16_t white = kWhite;
  if (aKind == 1) {
    FillCircle(img, x + 11, y + 11, 11, MakeRGB555(25, 3, 3));
    for (int d = -1; d <= 1; ++d) {
      Line45(img, x + 6 + d, y + 6, x + 16 + d, y + 16, white);
      Line45(img, x + 16 + d, y + 6, x + 6 + d, y + 16, white);
    }
  } else if (aKind == 3) {
    for (int row = 0; row < 22; ++row)
      DrawHLine(img, x + 11 - row / 2, y + 1 + row, MakeRGB555(31, 26, 2), row + 1);
    img.FillRect({x + 10, y + 7, x + 13, y + 17}, MakeRGB555(1, 1, 1));
    img.FillRect({x + 10, y + 18, x + 13, y + 21}, MakeRGB555(1, 1, 1));
  } else if (aKind == 4) {
    FillCircle(img, x + 11, y + 11, 11, MakeRGB555(2, 12, 27));
    img.FillRect({x + 10, y + 4, x + 13, y + 7}, white);
    img.FillRect({x + 10, y + 9, x + 13, y + 19}, white);
  }
}

void FocusRect(TRgbBitmap& img, const TRect& r) {
  auto dot = [&img](int x, int y) {
    if (x >= 0 && y >= 0 && x < img.Width && y < img.Height) img.At(x, y) = 0;
  };
  for (int x = r.Left; x < r.Right; x += 2) {
    dot(x, r.Top);
    dot(x, r.Bottom - 1);
  }
  for (int y = r.Top; y < r.Bottom; y += 2) {
    dot(r.Left, y);
    dot(r.Right - 1, y);
  }
}

bool SameRect(const TRect& a, const TRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

std::uint16_t To555(std::uint32_t c) { return MakeRGB555((c >> 19) & 31, (c >> 11) & 31, (c >> 3) & 31); }

TRect& DialogAreaMemory() {
  static TRect area;
  return area;
}

}  // namespace

std::optional<TRect> RecordDialogArea(const plat::Window& aWindow) {
  const plat::Point size = aWindow.Size(), px = aWindow.PixelSize();
  if (aWindow.IsMinimized() || size.x < 300 || size.y < 180) return std::nullopt;
  DialogAreaMemory() = {0, 0, px.x, px.y};
  return DialogAreaMemory();
}

TRect DialogArea(const plat::Window& aWindow) {
  const TRect& r = DialogAreaMemory();
  if (r.Right > r.Left && r.Bottom > r.Top) return r;
  const plat::Rect d = aWindow.DisplayBounds();
  const plat::Point at = aWindow.Position();
  return {d.x - at.x, d.y - at.y, d.x - at.x + d.w, d.y - at.y + d.h};
}

int ScaledArrowCell(int aWidth, int aHeight) {
  constexpr int kArrowCell = 32;
  const long long w = aWidth, h = aHeight;
  const long long n = w * 480 > h * 640 ? kArrowCell * h / 480 : kArrowCell * w / 640;
  return static_cast<int>(std::max(1LL, n));
}

bool TNoticePlacementTimer::Due(std::uint64_t aNowMs) {
  if (last_ && aNowMs - *last_ < 120) return false;
  last_ = aNowMs;
  return true;
}

std::u16string RewrapNoticeText(std::u16string_view aText, int aWidth, const TTextWidthFn& aWidthOf) {
  std::u16string out;
  std::size_t i = 0;
  const std::size_t n = aText.size();
  while (i < n) {
    if (IsBreak(aText[i])) {
      out += aText[i++];
      continue;
    }
    std::size_t j = i;
    while (j < n && j - i < 128 && !IsBreak(aText[j])) ++j;
    const std::u16string_view seg = aText.substr(i, j - i);
    const bool cutAt128 = seg.size() == 128 && j < n && !IsBreak(aText[j]);
    for (std::size_t k = 0; k < seg.size();) {
      std::size_t m = 1;
      while (k + m < seg.size() && aWidthOf(seg.substr(k, m + 1)) <= aWidth) ++m;
      if (m > 1 && IsHigh(seg[k + m - 1])) --m;
      if (k > 0) out += u"\r\n";
      out += seg.substr(k, m);
      k += m;
    }
    if (cutAt128) out += u"\r\n";
    i = j;
  }
  return out;
}

TNoticeLayout LayoutNotice(std::u16string_view aText, int aIconSpace, const TTextWidthFn& aWidthOf,
                           int aLineHeight) {
  TNoticeLayout l;
  l.IconSpace = aIconSpace;
  const int tw = aWidthOf(WithoutBreaks(aText));
  l.W = std::max(274, std::min(470, tw + aIconSpace + 32));
  l.Body = std::u16string(aText);
  const int first = l.W - aIconSpace - 28;
  l.Lines = WrapText(l.Body, first, aWidthOf);
  int h = aLineHeight * static_cast<int>(l.Lines.size());
  if (TextBlockWidth(l.Lines, aWidthOf) > first || h > 346) {
    const int second = l.W - aIconSpace - 48;
    l.Body = RewrapNoticeText(aText, second, aWidthOf);
    l.Lines = WrapText(l.Body, second, aWidthOf);
    h = aLineHeight * static_cast<int>(l.Lines.size());
  }
  l.TextHeight = h;
  l.H = std::min(452, std::max(150, h + 106));
  l.ScrollRange = std::max(0, h - l.H + 106);
  return l;
}

// ---- TNotice ---------------------------------------------------------------------------------

TNotice::TNotice(std::u16string aText, std::u16string aCaption, unsigned aType, bool aTraditional,
                 plat::FontRenderer* aRenderer)
    : fr_(aRenderer ? *aRenderer : plat::SharedFontRenderer()),
      caption_(std::move(aCaption)),
      type_(aType),
      traditional_(aTraditional) {
  const unsigned buttons = aType & 0x0F;
  twoButtons_ = buttons == MB_OKCANCEL || buttons == MB_YESNO;
  face_ = aTraditional ? "Microsoft JhengHei" : "Microsoft YaHei";
  font_ = FontOfPixels(face_, 12);
  const unsigned icon = (aType >> 4) & 0x0F;
  const int iconSpace = (icon == 1 || icon == 3 || icon == 4) ? 34 : 0;
  auto widthOf = [this](std::u16string_view t) { return fr_.MeasureText(font_, t).cx; };
  layout_ = LayoutNotice(aText, iconSpace, widthOf, std::max(1, fr_.MeasureText(font_, u"M").cy));
}

std::u16string TNotice::ButtonCaption(int aId) const {
  if (aId == kButton2) return YesNo() ? u"否" : u"取消";
  if (YesNo()) return u"是";
  return traditional_ ? u"確定" : u"确定";
}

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
      return YesNo() ? TRect{} : TRect{W - 35, 1, W - 1, 27};
    default:
      return {};
  }
}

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
  if (placed_ && SameRect(aArea, area_)) return false;
  area_ = aArea;
  const int w = aArea.Right - aArea.Left, h = aArea.Bottom - aArea.Top;
  scale_ = std::max(1, std::min(h, w * 480 / 640));
  const plat::Point size = ScaledSize();
  pos_ = {aArea.Left + (w - size.x) / 2, aArea.Top + (h - size.y) / 2};
  placed_ = true;
  return true;
}

bool TNotice::UpdatePlacement(const std::optional<TRect>& aOwnerArea, const TRect& aFallback) {
  if (aOwnerArea) return Place(*aOwnerArea);
  return placed_ ? false : Place(aFallback);
}

void TNotice::ScrollBy(int aDelta) { scroll_ = std::clamp(scroll_ + aDelta, 0, layout_.ScrollRange); }

void TNotice::Command(int aId, bool aFromButtonWindow) {
  if (aId == kScrollUp) return ScrollBy(-kScrollStep);
  if (aId == kScrollDown) return ScrollBy(kScrollStep);
  if (!twoButtons_) {
    if (aId == kButton1 || aId == kButton2 || aId == kClose) result_ = IDOK;
  } else if (YesNo()) {
    if (aId == kButton1) result_ = IDYES;
    if (aId == kButton2 && aFromButtonWindow) result_ = IDNO;
  } else {
    if (aId == kButton1) result_ = IDOK;
    if (aId == kButton2 || aId == kClose) result_ = IDCANCEL;
  }
}

void TNotice::CloseRequest() {
  if (!twoButtons_)
    result_ = IDOK;
  else if (!YesNo())
    result_ = IDCANCEL;
}

bool TNotice::HandleEvent(const plat::Event& e) {
  using plat::EventType;
  const int x = e.x - pos_.x, y = e.y - pos_.y;
  switch (e.type) {
    case EventType::MouseDown:
      if (e.button != plat::MouseButton::Left) return true;
      if (const int el = ElementAt(x, y)) {
        pressed_ = hot_ = el;
        if (twoButtons_ && (el == kButton1 || el == kButton2 || el == kClose)) default_ = el;
      } else if (x >= 0 && y >= 0 && x < Scaled(layout_.W) && y < Scaled(27)) {
        dragging_ = true;
        grab_ = {x, y};
      }
      return true;
    case EventType::MouseMove:
      if (dragging_) pos_ = {e.x - grab_.x, e.y - grab_.y};
      if (pressed_) hot_ = ElementAt(x, y) == pressed_ ? pressed_ : 0;
      return true;
    case EventType::MouseUp: {
      if (e.button != plat::MouseButton::Left) return true;
      dragging_ = false;
      const int el = pressed_;
      pressed_ = hot_ = 0;
      if (el && ElementAt(x, y) == el) Command(el, true);
      return true;
    }
    case EventType::MouseWheel:
      if (e.wheel != 0) ScrollBy(e.wheel > 0 ? -kScrollStep : kScrollStep);
      return true;
    case EventType::KeyDown:
      switch (e.vk) {
        case plat::vk::Return:
        case plat::vk::Space:
          Command(default_, true);
          break;
        case plat::vk::Escape:
          Command(kButton2, false);
          break;
        case plat::vk::Tab:
        case plat::vk::Left:
        case plat::vk::Right:
          if (twoButtons_) default_ = default_ == kButton1 ? kButton2 : kButton1;
          break;
        default:
          break;
      }
      return true;
    case EventType::Quit:
      CloseRequest();
      return true;
    default:
      return false;
  }
}

void TNotice::PaintText(TA2Image& img, const TRect& r, std::u16string_view t, std::uint16_t c,
                        bool centre) const {
  const int w = fr_.MeasureText(font_, t).cx, h = fr_.MeasureText(font_, u"M").cy;
  const int x = centre ? r.Left + (r.Right - r.Left - w) / 2 : r.Left;
  DrawFontText(img, x, r.Top + (r.Bottom - r.Top - h) / 2, font_, t, c, r, fr_);
}

void TNotice::PaintFrame(TA2Image& img, const TRect& r, bool aPushed) const {
  img.FillRect(r, RgbTo555(kFaceRgb));
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  const std::uint16_t tl = aPushed ? kBlack : kWhite, br = aPushed ? kWhite : kBlack;
  const std::uint16_t shadow = MakeRGB555(20, 20, 20);
  DrawHLine(img, r.Left, r.Top, tl, w);
  DrawVLine(img, r.Left, r.Top, tl, h);
  DrawHLine(img, r.Left, r.Bottom - 1, br, w);
  DrawVLine(img, r.Right - 1, r.Top, br, h);
  DrawHLine(img, r.Left + 1, aPushed ? r.Top + 1 : r.Bottom - 2, shadow, w - 2);
  DrawVLine(img, aPushed ? r.Left + 1 : r.Right - 2, r.Top + 1, shadow, h - 2);
}

TA2Image TNotice::Render(int aPressed) const {
  const int W = layout_.W, H = layout_.H;
  TA2Image img(W, H);
  img.Clear(kWhite);
  DrawHLine(img, 0, 0, kBlack, W);
  DrawHLine(img, 0, H - 1, kBlack, W);
  DrawVLine(img, 0, 0, kBlack, H);
  DrawVLine(img, W - 1, 0, kBlack, H);
  img.FillRect({1, H - 51, W - 1, H - 1}, RgbTo555(kFaceRgb));

  const TRect capRect{6, 1, W - 36, 27};
  auto widthOf = [this](std::u16string_view t) { return fr_.MeasureText(font_, t).cx; };
  PaintText(img, capRect, EllipsisText(caption_, capRect.Right - capRect.Left, widthOf), kBlack, false);

  for (int id : {kButton1, kButton2}) {
    const TRect r = ElementRect(id);
    if (r.Right <= r.Left) continue;
    const bool p = aPressed == id;
    PaintFrame(img, r, p);
    const TRect t{r.Left + (p ? 1 : 0), r.Top + (p ? 1 : 0), r.Right + (p ? 1 : 0), r.Bottom + (p ? 1 : 0)};
    PaintText(img, t, ButtonCaption(id), kBlack, true);
  }
  if (const TRect c = ElementRect(kClose); c.Right > c.Left) {
    const bool p = aPressed == kClose;
    if (p) PaintFrame(img, c, true);
    const int d = p ? 1 : 0;
    Line45(img, c.Left + 13 + d, 8 + d, c.Left + 22 + d, 17 + d, kBlack);
    Line45(img, c.Left + 21 + d, 8 + d, c.Left + 12 + d, 17 + d, kBlack);
  }
  PaintIcon(img, 14, (H - 102) / 2 + 27, (type_ >> 4) & 0x0F);

  int top = (H - layout_.TextHeight - 78) / 2 + 27, right = W - 14;
  if (Scrolling()) {
    for (int id : {kScrollUp, kScrollDown}) {
      const TRect r = ElementRect(id);
      PaintFrame(img, r, aPressed == id);
      DrawArrow(img, r, id == kScrollUp, kBlack);
    }
    top = 41 - scroll_;
    right = W - 34;
  }
  const TRect clip{14, 41, right, H - 65};
  const int lineH = std::max(1, fr_.MeasureText(font_, u"M").cy);
  for (std::size_t i = 0; i < layout_.Lines.size(); ++i)
    DrawFontText(img, layout_.IconSpace + 14, top + static_cast<int>(i) * lineH, font_, layout_.Lines[i],
                 kBlack, clip, fr_);
  return img;
}

TRgbBitmap TNotice::ComposeScaled(int aPressed) const {
  const int W = layout_.W, H = layout_.H, S = scale_;
  TRgbBitmap out = StretchHalftone(Render(aPressed), W, H, Scaled(W), Scaled(H));
  auto sc = [this](const TRect& r) {
    return TRect{Scaled(r.Left), Scaled(r.Top), Scaled(r.Right), Scaled(r.Bottom)};
  };
  if (S > 480) {
    // The face as the base picture holds it, so the crisp captions sit on the same grey.
    const std::uint32_t face = Rgb555ToRgb(RgbTo555(kFaceRgb));
    for (int y = Scaled(2); y < Scaled(27); ++y)
      for (int x = Scaled(3); x < Scaled(7); ++x) out.At(x, y) = 0xFFFFFF;
    DrawSupersampledText(out, sc({6, 2, W - 36, 27}), caption_, 0, 0, 0, 0xFFFFFF, false, false, S, face_,
                         &fr_);
    const TRect body{layout_.IconSpace + 13, 40, W - 13 - (Scrolling() ? 20 : 0), H - 64};
    DrawSupersampledText(out, sc(body), layout_.Body, 0, layout_.ScrollRange, scroll_, 0xFFFFFF, true, false,
                         S, face_, &fr_);
    for (int id : {kButton1, kButton2}) {
      const TRect r = ElementRect(id);
      if (r.Right <= r.Left) continue;
      const int d = aPressed == id ? 1 : 0;
      DrawSupersampledText(out, sc({r.Left + d + 16, r.Top + d + 3, r.Right + d - 16, r.Bottom + d - 3}),
                           ButtonCaption(id), 0, 0, 0, face, false, true, S, face_, &fr_);
    }
  }
  if (twoButtons_ && (default_ == kButton1 || default_ == kButton2)) {
    const TRect r = sc(ElementRect(default_));
    const int inset = Scaled(4);
    FocusRect(out, {r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset});
  }
  return out;
}

void TNotice::Paint(TA2Image& aTarget) const {
  const long long key = (static_cast<long long>(scale_) << 40) | (static_cast<long long>(scroll_) << 16) |
                        (hot_ << 8) | default_;
  if (key != cacheKey_) {
    cache_ = ComposeScaled(hot_);
    cacheKey_ = key;
  }
  const int x0 = std::max(0, -pos_.x), y0 = std::max(0, -pos_.y);
  const int x1 = std::min(cache_.Width, aTarget.Width() - pos_.x);
  const int y1 = std::min(cache_.Height, aTarget.Height() - pos_.y);
  for (int y = y0; y < y1; ++y) {
    std::uint16_t* row = aTarget.Row(pos_.y + y) + pos_.x;
    for (int x = x0; x < x1; ++x) row[x] = To555(cache_.At(x, y));
  }
}

// ---- running it ------------------------------------------------------------------------------

int RunNoticeOnWindow(plat::Window& aWindow, TNotice& aNotice, const std::function<void(TA2Image&)>& aCompose,
                      const std::function<void()>& aIdle, int aWidth, int aHeight) {
  TA2Image frame(aWidth, aHeight);
  aNotice.Place({0, 0, aWidth, aHeight});
  while (aNotice.Result() == 0) {
    for (plat::Event e : aWindow.PollEvents()) {
      if (e.type == plat::EventType::MouseDown || e.type == plat::EventType::MouseUp ||
          e.type == plat::EventType::MouseMove || e.type == plat::EventType::MouseWheel) {
        const plat::Point p = aWindow.Transform().WindowToPicture({e.x, e.y});
        e.x = p.x;
        e.y = p.y;
      }
      aNotice.HandleEvent(e);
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
  const plat::MessageBoxIcon kind = icon == 1   ? plat::MessageBoxIcon::Error
                                    : icon == 3 ? plat::MessageBoxIcon::Warning
                                                : plat::MessageBoxIcon::Information;
  const plat::MessageBoxAnswer a = plat::ShowSystemMessageBox(utf8(aCaption), utf8(aText), kind, buttons);
  if (!a.shown) return 0;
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
  if (result <= 0) result = SystemNotice(aText, aCaption, aType, aTraditional);
  return result;
}

int ShowNoticeOk(TNoticeHost* aHost, const std::u16string& aText, const std::u16string& aCaption,
                 bool aTraditional) {
  return ShowNotice(aHost, aText, aCaption, MB_OK, aTraditional);
}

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
