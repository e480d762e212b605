/*
 * Builds the world's shared objects from one set of options and passes server messages and frame
 * calls on to them. A map entry checks each file name, loads the libraries and the map, then moves
 * the view and the centre to the cell. A frame hands the same objects to the scene composer and
 * lets the screen add the weather.
 */
#include "client/world/World.h"

#include <climits>

#include "client/world/SafeFileName.h"

namespace client {

// Members are built in the order they are declared: options_ comes first because the others read
// it, and rain_ and snow_ precede screen_, which takes their addresses.
TWorld::TWorld(TWorldOptions aOptions)
    : options_(std::move(aOptions)),
      rain_(".\\ect\\rain.nvz", options_.Root),
      snow_(".\\ect\\snow.nvz", options_.Root),
      screen_(options_.Clock, options_.Random, &rain_.Lib, &snow_.Lib),
      tiles_(options_.Root),
      objects_(options_.Root),
      roofs_(options_.Root),
      map_(options_.Root),
      sprites_(".\\sprite\\", options_.Clock, options_.Root),
      munetc_(".\\ect\\munetc.nvz", options_.Root),
      view_(".\\ect\\view.nvz", options_.Root),
      sets_(".\\ect\\sets.nvz", options_.Root) {}

std::string TWorld::Checked(const std::string& aName, const char* aExtension, const char* aWhat) const {
  if (auto safe = SafeDataFileName(aName, aExtension)) return *safe;
  if (options_.Log) options_.Log(std::string("refused ") + aWhat + " file name \"" + aName + "\"");
  return {};
}

void TWorld::NewMap(const TNewMap& aEntry) {
  // Each name is judged separately, so a refused one leaves the other files to load.
  if (const auto name = Checked(aEntry.ObjectFile, ".obj", "object library"); !name.empty())
    objects_.LoadFromFile(name);
  if (const auto name = Checked(aEntry.TileFile, ".til", "tile library"); !name.empty())
    tiles_.LoadFromFile(name);
  if (const auto name = Checked(aEntry.RoofFile, ".obj", "roof library"); !name.empty())
    roofs_.LoadFromFile(name);
  if (const auto name = Checked(aEntry.MapFile, ".map", "map"); !name.empty())
    map_.LoadMap(name, aEntry.X, aEntry.Y);
  // A cell is 32 by 24 pixels, so cell (100, 50) puts the view at (3200, 1200). A throw from
  // LoadMap skips this and the steps below.
  screen_.SetView(aEntry.X * 32, aEntry.Y * 24);
  map_.SetCenter(aEntry.X, aEntry.Y);
  screen_.Surface.Clear(0);
}

void TWorld::ScreenEffect(std::uint32_t aSpeed, std::uint32_t aMax, std::uint32_t aPercent,
                          std::uint32_t aDuration, std::uint8_t aKind) {
  // The values travel unsigned; the game keeps them as signed 32-bit numbers.
  const auto s32 = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
  screen_.SetWeather(true, s32(aSpeed), aKind, s32(aDuration), s32(aPercent), s32(aMax));
}

void TWorld::ScreenFlash(std::uint8_t aKind, std::uint32_t aValue) {
  if (aKind == 1) screen_.Shake(aValue, 4);
}

void TWorld::DrawScene(std::int32_t aTick) {
  ComposeScene({screen_, map_, tiles_, objects_, roofs_, *actors_, &signs_}, aTick);
}

void TWorld::DrawWorld(std::int32_t aTick) {
  DrawScene(aTick);
  DrawWeather();
}

void TWorld::ReleaseIdle(std::int32_t aTick) {
  objects_.ReleaseIdle(aTick);
  roofs_.ReleaseIdle(aTick);
  tiles_.ReleaseIdle(aTick);
  sprites_.Sweep(aTick);
}

}  // namespace client
