// Generated pictures of things that are not figures: items, dynamic objects, flying spells
// and spell icons. Pictures are centred on their anchor through Px/Py.
#pragma once
#include <vector>

#include "client/image/A2Img.h"

namespace tools::assets {

// Eight kinds cycling (sword, shield, potion, coins, gem, scroll, ring, helmet) in ten
// colourings; the potion liquid and the gem are pure green so they take a dye. The index is
// written as seven dots under the picture.
std::vector<client::TA2Image> DrawItemPictures(int aCount);
// A chest opening over aFrames pictures (lid shut at 0, open at the end), or a portcullis rising.
std::vector<client::TA2Image> DrawChestPictures(int aFrames);
std::vector<client::TA2Image> DrawGatePictures(int aFrames);
// aPerDirection pictures for each of the eight directions: direction d, frame f at
// d * aPerDirection + f; a comet whose tail trails opposite its flight.
std::vector<client::TA2Image> DrawSpellPictures(int aPerDirection, int aHue);
std::vector<client::TA2Image> DrawSpellIcons(int aCount);

}  // namespace tools::assets
