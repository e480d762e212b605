// Writing effect files (".eft", versions EFD0, EFD1, EFD2) from pictures and frame lists, and
// reading the text description the `eft` command builds them from.
//
// Description, one statement a line ("#" starts a comment):
//   version 2                 file version 0, 1 or 2 (default 2)
//   dir 2 6 -2                offset (dx, dy) of direction 2 (0-7; default 0, 0)
//   bits 24                   depth of the pictures that follow: 8, 16 (default) or 24
//   picture A glow.png        appends a picture to layer A, B, C or D (path relative to the file)
//   frame 10 A=0,-8,-30,4 B=0,-9,-8,1 C=0,-5,-26,0 D=0,-10,-6
//                             a frame of 10 clock units; per layer picture index, x, y and mode
//                             (layer D has no mode); a layer left out is off
// Version 0 files hold layers A and B only.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tools::assets {

struct TEftPicture {
  int width = 0, height = 0;
  std::vector<std::uint16_t> pixels;  // RGB555, row-major, 0 transparent
  int bits = 16;                      // depth in the file: 8, 16 or 24
};

struct TEftLayerUse {
  int index = -1;  // -1: off
  int x = 0, y = 0;
  int mode = 0;
};

struct TEftFrame {
  int time = 0;
  std::array<TEftLayerUse, 4> layers;  // A, B, C, D
};

struct TEftSource {
  int version = 2;
  std::array<std::pair<int, int>, 8> dirs{};
  std::vector<TEftFrame> frames;
  std::array<std::vector<TEftPicture>, 4> layers;
};

// The whole file. Throws ToolError for anything the version cannot hold.
std::vector<std::uint8_t> EncodeEffectFile(const TEftSource& aSource);
// One picture as a Windows bitmap file with tightly packed rows, as the game reads them.
std::vector<std::uint8_t> EncodeEffectBitmap(const TEftPicture& aPicture);
// A PNG as an effect picture: alpha below 128 is transparent, opaque black stays visible.
TEftPicture LoadEffectPicture(const std::string& aPath, int aBits);
// Parses a description; errors name the file and line.
TEftSource ReadEffectDescription(const std::string& aPath);

}  // namespace tools::assets
