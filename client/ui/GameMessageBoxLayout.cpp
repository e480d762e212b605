// Laying the box out in 640 x 480 units: its size from the text, the text rewrapped when it
// does not fit, and where scaled dialogs centre.
#include "client/ui/GameMessageBox.h"

#include <algorithm>

namespace client {

namespace {

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }
bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// Joins the lines so the text can be measured as one, which gives LayoutNotice the width it would
// like.
std::u16string WithoutBreaks(std::u16string_view t) {
  std::u16string out;
  for (char16_t c : t)
    if (!IsBreak(c)) out += c;
  return out;
}

// Shared by RecordDialogArea and DialogArea; it stays empty until a window has qualified.
TRect& DialogAreaMemory() {
  static TRect area;
  return area;
}

}  // namespace

std::optional<TRect> RecordDialogArea(const plat::Window& aWindow) {
  const plat::Point size = aWindow.Size(), px = aWindow.PixelSize();
  // The limits are tested on the window size, while the remembered area is in pixels; the two can
  // differ on a scaled display. A refused window leaves the earlier area in place.
  if (aWindow.IsMinimized() || size.x < 300 || size.y < 180) return std::nullopt;
  DialogAreaMemory() = {0, 0, px.x, px.y};
  return DialogAreaMemory();
}

TRect DialogArea(const plat::Window& aWindow) {
  const TRect& r = DialogAreaMemory();
  if (r.Right > r.Left && r.Bottom > r.Top) return r;
  const plat::Rect d = aWindow.DisplayBounds();
  const plat::Point at = aWindow.Position();
  // The display is expressed relative to the window's corner: a 1920 wide display at 0 with the
  // window at 200 gives -200 to 1720.
  return {d.x - at.x, d.y - at.y, d.x - at.x + d.w, d.y - at.y + d.h};
}

int ScaledArrowCell(int aWidth, int aHeight) {
  constexpr int kArrowCell = 32;
  const long long w = aWidth, h = aHeight;
  // Compares the aspect ratios by cross-multiplying, in 64 bits against overflow. 1280 x 720 is
  // wider than 4:3, so the height counts: 32 * 720 / 480 = 48.
  const long long n = w * 480 > h * 640 ? kArrowCell * h / 480 : kArrowCell * w / 640;
  return static_cast<int>(std::max(1LL, n));
}

bool TNoticePlacementTimer::Due(std::uint64_t aNowMs) {
  // A refused call does not restart the interval: after a check at 1000, 1119 is refused and 1120
  // is due.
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
    // True when the length limit, not a break or the end, stopped the segment. 300 characters
    // without breaks become 128, 128 and 44, with a break added after the first two.
    const bool cutAt128 = seg.size() == 128 && j < n && !IsBreak(aText[j]);
    for (std::size_t k = 0; k < seg.size();) {
      // At least one character is taken even if it is wider than aWidth, otherwise the loop would
      // never advance.
      std::size_t m = 1;
      while (k + m < seg.size() && aWidthOf(seg.substr(k, m + 1)) <= aWidth) ++m;
      // A piece about to end on the first half of a surrogate pair leaves that half to the next
      // piece; m > 1 prevents an empty piece.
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
  // With a 300 wide text and an icon, W is 300 + 34 + 32 = 366, and the first wrapping width of
  // 304 still holds it on one line.
  l.W = std::max(274, std::min(470, tw + aIconSpace + 32));
  l.Body = std::u16string(aText);
  const int first = l.W - aIconSpace - 28;
  l.Lines = WrapText(l.Body, first, aWidthOf);
  int h = aLineHeight * static_cast<int>(l.Lines.size());
  if (TextBlockWidth(l.Lines, aWidthOf) > first || h > 346) {
    // 20 units narrower than the first pass, the room Render gives up to the scroll arrows.
    const int second = l.W - aIconSpace - 48;
    l.Body = RewrapNoticeText(aText, second, aWidthOf);
    l.Lines = WrapText(l.Body, second, aWidthOf);
    h = aLineHeight * static_cast<int>(l.Lines.size());
  }
  l.TextHeight = h;
  l.H = std::min(452, std::max(150, h + 106));
  // 346 is the tallest text that needs no scrolling (452 - 106). A height of 500 gives H = 452 and
  // a range of 154.
  l.ScrollRange = std::max(0, h - l.H + 106);
  return l;
}

}  // namespace client
