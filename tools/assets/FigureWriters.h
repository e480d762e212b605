// Writers shared by the figure generators and the nvd command: animation tables (".nvd") and
// 16-bit image libraries from pictures held in memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "client/image/A2Img.h"

namespace tools::assets {

struct TNvdFrame {
  int frame = 0;  // image index (group * 500 + index for composed figures)
  int px = 0, py = 0;
};

struct TNvdRecord {
  std::string action;  // "TURN", "HIT10R", ...
  int direction = 0;   // 0-7
  int frameTime = 0;
  std::vector<TNvdFrame> frames;  // 1-26
};

// The record file: a field line naming as many frame letters as the longest record needs,
// then one line per record keyed 1, 2, ... Throws ToolError for an unknown action, a direction
// outside 0-7, a frame count outside 1-26 or a line longer than a record holds.
std::vector<std::uint8_t> EncodeAnimationTable(const std::vector<TNvdRecord>& records);

// An NVZ1 library: 16-bit pixels, rows padded to 4 pixels, the unused palette zero.
std::vector<std::uint8_t> EncodeNvz1(const std::vector<const client::TA2Image*>& pictures);

}  // namespace tools::assets
