// Generated pictures of the demo figures. Every picture of a human or monster carries, below
// its feet, its frame number in a row of twelve dark dots (bit 11 first, light = 1), so a
// wrong frame shows up in a screenshot and a test can read it back.
#pragma once
#include "client/image/A2Img.h"
#include "tools/assets/DemoWorldFigureLayout.h"

namespace tools::assets {

inline constexpr int kHumanParts = 10;
// Row of the frame-number dots, relative to the anchor; figures stay above it.
inline constexpr int kFrameCodeRow = 29;
inline constexpr int kFrameCodeLeft = -12;

// aPart -1 is the body, 0-9 the parts of a human figure.
client::TA2Image DrawHumanPicture(int aPart, bool aFemale, const TFigurePose& aPose, int aFrameNumber);
// The pale trail of the sword swung so far in a strike (drawn over the figure during hits).
client::TA2Image DrawStrikeTrail(const TFigurePose& aPose);
// Monster kinds 1-3: slime, wolf, bat. An overlay is the glow drawn lightened over it.
client::TA2Image DrawMonsterPicture(int aKind, const TFigurePose& aPose, int aFrameNumber);
client::TA2Image DrawMonsterOverlay(int aKind, const TFigurePose& aPose);

}  // namespace tools::assets
