// The demo world's figures, written into a client folder (sprite libraries under "sprite\",
// the item and spell icon libraries and the animation tables beside the program).
//
// Numbers the server side uses:
//   animation table 1 (1.nvd): humans; table 2 (2.nvd): monsters (0.nvd stays the small
//     table the data check reads)
//   humans: every part, body included, has image number 1 in frame groups 0-4, for both
//     sexes: sex 0 "01g.nvz" and "a1g.nvz" ... "j1g.nvz", sex 1 "11g.nvz" and "n1g.nvz" ...
//     "w1g.nvz" (g the group); a part sent with image number 0 is simply left off. Parts:
//     0 shirt, 1 hair, 2 clothes, 3 trousers (skirt for sex 1), 4 shoes, 5 gloves, 6 sword,
//     7 shield, 8 helmet, 9 cape; 2 and 3 take dyes.
//   monsters: libraries z1 (slime), z2 (wolf), z3 (bat); overlays z1m, z2m
//   action overlay "_111.nvz": sword trails over the hit actions (30-39), one picture per
//     index of frame group 2 (frame number 1000 + i shows picture i)
//   items: "item.nvz" pictures 0-79 (kind = index mod 8: sword, shield, potion, coins, gem,
//     scroll, ring, helmet); spell icons: "newmagic.nvz" 0-11
//   dynamic objects: x1 a chest opening over pictures 0-5, x2 a gate rising over 0-5
//   flying spells: y1 fire (80 pictures), y2 ice (40), y3 poison (32)
#pragma once
#include <ostream>
#include <string>

namespace tools::assets {

inline constexpr int kHumanTable = 1;
inline constexpr int kMonsterTable = 2;
inline constexpr int kDemoItemCount = 80;
inline constexpr int kDemoObjectFrames = 6;

// Writes the files above into DIR and prints a one-line summary of the numbers.
void WriteDemoFigures(const std::string& dir, std::ostream& out);

}  // namespace tools::assets
