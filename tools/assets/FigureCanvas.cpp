/*
 * Rasterises simple shapes into a fixed board and cuts out what was touched. Every shape ends in
 * Dot, mostly by way of Span, and Dot alone clips to the board and widens the bounding box. Take
 * relies on that box for the size and offset of the picture and for clearing the board, so pixels
 * must not be written any other way.
 */
#include "tools/assets/FigureCanvas.h"

#include <algorithm>
#include <cmath>

namespace tools::assets {

// Coordinates are relative to the anchor, so -80 to 79 lands on the board and the rest is dropped.
// Colour 0 widens the box as well.
void TFigureCanvas::Dot(int x, int y, std::uint16_t c) {
  x += kSize / 2, y += kSize / 2;
  if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
  px_[y * kSize + x] = c;
  left_ = std::min(left_, x), right_ = std::max(right_, x);
  top_ = std::min(top_, y), bottom_ = std::max(bottom_, y);
}

// Fills the pixels whose centre lies between x0 and x1: 1.2 to 3.6 covers pixels 1, 2 and 3.
void TFigureCanvas::Span(int y, double x0, double x1, std::uint16_t c) {
  for (int x = static_cast<int>(std::ceil(x0 - 0.5)); x <= static_cast<int>(std::floor(x1 - 0.5)); ++x)
    Dot(x, y, c);
}

void TFigureCanvas::Ellipse(TPt c, double rx, double ry, std::uint16_t colour) {
  for (int y = static_cast<int>(std::floor(c.y - ry)); y <= static_cast<int>(std::ceil(c.y + ry)); ++y) {
    const double v = (y + 0.5 - c.y) / ry;
    // The row's centre misses the ellipse; going on would take the root of a negative number.
    if (v * v > 1) continue;
    const double w = rx * std::sqrt(1 - v * v);
    Span(y, c.x - w, c.x + w, colour);
  }
}

void TFigureCanvas::Disc(TPt c, double r, std::uint16_t colour) { Ellipse(c, r, r, colour); }

void TFigureCanvas::Line(TPt a, TPt b, double thickness, std::uint16_t colour) {
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  // Two discs per pixel of length leave no gaps. The minimum of 1 avoids dividing by zero when
  // both ends coincide.
  const int steps = std::max(1, static_cast<int>(len * 2));
  for (int i = 0; i <= steps; ++i)
    Disc(a + (b - a) * (static_cast<double>(i) / steps), thickness / 2, colour);
}

void TFigureCanvas::Triangle(TPt a, TPt b, TPt c, std::uint16_t colour) {
  const double y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
  const TPt e[3][2] = {{a, b}, {b, c}, {c, a}};
  for (int y = static_cast<int>(std::floor(y0)); y <= static_cast<int>(std::ceil(y1)); ++y) {
    const double sy = y + 0.5;
    double lo = 1e9, hi = -1e9;
    for (const auto& [p, q] : e) {
      // The half-open test counts a shared corner once and skips level edges, so the division
      // below never meets equal y values.
      if ((p.y <= sy && q.y > sy) || (q.y <= sy && p.y > sy)) {
        const double x = p.x + (sy - p.y) / (q.y - p.y) * (q.x - p.x);
        lo = std::min(lo, x), hi = std::max(hi, x);
      }
    }
    if (lo <= hi) Span(y, lo, hi, colour);
  }
}

client::TA2Image TFigureCanvas::Take() {
  if (right_ < 0) return client::TA2Image(4, 4);
  client::TA2Image img(right_ - left_ + 1, bottom_ - top_ + 1, left_ - kSize / 2, top_ - kSize / 2);
  for (int y = top_; y <= bottom_; ++y) {
    for (int x = left_; x <= right_; ++x) {
      img.SetPixel(x - left_, y - top_, px_[y * kSize + x]);
      // Clearing inside the box is enough, since nothing outside it was written.
      px_[y * kSize + x] = 0;
    }
  }
  left_ = top_ = kSize, right_ = bottom_ = -1;
  return img;
}

}  // namespace tools::assets
