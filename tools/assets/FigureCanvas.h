// A drawing board for generated sprites: shapes around an anchor point, then the touched
// region cut out as a picture whose Px/Py place it back relative to the anchor.
#pragma once
#include <cstdint>

#include "client/image/A2Img.h"

namespace tools::assets {

struct TPt {
  double x = 0, y = 0;
};
inline TPt operator+(TPt a, TPt b) { return {a.x + b.x, a.y + b.y}; }
inline TPt operator-(TPt a, TPt b) { return {a.x - b.x, a.y - b.y}; }
inline TPt operator*(TPt a, double k) { return {a.x * k, a.y * k}; }

class TFigureCanvas {
 public:
  static constexpr int kSize = 160;  // the anchor sits at the centre

  void Dot(int x, int y, std::uint16_t c);
  void Disc(TPt c, double r, std::uint16_t colour);
  void Ellipse(TPt c, double rx, double ry, std::uint16_t colour);
  // A line with round ends, thickness in pixels.
  void Line(TPt a, TPt b, double thickness, std::uint16_t colour);
  void Triangle(TPt a, TPt b, TPt c, std::uint16_t colour);
  // The drawn region as a picture (a 4 x 4 blank when nothing was drawn); clears the board.
  client::TA2Image Take();

 private:
  void Span(int y, double x0, double x1, std::uint16_t c);
  std::uint16_t px_[kSize * kSize] = {};
  int left_ = kSize, top_ = kSize, right_ = -1, bottom_ = -1;
};

}  // namespace tools::assets
