// When a frame has to reach the screen. The game hands over its picture every frame even when
// nothing moved; scaling and flipping an unchanged picture costs a software renderer most of a
// core, so the window presents only what differs from what it shows already.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Window.h"

namespace plat {

class PresentState {
 public:
  // Keeps a copy of the picture; true when it differs from the last one (size included) or
  // when there was none.
  bool TakePicture(const std::uint16_t* rgb555, int width, int height, int pitchWords);
  // The kept picture is no longer on the texture (an upload failed): the next one counts as new.
  void ForgetPicture() { last_.clear(); }
  // Something else on screen changed: layers, size, the picture's place, an expose.
  void Invalidate() { stale_ = true; }
  // Whether to draw and flip now, for a window of windowPixels drawable pixels.
  bool Due(bool pictureChanged, Point windowPixels) const {
    return pictureChanged || stale_ || !(windowPixels == pixels_);
  }
  void Presented(Point windowPixels) {
    stale_ = false;
    pixels_ = windowPixels;
  }
  // The last picture, packed (width * height pixels).
  const std::vector<std::uint16_t>& Picture() const { return last_; }
  Point PictureSize() const { return size_; }

 private:
  std::vector<std::uint16_t> last_;
  Point size_;
  Point pixels_;
  bool stale_ = true;
};

}  // namespace plat
