// The world's shared objects, created once by the shell and handed out by reference: the back
// screen with its weather pictures, the tile library, the object and roof libraries, the map,
// the sprite archive with the three fixed libraries, and the south map's sign texts; and the
// calls the server's messages and the frame make.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "client/image/A2Img.h"
#include "client/world/BackScrn.h"
#include "client/world/ObjCls.h"
#include "client/world/Scene.h"
#include "client/world/TileCls.h"
#include "client/world/clmap.h"

namespace client {

// One line for the log.
using TWorldLog = std::function<void(const std::string&)>;

struct TWorldOptions {
  std::string Root = ".";  // the client folder
  TTickSource Clock;       // the game clock, required
  TRandomInt Random;       // empty: a generator seeded from the system
  TWorldLog Log;           // empty: nothing logged
};

// The files and cell of a map entry, as the server names them.
struct TNewMap {
  std::string MapFile, ObjectFile, TileFile, RoofFile;
  std::int32_t X = 0, Y = 0;
};

class TWorld {
 public:
  explicit TWorld(TWorldOptions aOptions);
  TWorld(const TWorld&) = delete;
  TWorld& operator=(const TWorld&) = delete;

  TBackScreen& BackScreen() { return screen_; }
  TMap& Map() { return map_; }
  TTileDataList& Tiles() { return tiles_; }
  TObjectDataList& Objects() { return objects_; }
  TObjectDataList& Roofs() { return roofs_; }
  TPlaceSigns& Signs() { return signs_; }
  TNvzClass& Sprites() { return sprites_; }
  TEtcNvzClass& MunEtc() { return munetc_; }
  TEtcNvzClass& View() { return view_; }
  TEtcNvzClass& Sets() { return sets_; }
  const TA2ImageLib& RainImages() const { return rain_.Lib; }
  const TA2ImageLib& SnowImages() const { return snow_.Lib; }

  // The world's part of a map entry: the libraries, the map at the cell, the view on the
  // cell's corner, the centre, a cleared picture. A name that is not a plain file name of its
  // kind is logged and skipped like a missing file. A bad map raises EWorldFileError.
  void NewMap(const TNewMap& aEntry);
  // The server's screen effect: fall speed, particle count, rain percent, duration, kind.
  void ScreenEffect(std::uint32_t aSpeed, std::uint32_t aMax, std::uint32_t aPercent, std::uint32_t aDuration,
                    std::uint8_t aKind);
  // The server's flash: kind 1 shakes the view for aValue clock units; others do nothing.
  void ScreenFlash(std::uint8_t aKind, std::uint32_t aValue);
  // The sign record, from the message's code byte.
  void SetSignTexts(std::span<const std::uint8_t> aRecord) { signs_.SetTexts(aRecord); }

  // What stands on the map (not owned); until one is given, nothing does.
  void SetActors(TSceneActors& aActors) { actors_ = &aActors; }
  // The scene up to the name plates (onto BackScreen().Surface), then the weather. The shell
  // that draws between them (chat overlay) calls DrawScene and DrawWeather itself.
  void DrawWorld(std::int32_t aTick);
  void DrawScene(std::int32_t aTick);
  void DrawWeather() { screen_.DrawWeather(&map_); }
  // The frame's release passes of the libraries and the sprite archive.
  void ReleaseIdle(std::int32_t aTick);

 private:
  // The bare name, or empty after logging why it was refused.
  std::string Checked(const std::string& aName, const char* aExtension, const char* aWhat) const;

  TWorldOptions options_;
  TEtcNvzClass rain_;
  TEtcNvzClass snow_;
  TBackScreen screen_;
  TTileDataList tiles_;
  TObjectDataList objects_;
  TObjectDataList roofs_;
  TMap map_;
  TNvzClass sprites_;
  TEtcNvzClass munetc_;
  TEtcNvzClass view_;
  TEtcNvzClass sets_;
  TPlaceSigns signs_;
  TNoSceneActors noActors_;
  TSceneActors* actors_ = &noActors_;
};

}  // namespace client
