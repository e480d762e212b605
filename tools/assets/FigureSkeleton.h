// Where the joints of a generated figure sit for one pose, relative to its anchor (feet at
// y 22, head near -28). Index 0 of the pairs is the figure's right side, 1 its left.
#pragma once
#include "tools/assets/DemoWorldFigureLayout.h"
#include "tools/assets/FigureCanvas.h"

namespace tools::assets {

struct TSkeleton {
  TPt face;   // facing on screen, unit length
  TPt right;  // the figure's right on screen (y is depth: positive is nearer the viewer)
  TPt head, neck, hip;
  TPt shoulder[2], hand[2], knee[2], foot[2];
  bool away = false;  // the back is turned to the viewer
  double lying = 0;   // 0 upright, 1 flat on the ground
  double thin = 1;    // how much of the width shows (side views are narrow)
};

TSkeleton SkeletonOf(const TFigurePose& aPose);

}  // namespace tools::assets
