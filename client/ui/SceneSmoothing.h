// Edge smoothing of the scene picture before it is stretched: a pixel where the picture steps
// hard both across and down takes a quarter of its more different horizontal neighbour, so
// diagonal edges lose their stair steps once enlarged.
#pragma once
#include <cstdint>

#include "client/image/A2Img.h"

namespace client {

// r + 2g + b of the 5-bit components.
constexpr int SceneLuminance(std::uint16_t c) { return ((c >> 10) & 31) + 2 * ((c >> 5) & 31) + (c & 31); }
// The 5-5-5 average that never carries one component into the next.
constexpr std::uint16_t Average555(std::uint16_t a, std::uint16_t b) {
  return static_cast<std::uint16_t>(((a & 0x7BDE) + (b & 0x7BDE)) / 2 + (a & b & 0x0421));
}

// aOut becomes aImage filtered; every test reads the unfiltered pixels. The outer rows and
// columns stay as they are.
void SmoothSceneEdges(const TA2Image& aImage, TA2Image& aOut);

}  // namespace client
