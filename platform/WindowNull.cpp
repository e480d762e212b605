/*
 * Plays the window in memory: Present and SetLayer store copies, and Capture composes an image
 * from them only when asked. Size and Transform are worked out on each call from the current
 * settings, so changing the size, area or full-screen state after Present moves the picture in the
 * next Capture without another Present.
 */
#include <algorithm>

#include "platform/Window.h"

namespace plat {

NullWindow::NullWindow(const WindowOptions& options)
    : keepAspect_(options.keepAspect),
      fullScreen_(options.fullScreen),
      bordered_(options.bordered),
      size_{std::max(1, options.width), std::max(1, options.height)},
      caption_(options.caption) {}

bool NullWindow::Present(const std::uint16_t* rgb555, int width, int height, int pitchWords) {
  // A refused picture leaves the previous one and the count as they were.
  if (!rgb555 || width <= 0 || height <= 0 || pitchWords < width) return false;
  picture_.resize(static_cast<std::size_t>(width) * height);
  // Padding beyond width is dropped, so row y of the copy starts at y * width.
  for (int y = 0; y < height; ++y)
    std::copy_n(rgb555 + static_cast<std::size_t>(y) * pitchWords, width,
                picture_.begin() + static_cast<std::ptrdiff_t>(y) * width);
  pictureSize_ = {width, height};
  ++presents_;
  return true;
}

bool NullWindow::SetLayer(int id, const Layer& layer) {
  if (layer.dest.w <= 0 || layer.dest.h <= 0 ||
      layer.argb.size() != static_cast<std::size_t>(layer.dest.w) * layer.dest.h) {
    // A refused layer also takes away the one stored under this id before.
    layers_.erase(id);
    return false;
  }
  layers_[id] = layer;
  return true;
}

const Layer* NullWindow::FindLayer(int id) const {
  const auto it = layers_.find(id);
  return it == layers_.end() ? nullptr : &it->second;
}

std::vector<int> NullWindow::LayerIds() const {
  std::vector<int> ids;
  for (const auto& [id, layer] : layers_) ids.push_back(id);
  return ids;
}

std::vector<Event> NullWindow::PollEvents() {
  std::vector<Event> out;
  // The swap empties the queue, so an event is handed out once.
  out.swap(events_);
  return out;
}

PictureTransform NullWindow::Transform() const {
  const Point s = Size();
  return FitPictureInto(area_, s.x, s.y, pictureSize_.x, pictureSize_.y, keepAspect_);
}

void NullWindow::SetSize(int width, int height) { size_ = {std::max(1, width), std::max(1, height)}; }

// size_ is kept during full screen, so switching back brings the windowed size again.
Point NullWindow::Size() const { return fullScreen_ ? Point{display_.w, display_.h} : size_; }

// Nearest-neighbour stand-in for the real filtered drawing: enough to check placement.
Png::RgbaImage NullWindow::Capture() const {
  const Point s = Size();
  Png::RgbaImage img{s.x, s.y, std::vector<std::uint8_t>(static_cast<std::size_t>(s.x) * s.y * 4, 0)};
  for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  if (!picture_.empty()) {
    const PictureTransform t = Transform();
    // Clamping to the image keeps a picture area that reaches past the window from writing outside
    // the pixels; within dest the mapped point falls inside the picture, so the lookup needs no
    // check.
    for (int y = std::max(0, t.dest.y); y < std::min(s.y, t.dest.y + t.dest.h); ++y)
      for (int x = std::max(0, t.dest.x); x < std::min(s.x, t.dest.x + t.dest.w); ++x) {
        const Point p = t.WindowToPicture({x, y});
        const unsigned v = picture_[static_cast<std::size_t>(p.y) * pictureSize_.x + p.x];
        std::uint8_t* d = &img.pixels[(static_cast<std::size_t>(y) * s.x + x) * 4];
        const unsigned c[3] = {v >> 10 & 31, v >> 5 & 31, v & 31};
        // Repeating the top bits fills the low ones, so 31 becomes 255 and 16 becomes 132.
        for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>(c[k] << 3 | c[k] >> 2);
      }
  }
  // Layers go over the picture 1:1, as the real window draws them.
  for (const auto& [id, layer] : layers_) {
    const Rect& r = layer.dest;
    for (int y = std::max(0, r.y); y < std::min(s.y, r.y + r.h); ++y)
      for (int x = std::max(0, r.x); x < std::min(s.x, r.x + r.w); ++x) {
        std::uint8_t* d = &img.pixels[(static_cast<std::size_t>(y) * s.x + x) * 4];
        const std::uint32_t under = static_cast<std::uint32_t>(d[0]) << 16 | d[1] << 8 | d[2];
        // The offset counts from the layer's own corner: with r.x = -3 the first visible pixel is
        // column 3.
        const std::uint32_t c =
            BlendLayerPixel(under, layer.argb[static_cast<std::size_t>(y - r.y) * r.w + (x - r.x)]);
        d[0] = static_cast<std::uint8_t>(c >> 16);
        d[1] = static_cast<std::uint8_t>(c >> 8);
        d[2] = static_cast<std::uint8_t>(c);
      }
  }
  return img;
}

}  // namespace plat
