// `obj OUT.obj DESC.txt [--old] [--hdf OUT.hdf]`: an object library from PNG pictures. Each line
// of the description is "ID PICTURE.png [frames=N] [delay=D] [animated] [px=X] [py=Y]" ('#'
// starts a comment): the picture holds the frames side by side; "animated" loops them every
// delay clock units (10 ms). --old writes the older one-frame format (no companion).
#include <filesystem>
#include <ostream>

#include "tools/assets/Registry.h"
#include "tools/assets/WorldFormats.h"

namespace tools::assets {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: obj OUT.obj DESC.txt [--old] [--hdf OUT.hdf]";

// Plain words and key=value settings are judged apart: "12 tree.png frames=4 animated" has three
// plain words and one setting. A third plain word can only be "animated".
TObjectSource ParseObject(const std::string& line, const std::string& desc, std::size_t number) {
  const std::string where = desc + ":" + std::to_string(number) + ": ";
  const TWords words = SplitWords(line);
  if (words.plain.size() < 2 || words.plain.size() > 3 ||
      (words.plain.size() == 3 && words.plain[2] != "animated"))
    throw ToolError(where + "expected \"ID PICTURE.png [frames=N] [delay=D] [animated] [px=X] [py=Y]\"");
  TObjectSource o;
  o.id = IntWord(words.plain[0], desc, number, "the object id");
  if (o.id < 1 || o.id > 5119) throw ToolError(where + "object ids run from 1 to 5119");
  o.animated = words.plain.size() == 3;
  for (const auto& [key, value] : words.keyed) {
    const int v = IntWord(value, desc, number, key.c_str());
    if (key == "frames")
      o.frames = v;
    else if (key == "delay")
      o.delay = v;
    else if (key == "px")
      o.px = v;
    else if (key == "py")
      o.py = v;
    else
      throw ToolError(where + "unknown setting \"" + key + "\"");
  }
  // Checked after the loop, so the limits also cover values left at their defaults. A frame count
  // of at least 1 is needed below, where the picture width is divided by it.
  if (o.frames < 1 || o.frames > 1000) throw ToolError(where + "frames must be 1 to 1000");
  if (o.animated && o.delay < 1) throw ToolError(where + "an animated object needs delay=1 or more");
  // The picture is looked for from the folder of the description, not the current one:
  // "art/desc.txt" naming "tree.png" reads "art/tree.png". An absolute picture path is taken as it
  // is.
  const std::string png = (fs::path(desc).parent_path() / words.plain[1]).string();
  const TPngPicture picture = LoadPngPicture(png);
  // With frames=4 a picture 96 pixels wide gives frames of 24; with frames=5 one pixel would be
  // left over, so it is refused.
  if (picture.width % o.frames != 0)
    throw ToolError(png + ": " + std::to_string(picture.width) + " pixels do not split into " +
                    std::to_string(o.frames) + " frames");
  o.width = picture.width / o.frames;
  o.height = picture.height;
  // Frames lie side by side in the picture but one after another in o.pixels. With a width of 24
  // the cuts start at columns 0, 24, 48 and 72, and each frame is added whole before the next.
  for (int f = 0; f < o.frames; ++f) {
    const auto frame = Cut(picture, o.width * f, o.width);
    o.pixels.insert(o.pixels.end(), frame.begin(), frame.end());
  }
  return o;
}

int RunObj(std::span<const std::string> args, std::ostream& out) {
  if (args.size() < 2) throw ToolError(kUsage);
  bool old = false;
  std::string hdf;
  for (std::size_t i = 2; i < args.size(); ++i) {
    // An "--hdf" at the end with no file name after it matches neither option and gets the usage
    // text.
    if (args[i] == "--old")
      old = true;
    else if (args[i] == "--hdf" && i + 1 < args.size())
      hdf = args[++i];
    else
      throw ToolError(kUsage);
  }
  if (old && !hdf.empty()) throw ToolError("the old object format has no index companion");
  std::vector<TObjectSource> objects;
  const auto lines = ReadTextLines(args[1]);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    // A "#" cuts the line wherever it stands, so picture names cannot contain one.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    // The number is the place in the file, skipped lines included, so messages point at the right
    // line.
    objects.push_back(ParseObject(line, args[1], i + 1));
  }
  if (objects.empty()) throw ToolError(args[1] + ": no objects described");
  // By now every line is parsed and every picture loaded, so a bad description leaves both outputs
  // untouched. The library and the companion are built from the same list.
  WriteFileBytes(args[0], EncodeObjectLibrary(objects, old));
  if (!hdf.empty()) WriteFileBytes(hdf, EncodeObjectCompanion(objects));
  out << args[0] << ": " << objects.size() << " objects\n";
  return 0;
}

const CommandRegistrar kObj{"obj",
                            "obj OUT.obj DESC.txt [--old] [--hdf OUT.hdf]   object library from PNGs (lines: "
                            "ID PIC.png [frames=N delay=D animated px=X py=Y])",
                            RunObj};

}  // namespace
}  // namespace tools::assets
