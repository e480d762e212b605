/*
 * Lays out a vertical scroll bar in window pixels, tells which part a point hits, converts a
 * dragged thumb position to a top row and paints the bar into a pixel buffer. Hit testing and
 * painting share Track, ThumbLength and ThumbTop, so a click meets the part that is drawn. The
 * object holds no scroll position: the caller passes the top row in each time.
 */
#include "client/ui/ComboListBar.h"

#include <algorithm>

namespace client {

namespace {

// The list's own bar colours (its 5-5-5 greys widened to 8 bits).
constexpr std::uint32_t kTrack = 0xFFE7E7E7;  // 28
// A level of 24 widens to 24 * 8 + 24 / 4 = 198, which is 0xC6.
constexpr std::uint32_t kFace = 0xFFC6C6C6;   // 24
constexpr std::uint32_t kLight = 0xFFFFFFFF;  // 31
constexpr std::uint32_t kDark = 0xFF424242;   // 8
constexpr std::uint32_t kText = 0xFF080808;   // 1

struct Canvas {
  std::vector<std::uint32_t>& argb;
  int pitch;
  plat::Point origin;
  void Fill(int x0, int y0, int x1, int y1, std::uint32_t c) const {
    const int rows = pitch > 0 ? static_cast<int>(argb.size()) / pitch : 0;
    // Window coordinates become buffer coordinates here, clipped to the buffer; the end values are
    // exclusive. The check on x below is needed because std::fill must not get a reversed range.
    x0 = std::max(x0 - origin.x, 0);
    x1 = std::min(x1 - origin.x, pitch);
    y0 = std::max(y0 - origin.y, 0);
    y1 = std::min(y1 - origin.y, rows);
    if (x0 >= x1) return;
    for (int y = y0; y < y1; ++y)
      std::fill(argb.begin() + static_cast<std::ptrdiff_t>(y) * pitch + x0,
                argb.begin() + static_cast<std::ptrdiff_t>(y) * pitch + x1, c);
  }
  // A raised box: face, light top and left edges, dark bottom and right edges, e pixels thick.
  void Box(const plat::Rect& r, int e) const {
    Fill(r.x, r.y, r.x + r.w, r.y + r.h, kFace);
    Fill(r.x, r.y, r.x + r.w, r.y + e, kLight);
    Fill(r.x, r.y, r.x + e, r.y + r.h, kLight);
    Fill(r.x, r.y + r.h - e, r.x + r.w, r.y + r.h, kDark);
    Fill(r.x + r.w - e, r.y, r.x + r.w, r.y + r.h, kDark);
  }
  // A centred triangle a quarter of the box's smaller side high.
  void Arrow(const plat::Rect& r, bool up) const {
    const int cx = r.x + r.w / 2, cy = r.y + r.h / 2;
    const int half = std::max(1, std::min(r.w, r.h) / 4);
    for (int i = 0; i < half; ++i) {
      const int y = up ? cy - half / 2 + i : cy + half / 2 - i;
      Fill(cx - i, y, cx + i + 1, y + 1, kText);
    }
  }
};

}  // namespace

// The arrow boxes are held to half the bar's height, so the two cannot overlap.
TComboListBar::TComboListBar(const plat::Rect& aBar, int aArrow, int aCount, int aRows)
    : bar_(aBar),
      arrow_(std::clamp(aArrow, 0, std::max(0, aBar.h / 2))),
      count_(aCount),
      rows_(std::max(1, aRows)) {}

int TComboListBar::Track() const { return std::max(0, bar_.h - 2 * arrow_); }

int TComboListBar::ThumbLength() const {
  const int track = Track();
  // With a 160-pixel track, 8 of 40 rows give 32; 8 of 100 give 12, which a 20-pixel arrow box
  // raises to 20.
  const int byPage = count_ > 0 ? static_cast<int>(static_cast<long long>(track) * rows_ / count_) : track;
  return std::min(track, std::max(arrow_, byPage));
}

int TComboListBar::ThumbTop(int aTopRow) const {
  const int range = MaxTop();
  const int span = Track() - ThumbLength();
  const int top = std::clamp(aTopRow, 0, range);
  // With 32 hidden rows and a span of 128, top row 8 lies 32 pixels down; the highest top row puts
  // the thumb flush with the track's end.
  return TrackTop() + (range > 0 ? static_cast<int>(static_cast<long long>(top) * span / range) : 0);
}

TComboListBar::Part TComboListBar::PartAt(plat::Point p, int aTopRow) const {
  if (!bar_.Contains(p)) return Part::None;
  if (p.y < TrackTop()) return Part::Up;
  if (p.y >= TrackTop() + Track()) return Part::Down;
  // When all items fit, the thumb fills the track, so neither page part is returned.
  const int thumb = ThumbTop(aTopRow);
  if (p.y < thumb) return Part::PageUp;
  if (p.y >= thumb + ThumbLength()) return Part::PageDown;
  return Part::Thumb;
}

int TComboListBar::TopForThumb(int aY, int aGrab) const {
  const int span = Track() - ThumbLength(), range = MaxTop();
  if (span <= 0 || range <= 0) return 0;
  // The reverse of ThumbTop: 32 pixels down a span of 128 with a range of 32 gives row 8.
  const int pos = std::clamp(aY - TrackTop() - aGrab, 0, span);
  return static_cast<int>(static_cast<long long>(pos) * range / span);
}

void TComboListBar::Paint(std::vector<std::uint32_t>& aArgb, int aPitch, plat::Point aOrigin,
                          int aTopRow) const {
  if (bar_.w <= 0 || bar_.h <= 0) return;
  const Canvas c{aArgb, aPitch, aOrigin};
  // The edges as thick as one surface pixel at this scale.
  const int edge = std::max(1, arrow_ / 16);
  c.Fill(bar_.x, bar_.y, bar_.x + bar_.w, bar_.y + bar_.h, kTrack);
  const plat::Rect up{bar_.x, bar_.y, bar_.w, arrow_};
  const plat::Rect down{bar_.x, TrackTop() + Track(), bar_.w, arrow_};
  const plat::Rect thumb{bar_.x, ThumbTop(aTopRow), bar_.w, ThumbLength()};
  for (const plat::Rect& r : {up, down, thumb})
    if (r.h > 0) c.Box(r, edge);
  c.Arrow(up, true);
  c.Arrow(down, false);
}

}  // namespace client
