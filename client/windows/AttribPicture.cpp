/*
 * Composes the character from its feature record by drawing the layers from the body upwards, and
 * hit-tests the same layers. Compose must have run before PartAt can find anything, since PartAt
 * works from the record Compose cached. Both place a frame by its own offset plus the origin, so a
 * change to one placement must be made in the other.
 */
#include "client/windows/AttribPicture.h"

#include "client/actors/CharClass.h"

namespace client {

const TA2Image* TAttribPicture::Layer(const TFeature& aFeature, int aLayer) const {
  if (!Library) return nullptr;
  const std::string name = aLayer == 0
                               ? BodyLibraryName(aFeature.Female(), aFeature.PartImage(0), 0)
                               : PartLibraryName(aFeature.Female(), aLayer, aFeature.PartImage(aLayer), 0);
  const TA2ImageLib* lib = Library(name);
  return lib ? lib->Images(kFrame) : nullptr;
}

bool TAttribPicture::Compose(const TFeature& aFeature) {
  if (cached_ && cached_->Bytes == aFeature.Bytes) return false;
  image_.Clear(kKeyColour);
  image_.TransparentColor = kKeyColour;
  for (int j = 0; j < FeaturePartCount; ++j) {
    const TA2Image* frame = Layer(aFeature, j);
    if (!frame) continue;
    const int x = frame->Px + kOriginX, y = frame->Py + kOriginY;
    if (const int dye = aFeature.PartDye(j); dye != 0) {
      std::uint16_t colour = 0;
      int bright = 0;
      DyeColor(dye, colour, bright);
      image_.DrawImageDyed(frame, x, y, colour, bright);
    } else {
      image_.DrawImage(frame, x, y, true);
    }
  }
  // Cached even when layers were missing, so the same record does not try them again.
  cached_ = aFeature;
  return true;
}

int TAttribPicture::PartAt(int x, int y) const {
  if (!cached_) return 0;
  // Runs against the drawing order so that the topmost part is found first. The body, layer 0, is
  // left out and yields 0, and zero pixels let the point through to the parts below.
  for (int part = FeaturePartCount - 1; part >= 1; --part) {
    const TA2Image* frame = Layer(*cached_, part);
    if (!frame) continue;
    const int left = frame->Px + kOriginX, top = frame->Py + kOriginY;
    if (x > left && y > top && x < left + frame->Width() && y < top + frame->Height() &&
        frame->Pixel(x - left, y - top) != 0)
      return part;
  }
  return 0;
}

}  // namespace client
