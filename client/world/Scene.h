// The order in which one frame builds the world: ground, flat items and flying spells, the map
// rows top to bottom (objects, dynamic objects, characters, standing items), place-name signs,
// effects, roofs, name plates and speech, weather. What stands on the map is drawn by the
// actors layer through TSceneActors.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "client/image/A2Img.h"

namespace client {

class TBackScreen;
class TMap;
class TTileDataList;
class TObjectDataList;

// The scene steps that belong to characters, items, spells and effects.
class TSceneActors {
 public:
  virtual ~TSceneActors() = default;
  virtual void DrawFlatItems(TBackScreen& aScreen, std::int32_t aTick) = 0;
  virtual void DrawFlyingSpells(TBackScreen& aScreen, std::int32_t aTick) = 0;
  // Before the rows: dead characters go first so that the living are drawn over them.
  virtual void PrepareRows() = 0;
  virtual void DrawRowDynamicObjects(TBackScreen& aScreen, std::int32_t aRow, std::int32_t aTick) = 0;
  virtual void DrawRowCharacters(TBackScreen& aScreen, std::int32_t aRow, std::int32_t aTick) = 0;
  virtual void DrawRowStandingItems(TBackScreen& aScreen, std::int32_t aRow, std::int32_t aTick) = 0;
  virtual void UpdateEffects(std::int32_t aTick) = 0;
  // Name plates of what is under the mouse and speech bubbles.
  virtual void DrawOverlays(TBackScreen& aScreen, std::int32_t aTick) = 0;
};

// A world with nothing on it yet.
class TNoSceneActors final : public TSceneActors {
 public:
  void DrawFlatItems(TBackScreen&, std::int32_t) override {}
  void DrawFlyingSpells(TBackScreen&, std::int32_t) override {}
  void PrepareRows() override {}
  void DrawRowDynamicObjects(TBackScreen&, std::int32_t, std::int32_t) override {}
  void DrawRowCharacters(TBackScreen&, std::int32_t, std::int32_t) override {}
  void DrawRowStandingItems(TBackScreen&, std::int32_t, std::int32_t) override {}
  void UpdateEffects(std::int32_t) override {}
  void DrawOverlays(TBackScreen&, std::int32_t) override {}
};

inline constexpr std::size_t SignTextsSize = 201;

// The ten place-name signs of the south map; texts from the server's sign record.
class TPlaceSigns {
 public:
  static constexpr int SignCount = 10;

  // The record as it came, from its code byte; cut or zero-padded to 201 bytes.
  void SetTexts(std::span<const std::uint8_t> aRecord);
  // Text k: the zero-terminated string at byte 1 + 19k.
  std::string Text(int k) const;
  // Draws the signs whose cells lie in rows aTop..aBottom and columns aLeft..aRight.
  void Draw(TBackScreen& aScreen, std::int32_t aLeft, std::int32_t aTop, std::int32_t aRight,
            std::int32_t aBottom);

 private:
  const TA2Image& Picture(int aSign);

  std::array<std::uint8_t, SignTextsSize> record_{};
  std::array<std::unique_ptr<TA2Image>, SignCount> pictures_;
};

// What a scene draws from.
struct TSceneParts {
  TBackScreen& Screen;
  TMap& Map;
  TTileDataList& Tiles;
  TObjectDataList& Objects;
  TObjectDataList& Roofs;
  TSceneActors& Actors;
  TPlaceSigns* Signs = nullptr;  // null: no signs
};

// The map objects of one scene row, animated by the clock, shadowed at the cells' corners.
void DrawRowObjects(const TSceneParts& aParts, std::int32_t aRow, std::int32_t aTick);
// Ground, scene pass, effects update, roofs unless the map's centre cell is roofed, overlays.
void ComposeScene(const TSceneParts& aParts, std::int32_t aTick);

}  // namespace client
