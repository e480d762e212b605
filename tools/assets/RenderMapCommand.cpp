// `render-map MAP TIL OBJ ROOF X Y OUT.png [--tick T]`: the view the client composes right after
// entering MAP with the player on cell (X, Y), drawn by the client's own world code: ground,
// the map objects of the scene rows, and the roofs unless (X, Y) is roofed, with the game clock
// at T. OBJ or ROOF may be "-" for none. The whole 640 x 480 back screen goes to the PNG.
#include <filesystem>
#include <ostream>

#include "client/world/BackScrn.h"
#include "client/world/ObjCls.h"
#include "client/world/Scene.h"
#include "client/world/TileCls.h"
#include "client/world/clmap.h"
#include "platform/Png.h"
#include "tools/assets/Registry.h"
#include "tools/assets/WorldFormats.h"

namespace tools::assets {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: render-map MAP TIL OBJ ROOF X Y OUT.png [--tick T]";

fs::path Existing(const std::string& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) throw ToolError(path + ": no such file");
  return fs::absolute(path);
}

template <class TList>
void LoadLibrary(TList& list, const std::string& path, const char* what) {
  if (path == "-") return;
  list.LoadFromFile(Existing(path).filename().string());
  if (list.Records.empty())
    throw ToolError(path + ": not a " + std::string(what) + " the client can read, or empty");
}

int RunRenderMap(std::span<const std::string> args, std::ostream& out) {
  if (args.size() != 7 && !(args.size() == 9 && args[7] == "--tick")) throw ToolError(kUsage);
  const int x = IntWord(args[4], "X", 0, "X");
  const int y = IntWord(args[5], "Y", 0, "Y");
  const std::int32_t tick = args.size() == 9 ? IntWord(args[8], "--tick", 0, "T") : 0;
  const auto folder = [](const std::string& p) {
    return p == "-" ? std::string(".") : Existing(p).parent_path().string();
  };
  client::TTileDataList tiles(folder(args[1]));
  client::TObjectDataList objects(folder(args[2]));
  client::TObjectDataList roofs(folder(args[3]));
  LoadLibrary(tiles, args[1], "tile library");
  LoadLibrary(objects, args[2], "object library");
  LoadLibrary(roofs, args[3], "object library");
  const fs::path mapPath = Existing(args[0]);
  client::TMap map(mapPath.parent_path().string());
  try {
    map.LoadMap(mapPath.filename().string(), x, y);
  } catch (const client::EWorldFileError& e) {
    throw ToolError(args[0] + ": " + e.what());
  }
  client::TBackScreen screen([tick] { return tick; }, client::MakeRandomInt(0));
  screen.Surface.Clear(0);
  screen.SetView(x * 32, y * 24);
  map.SetCenter(x, y);
  client::TNoSceneActors actors;
  client::ComposeScene({screen, map, tiles, objects, roofs, actors, nullptr}, tick);
  const client::TA2Image& s = screen.Surface;
  try {
    plat::Png::WriteRgb555(args[6], s.Bits(), s.Width(), s.Height(), s.Width());
  } catch (const std::exception& e) {
    throw ToolError(args[6] + ": " + e.what());
  }
  out << args[6] << ": " << args[0] << " at " << x << "," << y
      << (map.IsRoofed(x, y) ? " (under a roof)" : "") << ", tick " << tick << "\n";
  return 0;
}

const CommandRegistrar kRenderMap{
    "render-map",
    "render-map MAP TIL OBJ ROOF X Y OUT.png [--tick T]   the client's view on entering MAP at cell X,Y",
    RunRenderMap};

}  // namespace
}  // namespace tools::assets
