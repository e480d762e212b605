// `map OUT.map DESC.txt`: a map from a few drawing lines ('#' starts a comment):
//   size W H                          cells, multiples of 40 (first line)
//   fill KEY=V...                     every cell
//   rect X0 Y0 X1 Y1 KEY=V...         the cells of the inclusive rectangle
//   cell X Y KEY=V...                 one cell
// keys: tile, frame, overlay, overframe, object, roof, flags (1 or 2 impassable, 4 roofed).
#include <ostream>

#include "tools/assets/Registry.h"
#include "tools/assets/WorldFormats.h"

namespace tools::assets {
namespace {

constexpr const char* kUsage = "usage: map OUT.map DESC.txt";

void Apply(client::TMapCell& c, const std::string& key, int v, const std::string& where) {
  // Tests the range before the caller narrows the value, so 256 for a byte field is an error
  // rather than a silent 0.
  const auto ranged = [&](int hi) {
    if (v < 0 || v > hi) throw ToolError(where + key + " must be 0 to " + std::to_string(hi));
    return v;
  };
  if (key == "tile")
    c.Tile = static_cast<std::uint16_t>(ranged(65535));
  else if (key == "frame")
    c.TileFrame = static_cast<std::uint8_t>(ranged(255));
  else if (key == "overlay")
    c.Overlay = static_cast<std::uint16_t>(ranged(65535));
  else if (key == "overframe")
    c.OverlayFrame = static_cast<std::uint8_t>(ranged(255));
  else if (key == "object")
    c.Object = static_cast<std::uint16_t>(ranged(65535));
  else if (key == "roof")
    c.Roof = static_cast<std::uint16_t>(ranged(65535));
  else if (key == "flags")
    c.Flags = static_cast<std::uint8_t>(ranged(255));
  else
    throw ToolError(where + "unknown key \"" + key + "\"");
}

// Carries out one fill, rect or cell statement. The line needs at least one plain word, which
// RunMap checks before calling.
void DrawLine(TMapSource& map, const std::string& line, const std::string& desc, std::size_t number) {
  const std::string where = desc + ":" + std::to_string(number) + ": ";
  const TWords words = SplitWords(line);
  const std::string& verb = words.plain[0];
  // The number of coordinates the verb takes; 99 marks an unknown verb.
  const std::size_t coords = verb == "fill" ? 0 : verb == "cell" ? 2 : verb == "rect" ? 4 : 99;
  if (coords == 99) throw ToolError(where + "expected size, fill, rect or cell, not \"" + verb + "\"");
  if (words.plain.size() != coords + 1)
    throw ToolError(where + verb + " takes " + std::to_string(coords) + " numbers");
  if (map.width == 0) throw ToolError(where + "the first line must be \"size W H\"");
  // Starts as the whole map, so fill, which reads no coordinates, covers every cell.
  int box[4] = {0, 0, map.width - 1, map.height - 1};
  for (std::size_t i = 0; i < coords; ++i)
    box[i] = IntWord(words.plain[i + 1], desc, number, "a cell coordinate");
  // A cell statement reads only the first corner; copying it to the second makes a rectangle of
  // one cell.
  if (coords == 2) box[2] = box[0], box[3] = box[1];
  // Both corners are inclusive, so on a 40 x 40 map the highest coordinate is 39. Swapped corners
  // are refused, not reordered.
  if (box[0] < 0 || box[1] < 0 || box[2] >= map.width || box[3] >= map.height || box[0] > box[2] ||
      box[1] > box[3])
    throw ToolError(where + "cells outside the " + std::to_string(map.width) + " x " +
                    std::to_string(map.height) + " map");
  // Only the keys named on the line change, so later statements can overlay earlier ones and keep
  // the rest of a cell. Without keys nothing changes.
  for (int y = box[1]; y <= box[3]; ++y)
    for (int x = box[0]; x <= box[2]; ++x)
      for (const auto& [key, value] : words.keyed)
        Apply(map.At(x, y), key, IntWord(value, desc, number, key.c_str()), where);
}

int RunMap(std::span<const std::string> args, std::ostream& out) {
  if (args.size() != 2) throw ToolError(kUsage);
  TMapSource map;
  const auto lines = ReadTextLines(args[1]);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    // Cut before splitting, so a comment cannot supply words or keys. Such lines still count
    // towards the numbers shown in errors.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const TWords words = SplitWords(line);
    if (words.plain.empty() && words.keyed.empty()) continue;
    if (!words.plain.empty() && words.plain[0] == "size") {
      const std::string where = args[1] + ":" + std::to_string(i + 1) + ": ";
      // A width of 0 stands for "no size yet", so this refuses a second size line, and DrawLine
      // uses the same test to refuse drawing before the first.
      if (map.width != 0 || words.plain.size() != 3) throw ToolError(where + "one \"size W H\" line, first");
      map.width = IntWord(words.plain[1], args[1], i + 1, "the width");
      map.height = IntWord(words.plain[2], args[1], i + 1, "the height");
      // The sign is tested as well as the remainder, because 0 and -40 are multiples of 40 too.
      // The upper limit keeps the map to 16 million cells.
      if (map.width <= 0 || map.height <= 0 || map.width % 40 || map.height % 40 || map.width > 4000 ||
          map.height > 4000)
        throw ToolError(where + "the size must be multiples of 40 up to 4000");
      // Creates every cell with default values, row by row; drawing needs them in place.
      map.cells.assign(static_cast<std::size_t>(map.width) * map.height, {});
      continue;
    }
    // A line holding only KEY=V words gets this far, and DrawLine would read a verb that is not
    // there.
    if (words.plain.empty())
      throw ToolError(args[1] + ":" + std::to_string(i + 1) + ": a line starts with its verb");
    DrawLine(map, line, args[1], i + 1);
  }
  // Reached with a description that is empty or holds only comments.
  if (map.width == 0) throw ToolError(args[1] + ": no \"size W H\" line");
  // Written only once every line has been accepted, so an error in the description leaves an
  // existing output file as it was.
  WriteFileBytes(args[0], EncodeMap(map));
  out << args[0] << ": " << map.width << " x " << map.height << " cells\n";
  return 0;
}

const CommandRegistrar kMap{
    "map", "map OUT.map DESC.txt   map from lines: size W H | fill|rect X0 Y0 X1 Y1|cell X Y  key=value...",
    RunMap};

}  // namespace
}  // namespace tools::assets
