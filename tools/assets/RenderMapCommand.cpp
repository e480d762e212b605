// `render-map MAP TIL OBJ ROOF X Y OUT.png [--tick T] [--scene SCENE.txt]`: the view the client
// composes right after entering MAP with the player on cell (X, Y), drawn by the client's own
// world code: ground, the map objects of the scene rows, and the roofs unless (X, Y) is roofed,
// with the game clock at T. OBJ or ROOF may be "-" for none. The whole 640 x 480 back screen
// goes to the PNG. With a scene script (SceneScript.h) the client's world and character list
// draw what it places; MAP's folder is then the client folder the sprites, animation tables
// and effects come from, and the libraries must lie there too.
#include <filesystem>
#include <optional>
#include <ostream>

#include "client/world/BackScrn.h"
#include "client/world/ObjCls.h"
#include "client/world/Scene.h"
#include "client/world/TileCls.h"
#include "client/world/World.h"
#include "client/world/clmap.h"
#include "platform/Png.h"
#include "tools/assets/Registry.h"
#include "tools/assets/ScenePlay.h"
#include "tools/assets/WorldFormats.h"

namespace tools::assets {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: render-map MAP TIL OBJ ROOF X Y OUT.png [--tick T] [--scene SCENE.txt]";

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

struct TRenderArgs {
  std::span<const std::string> files;  // MAP TIL OBJ ROOF
  int x = 0, y = 0;
  std::string out;
  std::optional<std::int32_t> tick;
  std::optional<std::string> scene;
};

TRenderArgs ParseArgs(std::span<const std::string> args) {
  if (args.size() < 7 || args.size() % 2 == 0) throw ToolError(kUsage);
  TRenderArgs r{
      args.subspan(0, 4), IntWord(args[4], "X", 0, "X"), IntWord(args[5], "Y", 0, "Y"), args[6], {}, {}};
  for (std::size_t i = 7; i < args.size(); i += 2) {
    if (args[i] == "--tick" && !r.tick) {
      r.tick = IntWord(args[i + 1], "--tick", 0, "T");
    } else if (args[i] == "--scene" && !r.scene) {
      r.scene = args[i + 1];
    } else {
      throw ToolError(kUsage);
    }
  }
  return r;
}

void WritePng(const client::TA2Image& s, const std::string& path) {
  try {
    plat::Png::WriteRgb555(path, s.Bits(), s.Width(), s.Height(), s.Width());
  } catch (const std::exception& e) {
    throw ToolError(path + ": " + e.what());
  }
}

void Report(std::ostream& out, const TRenderArgs& a, const client::TMap& map, std::int32_t tick) {
  out << a.out << ": " << a.files[0] << " at " << a.x << "," << a.y
      << (map.IsRoofed(a.x, a.y) ? " (under a roof)" : "") << ", tick " << tick;
}

int RenderPlain(const TRenderArgs& a, std::ostream& out) {
  const std::int32_t tick = a.tick.value_or(0);
  const auto folder = [](const std::string& p) {
    return p == "-" ? std::string(".") : Existing(p).parent_path().string();
  };
  client::TTileDataList tiles(folder(a.files[1]));
  client::TObjectDataList objects(folder(a.files[2]));
  client::TObjectDataList roofs(folder(a.files[3]));
  LoadLibrary(tiles, a.files[1], "tile library");
  LoadLibrary(objects, a.files[2], "object library");
  LoadLibrary(roofs, a.files[3], "object library");
  const fs::path mapPath = Existing(a.files[0]);
  client::TMap map(mapPath.parent_path().string());
  try {
    map.LoadMap(mapPath.filename().string(), a.x, a.y);
  } catch (const client::EWorldFileError& e) {
    throw ToolError(a.files[0] + ": " + e.what());
  }
  client::TBackScreen screen([tick] { return tick; }, client::MakeRandomInt(0));
  screen.Surface.Clear(0);
  screen.SetView(a.x * 32, a.y * 24);
  map.SetCenter(a.x, a.y);
  client::TNoSceneActors actors;
  client::ComposeScene({screen, map, tiles, objects, roofs, actors, nullptr}, tick);
  WritePng(screen.Surface, a.out);
  Report(out, a, map, tick);
  out << "\n";
  return 0;
}

// The client folder a scene draws from: MAP's, holding the libraries as plain names.
std::string SceneRoot(const TRenderArgs& a) {
  const fs::path root = Existing(a.files[0]).parent_path();
  for (std::size_t i = 1; i < 4; ++i) {
    if (a.files[i] != "-" && Existing(a.files[i]).parent_path() != root)
      throw ToolError(a.files[i] + ": with --scene the libraries must lie in the map's folder");
  }
  return root.string();
}

void CheckLoaded(client::TWorld& w, const TRenderArgs& a) {
  if (w.Tiles().Records.empty())
    throw ToolError(a.files[1] + ": not a tile library the client can read, or empty");
  if (a.files[2] != "-" && w.Objects().Records.empty())
    throw ToolError(a.files[2] + ": not a object library the client can read, or empty");
  if (a.files[3] != "-" && w.Roofs().Records.empty())
    throw ToolError(a.files[3] + ": not a object library the client can read, or empty");
}

int RenderScene(const TRenderArgs& a, std::ostream& out) {
  const TSceneScript script = ReadSceneScript(*a.scene);
  const std::int32_t tick = a.tick ? *a.tick : script.tick.value_or(0);
  if (tick > kSceneMaxTick)
    throw ToolError("--tick: a scene's clock goes up to " + std::to_string(kSceneMaxTick));
  const std::string root = SceneRoot(a);
  std::int32_t now = tick;
  std::string refused;
  client::TWorld world({root, [&now] { return now; }, client::MakeRandomInt(0),
                        [&refused](const std::string& line) {
                          // A "-" library goes in as no name, which the world skips as meant.
                          if (line.find("\"\"") == std::string::npos) refused = line;
                        }});
  const auto name = [](const std::string& p) {
    return p == "-" ? std::string() : fs::path(p).filename().string();
  };
  try {
    world.NewMap({name(a.files[0]), name(a.files[2]), name(a.files[1]), name(a.files[3]), a.x, a.y});
  } catch (const client::EWorldFileError& e) {
    throw ToolError(a.files[0] + ": " + e.what());
  }
  if (!refused.empty()) throw ToolError("the client " + refused);
  CheckLoaded(world, a);
  client::TAnimater animations(root);
  client::TEffectDataList effects(root);
  const client::TActorServices services{
      world.Sprites(), animations, effects, [&now] { return now; }, client::MakeRandomInt(0), &world.View(),
      &world.Sets(),   nullptr,    nullptr};
  client::TCharList list(services);
  world.SetActors(list);
  // Standing effects advance in the scene pass, so every frame is drawn as the client does.
  PlayScene(script, list, now, tick, [&] {
    list.Update(now);
    world.DrawScene(now);
  });
  WritePng(world.BackScreen().Surface, a.out);
  Report(out, a, world.Map(), tick);
  out << ", " << script.things.size() << " things from " << *a.scene << "\n";
  return 0;
}

int RunRenderMap(std::span<const std::string> args, std::ostream& out) {
  const TRenderArgs a = ParseArgs(args);
  return a.scene ? RenderScene(a, out) : RenderPlain(a, out);
}

const CommandRegistrar kRenderMap{
    "render-map",
    "render-map MAP TIL OBJ ROOF X Y OUT.png [--tick T] [--scene SCENE.txt]   the client's view on "
    "entering MAP at cell X,Y; SCENE lines: human|monster|item|object|spell|effect key=value..., tick T",
    RunRenderMap};

}  // namespace
}  // namespace tools::assets
