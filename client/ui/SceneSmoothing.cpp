/*
 * Copies the whole picture first, then overwrites only interior pixels that pass both luminance
 * tests, so aOut must be a different picture from aImage.
 */
#include "client/ui/SceneSmoothing.h"

#include <algorithm>
#include <cstdlib>

namespace client {

namespace {

constexpr int kEdge = 27;

}  // namespace

void SmoothSceneEdges(const TA2Image& aImage, TA2Image& aOut) {
  const int w = aImage.Width(), h = aImage.Height();
  if (aOut.Width() != w || aOut.Height() != h) aOut.SetSize(w, h);
  for (int y = 0; y < h; ++y) std::copy_n(aImage.Row(y), w, aOut.Row(y));
  for (int y = 1; y + 1 < h; ++y) {
    const std::uint16_t* up = aImage.Row(y - 1);
    const std::uint16_t* row = aImage.Row(y);
    const std::uint16_t* down = aImage.Row(y + 1);
    std::uint16_t* out = aOut.Row(y);
    for (int x = 1; x + 1 < w; ++x) {
      const int l = SceneLuminance(row[x - 1]), r = SceneLuminance(row[x + 1]);
      if (std::abs(l - r) <= kEdge) continue;
      if (std::abs(SceneLuminance(up[x]) - SceneLuminance(down[x])) <= kEdge) continue;
      const std::uint16_t p = row[x];
      const int lp = SceneLuminance(p);
      // On a tie the left neighbour is taken.
      const std::uint16_t n = std::abs(l - lp) < std::abs(r - lp) ? row[x + 1] : row[x - 1];
      // Averaging twice weights p three to one; each average rounds down, so components 31 and 0
      // give 15, then 23.
      out[x] = Average555(p, Average555(p, n));
    }
  }
}

}  // namespace client
