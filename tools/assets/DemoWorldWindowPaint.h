// The drawing kit of the game windows' demo pictures: one palette, raised and sunken frames,
// wells where a control lies, icons from the figure board and a 3 x 5 pixel font for key names.
#pragma once
#include <cstdint>
#include <string_view>

#include "client/image/A2Img.h"
#include "tools/assets/FigureCanvas.h"

namespace tools::assets::windowart {

using client::MakeRGB555;

// Never 0: the windows' pictures are opaque wherever they are drawn.
inline constexpr std::uint16_t kBase = MakeRGB555(6, 7, 11);
inline constexpr std::uint16_t kBaseLight = MakeRGB555(9, 10, 15);
inline constexpr std::uint16_t kGold = MakeRGB555(28, 22, 8);
inline constexpr std::uint16_t kDeepGold = MakeRGB555(17, 12, 3);
inline constexpr std::uint16_t kWell = MakeRGB555(2, 2, 4);
inline constexpr std::uint16_t kWellDark = MakeRGB555(1, 1, 1);
inline constexpr std::uint16_t kWellLight = MakeRGB555(13, 13, 17);
inline constexpr std::uint16_t kInk = MakeRGB555(29, 28, 22);
inline constexpr std::uint16_t kDimInk = MakeRGB555(12, 12, 15);

// A one-pixel frame just inside aRect.
void Frame(client::TA2Image& aImage, const client::TRect& aRect, std::uint16_t aLight, std::uint16_t aDark);
// The panel face with its double gold frame.
void Panel(client::TA2Image& aImage, const client::TRect& aRect);
// A control's place: aRect filled, a sunken frame one pixel around it.
void Well(client::TA2Image& aImage, const client::TRect& aRect, std::uint16_t aFill);
// A raised (or, pressed, sunken) button face filling aRect.
void ButtonFace(client::TA2Image& aImage, const client::TRect& aRect, bool aDown);
// The board's picture drawn with its anchor at (x, y); board pixels 0 are left out.
void Stamp(client::TA2Image& aImage, TFigureCanvas& aBoard, int x, int y);
// Digits and "F" in a 3 x 5 font, one blank column between letters; other characters are
// left out. The width is what PixelText covers.
void PixelText(client::TA2Image& aImage, int x, int y, std::uint16_t aColour, std::string_view aText);
int PixelTextWidth(std::string_view aText);

}  // namespace tools::assets::windowart
