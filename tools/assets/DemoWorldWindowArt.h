// The game windows' demo pictures, drawn at the places of the windows' controls: the bottom
// bar, the character window, their buttons, the function-key badges and lock marks, the guild
// energy pictures, the history window's frame and the equipment pictures of "item.nvz".
#pragma once
#include <string>
#include <vector>

#include "client/image/A2Img.h"

namespace tools::assets {

// Loose files of the client folder. The forms' back pictures are 8-bit bitmaps under these
// names (the bar asks for "0.nvz"); the others are NVZ1 libraries.
inline constexpr char kBottomBackFile[] = "0.nvz";
inline constexpr char kUpBottomFile[] = "ect/upbottom.nvz";
inline constexpr char kBottomButtonsFile[] = "ect/bottombtn.nvz";
inline constexpr char kAttribBackFile[] = "ect/attribbase.nvz";
inline constexpr char kAttribLeftFile[] = "ect/attribleft.nvz";
inline constexpr char kAttribTabsFile[] = "ect/attribtab.nvz";
inline constexpr char kFuncImgFile[] = "ect/funcimg.nvz";
inline constexpr char kGuildImgFile[] = "ect/guildimg.nvz";

// Inventory picture numbers of the worn equipment in "item.nvz".
inline constexpr int kHatPicture = 20, kShirtPicture = 21, kBootsPicture = 22, kGlovesPicture = 23,
                     kBeltPicture = 24;

// 638 x 118 (stored 640 wide): wells at the chat box, the chat line, the eight shortcut slots,
// the magics in use, the level and power gauges and the position; the buttons drawn up.
client::TA2Image DrawBottomBarPicture();
// The crest drawn 33 pixels above the bar: the energy indicator's socket and the top of the
// assist button; transparent (0) elsewhere.
client::TA2Image DrawUpBottomPicture();
// Up and down pictures, in this order: BtnSelMagic, BtnWAttrib, A2Button1, then BtnItem,
// BtnMagic, BtnMystery, BtnBestMagic, BtnSkill, BtnExit.
std::vector<client::TA2Image> DrawBottomButtonPictures();

// 180 x 363: title, the character picture, attribute and gauge wells, the inventory grid.
client::TA2Image DrawAttribPicture();
// The edge drawn left of the character window (12 x 363).
client::TA2Image DrawAttribLeftPicture();
// Up and down pictures of the three magic tabs (56 x 18).
std::vector<client::TA2Image> DrawAttribTabPictures();
// 26 pictures: 10 + n the badge of F5 + n with its key name, 24 and 25 the lock marks; the
// others are small blanks.
std::vector<client::TA2Image> DrawFunctionBadges();
// Levels 0-10, 60 x 74: a banner that fills with the level.
std::vector<client::TA2Image> DrawGuildEnergyPictures();
// Replaces the pictures at the equipment numbers (the list must hold them) with a hat, a
// shirt, boots, gloves and a belt; the cloth is pure green so that it takes a dye.
void PutEquipmentPictures(std::vector<client::TA2Image>& aItems);
// Pictures 0-23 of the view library: list backgrounds and tracks (0-3), the history window's
// scroll bar (4-9), its frame and list background (13-17) and the item help's scroll bar
// (18-23); the rest small blanks.
std::vector<client::TA2Image> DrawViewPictures();

// Writes every file named above into the client folder aDir.
void WriteDemoWindowArt(const std::string& aDir);

}  // namespace tools::assets
