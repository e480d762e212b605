// The open drop-down list's scroll bar at the window's resolution: the parts of the list's own
// bar (arrow boxes, track, thumb) laid out in window pixels, so that it stays sharp at any size
// and a click lands on the part drawn under it.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Window.h"

namespace client {

class TComboListBar {
 public:
  enum class Part { None, Up, Down, PageUp, PageDown, Thumb };

  TComboListBar() = default;
  // aBar: the bar's window rectangle; aArrow: the arrow boxes' height in window pixels;
  // aCount items of which aRows are visible.
  TComboListBar(const plat::Rect& aBar, int aArrow, int aCount, int aRows);

  const plat::Rect& Bar() const { return bar_; }
  int Arrow() const { return arrow_; }
  int TrackTop() const { return bar_.y + arrow_; }
  int Track() const;
  // max(arrow, track * rows / count), at most the track.
  int ThumbLength() const;
  // The thumb's window y for a top row: (top * (track - thumb)) / (count - rows) below the track's top.
  int ThumbTop(int aTopRow) const;
  // The part under a window point with the list scrolled to aTopRow.
  Part PartAt(plat::Point aPoint, int aTopRow) const;
  // The top row for the thumb dragged to window y, grabbed aGrab pixels below its top.
  int TopForThumb(int aY, int aGrab) const;
  int MaxTop() const { return count_ > rows_ ? count_ - rows_ : 0; }

  // Draws the bar into a layer's pixels (0xAARRGGBB, aPitch per row) whose top-left is the
  // window point aOrigin; parts outside the buffer are cut off.
  void Paint(std::vector<std::uint32_t>& aArgb, int aPitch, plat::Point aOrigin, int aTopRow) const;

 private:
  plat::Rect bar_;
  int arrow_ = 0;
  int count_ = 0;
  int rows_ = 1;
};

}  // namespace client
