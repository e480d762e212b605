// The demo world's pictures, drawn by code: screen backgrounds, cards, portraits, badges and
// the on-screen keyboard. Texts are code page 950 bytes.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/image/A2Img.h"

namespace tools::assets {

struct TDemoTexts {
  std::string title;                     // the product name shown on the intro
  std::string account, password;         // field labels of the login screen
  std::string login, newUser, exitGame;  // button captions (drawn by the form, framed here)
};

client::TA2Image DrawIntroPicture(const TDemoTexts& texts);
client::TA2Image DrawLoginPicture(const TDemoTexts& texts);
client::TA2Image DrawSelectionPicture();
client::TA2Image DrawCardPicture(bool selected);
client::TA2Image DrawPortraitPicture(bool female);
client::TA2Image DrawBadgePicture(std::uint16_t colour, const std::string& name);
// 340 x 110: key caps where the login screen hit-tests the keys.
client::TA2Image DrawKeyboardPicture();

// An uncompressed 8-bit bitmap file of the picture (its width must be a multiple of 4). The
// palette holds the picture's own colours; a picture of more than 256 colours loses low bits
// until it fits.
std::vector<std::uint8_t> EncodeBmp8(const client::TA2Image& picture);

}  // namespace tools::assets
