// The caption bar the windowed game draws itself: the 640 x 27 white strip with the caption
// text, stretched to the game's scale across the top of the window, white beyond it, and the
// text drawn again crisp when the scale is above 480 rows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "client/image/A2Img.h"

namespace client {

inline constexpr char ViewCaptionFace[] = "Microsoft JhengHei";

// The strip's text: the caption in the caption face at 12 pixels, vertically centred, from x 6
// to 634, cut with "...". aStrip is (re)made 640 x 27.
void DrawCaptionStrip(TA2Image& aStrip, const std::u16string& aText);

// aBandW x aBandH window pixels, opaque 0xAARRGGBB, rows top first; empty for an empty band.
std::vector<std::uint32_t> RenderCaptionBand(const TA2Image& aStrip, const std::u16string& aText, int aBandW,
                                             int aBandH, int aScaleHeight);

}  // namespace client
