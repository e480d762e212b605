/*
 * Compares each incoming picture with a packed copy of the last one and updates that copy, so the
 * caller learns whether anything changed.
 */
#include "platform/WindowPresent.h"

#include <algorithm>
#include <cstring>

namespace plat {

bool PresentState::TakePicture(const std::uint16_t* rgb555, int width, int height, int pitchWords) {
  const std::size_t w = static_cast<std::size_t>(width);
  bool changed = last_.empty() || !(size_ == Point{width, height});
  if (changed) {
    last_.assign(w * static_cast<std::size_t>(height), 0);
    size_ = {width, height};
  }
  for (int y = 0; y < height; ++y) {
    const std::uint16_t* src = rgb555 + static_cast<std::size_t>(y) * pitchWords;
    std::uint16_t* kept = last_.data() + static_cast<std::size_t>(y) * w;
    // After the first differing row the rest are copied without comparing.
    if (!changed && std::memcmp(src, kept, w * 2) == 0) continue;
    changed = true;
    std::copy_n(src, w, kept);
  }
  return changed;
}

}  // namespace plat
