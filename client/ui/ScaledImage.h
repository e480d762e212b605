// Small pictures drawn smoothly at the window's resolution: a hint, a drop-down list. Bilinear
// filtering sampled at pixel centres with mirrored edges, so a picture enlarged by any factor
// keeps clean borders.
#pragma once
#include <cstdint>
#include <vector>

#include "client/image/A2Img.h"

namespace client {

// RGB555 to opaque 0xAARRGGBB, each 5-bit component c spread to (c << 3) | (c >> 2).
std::uint32_t Rgb555ToArgb(std::uint16_t aColor);

// The top-left aSrcW x aSrcH of a picture drawn into aDstW x aDstH pixels (opaque, 0xAARRGGBB,
// rows top first). Empty when a size is not positive or the part lies outside the picture.
std::vector<std::uint32_t> SmoothScale(const TA2Image& aSource, int aSrcW, int aSrcH, int aDstW, int aDstH);

}  // namespace client
