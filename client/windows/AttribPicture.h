// The own character in its equipment for the character window: the body and nine parts of
// its appearance record, each at one standing frame, in a 56 x 72 picture.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "client/actors/CharFeature.h"
#include "client/image/A2Img.h"

namespace client {

class TAttribPicture {
 public:
  static constexpr int kWidth = 56, kHeight = 72, kFrame = 57, kOriginX = 28, kOriginY = 36;
  static constexpr std::uint16_t kKeyColour = 31;

  // A sprite library by file name; null when it does not exist.
  std::function<TA2ImageLib*(const std::string&)> Library;

  // Redraws only when the record differs from the last one drawn; true when it did.
  bool Compose(const TFeature& aFeature);
  const TA2Image& Image() const { return image_; }
  // The equipment part 1-9 under a picture point (the highest part wins), or 0.
  int PartAt(int x, int y) const;

 private:
  const TA2Image* Layer(const TFeature& aFeature, int aLayer) const;

  std::optional<TFeature> cached_;
  TA2Image image_{kWidth, kHeight};
};

}  // namespace client
