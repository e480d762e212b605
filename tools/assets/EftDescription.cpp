// The text description of an effect file (its statements are listed in EftWriter.h).
#include <charconv>
#include <filesystem>
#include <sstream>

#include "tools/assets/EftWriter.h"
#include "tools/assets/Registry.h"

namespace tools::assets {

namespace {

namespace fs = std::filesystem;

// An error that does not yet know its place; ReadEffectDescription catches it and adds path and
// line. It does not derive from std::exception, so it has to be caught by its own type.
class TLineError {
 public:
  explicit TLineError(std::string aWhat) : what(std::move(aWhat)) {}
  std::string what;
};

// The whole text must be one decimal number: "-8" passes, while "", "+5", "12x" and values too
// large for int are refused, since from_chars must succeed and also stop exactly at the end.
int Int(const std::string& aText, const char* aWhat) {
  int v = 0;
  const char* end = aText.data() + aText.size();
  const auto [p, ec] = std::from_chars(aText.data(), end, v);
  if (ec != std::errc() || p != end)
    throw TLineError(std::string(aWhat) + " must be a whole number, not \"" + aText + "\"");
  return v;
}

int LayerIndex(const std::string& aName) {
  if (aName.size() == 1 && aName[0] >= 'A' && aName[0] <= 'D') return aName[0] - 'A';
  if (aName.size() == 1 && aName[0] >= 'a' && aName[0] <= 'd') return aName[0] - 'a';
  throw TLineError("a layer is A, B, C or D, not \"" + aName + "\"");
}

std::vector<std::string> Split(const std::string& aText, char aSep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(aText);
  while (std::getline(in, part, aSep)) parts.push_back(part);
  // getline yields no empty part after a final separator. Adding it turns "1,2," into three parts,
  // so the stray comma is noticed by the count or by Int.
  if (!aText.empty() && aText.back() == aSep) parts.push_back("");
  return parts;
}

// "A=0,-8,-30,4": index, x, y and (except for D) mode.
void ParseUse(const std::string& aToken, TEftFrame& f) {
  const auto eq = aToken.find('=');
  if (eq == std::string::npos) throw TLineError("expected LAYER=INDEX,X,Y,MODE, not \"" + aToken + "\"");
  const int l = LayerIndex(aToken.substr(0, eq));
  const auto values = Split(aToken.substr(eq + 1), ',');
  // Layer D (index 3) has no mode and takes three numbers, the others four.
  const std::size_t want = l == 3 ? 3 : 4;
  if (values.size() != want)
    throw TLineError(std::string("layer ") + static_cast<char>('A' + l) + " takes " + std::to_string(want) +
                     " numbers (index, x, y" + (l == 3 ? "" : ", mode") + ")");
  // Refers to the frame's own entry, so naming a layer twice in one frame line keeps the last use.
  TEftLayerUse& u = f.layers[l];
  u.index = Int(values[0], "a picture index");
  if (u.index < 0) throw TLineError("a picture index is 0 or more (leave the layer out to switch it off)");
  u.x = Int(values[1], "an offset");
  u.y = Int(values[2], "an offset");
  if (l != 3) u.mode = Int(values[3], "a mode");
}

// Collects the source statement by statement, so order matters: bits holds for the pictures after
// it until changed, and starts at 16.
struct TParser {
  fs::path folder;
  TEftSource source;
  int bits = 16;

  // w must not be empty. A known keyword with the wrong number of words falls through to the
  // general error at the end.
  void Statement(const std::vector<std::string>& w) {
    const std::string& k = w[0];
    if (k == "version" && w.size() == 2) {
      source.version = Int(w[1], "the version");
    } else if (k == "dir" && w.size() == 4) {
      const int d = Int(w[1], "a direction");
      if (d < 0 || d > 7) throw TLineError("directions are 0 to 7");
      source.dirs[static_cast<std::size_t>(d)] = {Int(w[2], "an offset"), Int(w[3], "an offset")};
    } else if (k == "bits" && w.size() == 2) {
      bits = Int(w[1], "the depth");
      if (bits != 8 && bits != 16 && bits != 24) throw TLineError("pictures are 8, 16 or 24 bits");
    } else if (k == "picture" && w.size() == 3) {
      const int l = LayerIndex(w[1]);
      // Relative picture names count from the description's folder, not from the working
      // directory.
      const fs::path file = fs::path(w[2]).is_absolute() ? fs::path(w[2]) : folder / w[2];
      // A picture's index is its order within its own layer: the third "picture B" line becomes B
      // picture 2, whatever other layers hold.
      source.layers[static_cast<std::size_t>(l)].push_back(LoadEffectPicture(file.string(), bits));
    } else if (k == "frame" && w.size() >= 2) {
      TEftFrame f;
      f.time = Int(w[1], "the frame time");
      // Indices are not compared with the loaded pictures here, so a frame line may come before
      // the pictures it uses.
      for (std::size_t i = 2; i < w.size(); ++i) ParseUse(w[i], f);
      source.frames.push_back(f);
    } else {
      throw TLineError(
          "expected version N | dir D DX DY | bits N | picture LAYER FILE.png | frame TIME LAYER=...");
    }
  }
};

}  // namespace

TEftSource ReadEffectDescription(const std::string& aPath) {
  const auto lines = ReadTextLines(aPath);
  TParser p;
  p.folder = fs::path(aPath).parent_path();
  for (std::size_t n = 0; n < lines.size(); ++n) {
    // Drops a comment from "#" on; without one, find returns npos and substr keeps the whole line.
    // Words are then split at white space, so file names can contain neither "#" nor blanks.
    std::string line = lines[n].substr(0, lines[n].find('#'));
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    // Skips empty and comment-only lines, which also guarantees Statement a first word.
    if (words.empty()) continue;
    try {
      p.Statement(words);
    } catch (const TLineError& e) {
      // Both kinds of error get the position in front, counted from 1, as in "desc.txt:3:
      // directions are 0 to 7". The first error ends the reading and no partial source is
      // returned.
      throw ToolError(aPath + ":" + std::to_string(n + 1) + ": " + e.what);
    } catch (const ToolError& e) {
      throw ToolError(aPath + ":" + std::to_string(n + 1) + ": " + e.what());
    }
  }
  return p.source;
}

}  // namespace tools::assets
