// `til OUT.til DESC.txt [--hdf OUT.hdf]`: a tile library from PNG pictures. Each line of the
// description is "ID PICTURE.png [a=N] [b=N] [c=N]" ('#' starts a comment): the picture holds
// the a·b·c frames of 32 x 24 side by side; the picture path is relative to the description.
#include <filesystem>
#include <ostream>

#include "tools/assets/Registry.h"
#include "tools/assets/WorldFormats.h"

namespace tools::assets {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: til OUT.til DESC.txt [--hdf OUT.hdf]";

// Cuts at the first "#" wherever it stands, so a picture's file name cannot contain one.
std::string Uncommented(std::string line) {
  if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
  return line;
}

// Settings are told apart by their "=", so they may stand before, between or after the id and the
// picture. A path with a space would count as two plain words and be refused.
TTileSource ParseTile(const std::string& line, const std::string& desc, std::size_t number) {
  const TWords words = SplitWords(line);
  if (words.plain.size() != 2)
    throw ToolError(desc + ":" + std::to_string(number) + ": expected \"ID PICTURE.png [a=N] [b=N] [c=N]\"");
  TTileSource t;
  t.id = IntWord(words.plain[0], desc, number, "the tile id");
  if (t.id < 1 || t.id > 5119)
    throw ToolError(desc + ":" + std::to_string(number) + ": tile ids run from 1 to 5119");
  for (const auto& [key, value] : words.keyed) {
    const int v = IntWord(value, desc, number, key.c_str());
    // The range is tested before the key, so an unknown setting with a value of 0 gets the range
    // message. A setting given twice keeps its last value.
    if (v < 1 || v > 255)
      throw ToolError(desc + ":" + std::to_string(number) + ": " + key + " must be 1 to 255");
    if (key == "a")
      t.a = v;
    else if (key == "b")
      t.b = v;
    else if (key == "c")
      t.c = v;
    else
      throw ToolError(desc + ":" + std::to_string(number) + ": unknown setting \"" + key + "\"");
  }
  // An absolute picture path replaces the description's folder in this join.
  const std::string png = (fs::path(desc).parent_path() / words.plain[1]).string();
  const TPngPicture picture = LoadPngPicture(png);
  // With a=2 b=1 c=3 there are six frames, so the picture must be 192 x 24. Even 255 for all three
  // settings gives a width that fits an int.
  const int frames = t.a * t.b * t.c;
  if (picture.width != 32 * frames || picture.height != 24)
    throw ToolError(png + ": " + std::to_string(frames) + " frames need a picture of " +
                    std::to_string(32 * frames) + " x 24, not " + std::to_string(picture.width) + " x " +
                    std::to_string(picture.height));
  // A row of the picture runs across all the frames, while the library wants one frame's pixels
  // after another, so each 32-column strip is cut out and appended in turn.
  for (int f = 0; f < frames; ++f) {
    const auto frame = Cut(picture, 32 * f, 32);
    t.pixels.insert(t.pixels.end(), frame.begin(), frame.end());
  }
  return t;
}

// Every line is parsed and its picture loaded before the first write, so a bad description leaves
// existing output alone. Library and companion come from the same list in the same order, which
// keeps the companion's offsets true.
int RunTil(std::span<const std::string> args, std::ostream& out) {
  if (args.size() != 2 && !(args.size() == 4 && args[2] == "--hdf")) throw ToolError(kUsage);
  std::vector<TTileSource> tiles;
  const auto lines = ReadTextLines(args[1]);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = Uncommented(lines[i]);
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    tiles.push_back(ParseTile(line, args[1], i + 1));
  }
  if (tiles.empty()) throw ToolError(args[1] + ": no tiles described");
  WriteFileBytes(args[0], EncodeTileLibrary(tiles));
  if (args.size() == 4) WriteFileBytes(args[3], EncodeTileCompanion(tiles));
  out << args[0] << ": " << tiles.size() << " tiles\n";
  return 0;
}

const CommandRegistrar kTil{
    "til", "til OUT.til DESC.txt [--hdf OUT.hdf]   tile library from PNGs (lines: ID PIC.png [a=N b=N c=N])",
    RunTil};

}  // namespace
}  // namespace tools::assets
