// A real world (map, libraries, back screen) with the character list drawing on it; sprite,
// effect and map files are written by the test before the world is created.
#pragma once
#include <memory>

#include "client/world/World.h"
#include "tests/client/actors/ActorFixtures.h"

namespace actor_test {

class SceneWorld {
 public:
  // An 80 x 80 map of two alternating tiles; aObjectAt marks cells carrying object 1.
  explicit SceneWorld(std::function<bool(int, int)> aObjectAt = {}) {
    using namespace world_test;
    dir.Write("item.nvz", Numbered(8, 8, 8, 0x2108));
    dir.Write("newmagic.nvz", Numbered(1, 4, 4, 1));
    dir.Write("sprite/keep.txt", {});
    dir.Write("Scenetil.til", TileLibrary({FlatTile(1, client::MakeRGB555(6, 11, 5)),
                                           FlatTile(2, client::MakeRGB555(8, 13, 6))}));
    dir.Write("Sceneobj.obj",
              ObjectLibrary({FlatObject(1, 12, 30, client::MakeRGB555(12, 8, 4), 1, 0, 0, 10, -24)}));
    dir.Write("Scenerof.obj", ObjectLibrary({}));
    objectAt = std::move(aObjectAt);
  }

  // Creates the world and the list; call after writing the files.
  void Open(int aCellX, int aCellY) {
    world = std::make_unique<client::TWorld>(
        client::TWorldOptions{dir.Root(), [this] { return tick; }, client::MakeRandomInt(7), {}});
    using namespace world_test;
    const auto objects = objectAt;
    dir.Write("Scene.map", MapFile(80, 80, [objects](int x, int y) {
                client::TMapCell c{static_cast<std::uint16_t>(1 + (x + y) % 2)};
                if (objects && objects(x, y)) c.Object = 1;
                return c;
              }));
    world->NewMap({"Scene.map", "Sceneobj.obj", "Scenetil.til", "Scenerof.obj", aCellX, aCellY});
    effects = std::make_unique<client::TEffectDataList>(dir.Root());
    animations = std::make_unique<client::TAnimater>(dir.Root() + "/none");
    animations->Tables.push_back({"0.nvd", {}});
    services = std::make_unique<client::TActorServices>(client::TActorServices{
        world->Sprites(), *animations, *effects, [this] { return tick; }, client::MakeRandomInt(11),
        &world->View(), &world->Sets(), &world->BackScreen(), &world->Map()});
    list = std::make_unique<client::TCharList>(*services);
    world->SetActors(*list);
  }
  void Write(const std::string& aSpriteName, const Bytes& aBytes) {
    dir.Write("sprite/" + aSpriteName, aBytes);
  }
  // One frame as the frame loop runs it.
  void Frame() {
    list->Update(tick);
    world->DrawWorld(tick);
  }
  std::uint16_t At(int x, int y) const { return world->BackScreen().Surface.Pixel(x, y); }
  client::TAnimationTable& Table() { return animations->Tables[0]; }

  world_test::Folder dir;
  std::function<bool(int, int)> objectAt;
  std::int32_t tick = 100;
  std::unique_ptr<client::TWorld> world;
  std::unique_ptr<client::TEffectDataList> effects;
  std::unique_ptr<client::TAnimater> animations;
  std::unique_ptr<client::TActorServices> services;
  std::unique_ptr<client::TCharList> list;
};

}  // namespace actor_test
