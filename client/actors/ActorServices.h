// What every world object of the character list draws and looks up through, and the state the
// list shares with them: who the player is, where the mouse hovers, whether moves are deferred.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/image/NvzCls.h"
#include "client/world/BackScrn.h"

namespace client {

class TEffectDataList;
class TMap;

struct TActorServices {
  TNvzClass& Sprites;
  const TAnimater& Animations;
  TEffectDataList& EffectData;
  TTickSource Clock;                   // the game clock
  TRandomInt Random;                   // uniform 0 ... n - 1
  const TEtcNvzClass* View = nullptr;  // ".\ect\view.nvz": the shop sign; null: none
  const TEtcNvzClass* Sets = nullptr;  // ".\ect\sets.nvz": name plate icons; null: none
  TBackScreen* Screen = nullptr;       // centred on the player's character; null: not moved
  TMap* Map = nullptr;                 // centred on the player's cell; null: not moved
  // Sprite files found missing and the time to look for them again.
  mutable std::vector<std::pair<std::string, std::int32_t>> MissingSprites{};
};

// A library of the sprite folder through the archive. Asking the file system for the same
// absent file every frame costs more than the whole scene, so a miss is only retried later.
TA2ImageLib* SpriteLib(const TActorServices& aServices, const std::string& aName, std::int32_t aTick);
inline constexpr std::int32_t MissingSpriteRetry = 1000;

struct TActorState {
  std::int32_t PlayerId = 0;
  std::int32_t PlayerCellX = 0, PlayerCellY = 0;
  std::int32_t HoverCharId = 0, HoverItemId = 0, HoverObjectId = 0;
  bool CommitsDeferred = false;
  std::array<std::uint8_t, 16> ProbeBlock{};
  bool ItemHighlight = false;  // the assist option that marks objects and items
};

// Cell points and the angle convention shared by characters and spells.
constexpr std::int32_t CellPointX(std::int32_t aCellX) { return aCellX * 32 + 16; }
constexpr std::int32_t CellPointY(std::int32_t aCellY) { return aCellY * 24 - 12; }
// 0 up the screen, 90 right, 180 down, 270 left.
int AngleBetween(int xa, int ya, int xb, int yb);
int DirectionOfAngle(int aAngle);

}  // namespace client
