// Items lying on the ground and the server's dynamic objects (doors, traps, resources, gates).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "client/actors/ActorServices.h"
#include "client/actors/uEffectCls.h"
#include "client/image/A2Img.h"

namespace client {

inline constexpr std::uint8_t ItemKindStanding = 6;
inline constexpr std::uint8_t ItemKindRemoved = 2;
inline constexpr int ItemPictureSize = 140;

class TItemClass {
 public:
  // The dyed icon of "item.nvz" centred on a 140 x 140 picture, trimmed; none without the image.
  void BuildPicture(TNvzClass& aSprites);
  // Top-left world corner of the picture.
  std::int32_t Left() const { return PixelX - 70 + (Picture ? Picture->Px : 0); }
  std::int32_t Top() const { return PixelY - 70 + (Picture ? Picture->Py : 0); }
  void Draw(TBackScreen& aScreen) const;

  bool Active = false;
  std::int32_t Id = 0;
  std::string Name;
  std::uint8_t Kind = 0;
  std::int32_t ImageNumber = 0;
  std::int32_t ColorIndex = 0;
  std::int32_t CellX = 0, CellY = 0;
  std::int32_t PixelX = 0, PixelY = 0;
  std::unique_ptr<TA2Image> Picture;
};

inline constexpr int ShapeCells = 10;

struct TObjectShape {
  std::uint8_t Count = 0;
  std::array<std::int8_t, ShapeCells> X{};
  std::array<std::int8_t, ShapeCells> Y{};
};

class TDynamicObject {
 public:
  explicit TDynamicObject(TEffectDataList& aData) : effectData_(aData) {}

  // Only every tenth identifier from 10005 on stands in the world.
  bool IsDrawn() const;
  bool Occupies(std::int32_t aX, std::int32_t aY) const;
  void Animate(const TActorServices& aServices, std::int32_t aTick);
  void Draw(TBackScreen& aScreen, std::int32_t aTick, bool aHighlight) const;
  void StartEffect(std::int32_t aNumber, std::uint8_t aKind, std::int32_t aTick);
  void FreeEffect() { Effect.reset(); }

  bool Active = false;
  std::int32_t Id = 0;
  std::string Name;
  std::int32_t SpriteNumber = 0;
  std::int32_t Mode = 0;
  std::int32_t FirstImage = 0, LastImage = 0, CurrentImage = 0;
  std::int32_t LastStep = 0;
  const TA2Image* Picture = nullptr;
  std::int32_t CellX = 0, CellY = 0;
  std::int32_t PixelX = 0, PixelY = 0;
  TObjectShape Shape;
  int HealthPercent = 0;
  std::int32_t HealthShownAt = 0;
  bool HealthShown = false;
  std::unique_ptr<TEffectClass> Effect;

 private:
  TEffectDataList& effectData_;
};

// The part of an item name before the first ":", trimmed, as the pickup list names it.
std::string PickupName(const std::string& aName);

}  // namespace client
