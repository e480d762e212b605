// The demo world's effects, drawn by code, one or more of each file version:
//   _1.eft     EFD0  hit spark (a screen glow over a plain core)
//   _2.eft     EFD1  green flare (dodge ring and a bright star)
//   _3.eft     EFD2  burst with all four layers (ground ring under the figure, glow, sparks, shadow)
//   _3001.eft  EFD2  the same burst, drawn through the softer screen of effects 3000-3011
//   _5.eft     EFD2  looping aura for kind 5 (a pulsing glow and a ground ring)
#pragma once
#include <string>

namespace tools::assets {

// Writes DIR/effect/_N.eft for the effects above.
void WriteDemoEffects(const std::string& dir);

}  // namespace tools::assets
