// The character list: every character, item, dynamic object and flying spell on the map, the
// effects standing at world points, the per-frame update, the scene steps and the queries.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "client/actors/ActorServices.h"
#include "client/actors/CharClass.h"
#include "client/actors/ItemClass.h"
#include "client/actors/MovingMagic.h"
#include "client/world/Scene.h"

namespace client {

// One line of the target list and the character it names.
struct TTargetEntry {
  std::string Line;
  std::int32_t Id = 0;
};

// Automatic pickup: the list it compares with, the mode, the real clock and the request sink.
struct TPickupOptions {
  std::vector<std::string> Names;
  bool Exclusive = false;                                      // take what the list does not name
  std::function<std::int64_t()> RealClock;                     // milliseconds
  std::function<void(const std::vector<std::uint8_t>&)> Send;  // the click request's bytes
};

class TCharList final : public TSceneActors {
 public:
  explicit TCharList(const TActorServices& aServices);
  TCharList(const TCharList&) = delete;
  TCharList& operator=(const TCharList&) = delete;

  TActorState State;

  TCharClass* AddChar(std::int32_t aId, const std::string& aDisplayString, std::int32_t aIconIndex,
                      const TFeature& aFeature, std::int16_t aX, std::int16_t aY, std::int32_t aDirection);
  void RemoveChar(std::int32_t aId);
  TCharClass* FindChar(std::int32_t aId);
  void GetCharPos(std::int32_t aId, std::int32_t& aX, std::int32_t& aY);
  void Clear();
  // The server's probe: keeps the block and defers commits until a non-zero block is seen.
  void SetProbe(std::span<const std::uint8_t> aBlock);

  TItemClass* AddItem(std::int32_t aId, const std::string& aName, std::uint8_t aKind,
                      std::int32_t aImageNumber, std::int32_t aColorIndex, std::int32_t aX, std::int32_t aY);
  TItemClass* FindItem(std::int32_t aId);
  void RemoveItem(std::int32_t aId);
  void SetItemLook(std::int32_t aId, std::int32_t aImageNumber, std::int32_t aColorIndex);
  void SetItemName(std::int32_t aId, const std::string& aName);

  TDynamicObject* AddObject(std::int32_t aId, const std::string& aName, const TObjectShape& aShape,
                            std::int32_t aMode, std::int32_t aLastImage, std::int32_t aFirstImage,
                            std::int32_t aSpriteNumber, std::int32_t aX, std::int32_t aY);
  TDynamicObject* FindObject(std::int32_t aId);
  void RemoveObject(std::int32_t aId);
  void SetObjectFrames(std::int32_t aId, std::int32_t aMode, std::int32_t aFirstImage,
                       std::int32_t aLastImage);
  void StartObjectEffect(std::int32_t aId, std::int32_t aNumber, std::uint8_t aKind);
  void ShowObjectHealth(std::int32_t aId, int aPercent);
  void SetObjectName(std::int32_t aId, const std::string& aName);

  TMovingMagicClass* AddMagic(const TMagicStart& aStart, std::int32_t aNow);

  // An effect standing at a world point, drawn with the effects of the rows.
  void AddStandingEffect(std::int32_t aNumber, std::uint8_t aKind, int aX, int aY, std::int32_t aNow);

  bool Update(std::int32_t aTick);
  bool IsCellFree(std::int32_t aX, std::int32_t aY) const;
  void HitTest(std::int32_t aX, std::int32_t aY);
  int ListTargets(std::vector<TTargetEntry>& aList, int aWidth, int aHeight);
  TCharClass* NearestTarget(int aRange);
  // True when a request was sent.
  bool AutoPickup(const TPickupOptions& aOptions);

  // The scene steps.
  void DrawFlatItems(TBackScreen& aScreen, std::int32_t aTick) override;
  void DrawFlyingSpells(TBackScreen& aScreen, std::int32_t aTick) override;
  void PrepareRows() override;
  void DrawRowDynamicObjects(TBackScreen& aScreen, std::int32_t aRow, std::int32_t aTick) override;
  void DrawRowCharacters(TBackScreen& aScreen, std::int32_t aRow, std::int32_t aTick) override;
  void DrawRowStandingItems(TBackScreen& aScreen, std::int32_t aRow, std::int32_t aTick) override;
  void UpdateEffects(std::int32_t aTick) override;
  void DrawOverlays(TBackScreen& aScreen, std::int32_t aTick) override;

  const std::vector<std::unique_ptr<TCharClass>>& Characters() const { return characters_; }
  const std::vector<std::unique_ptr<TItemClass>>& Items() const { return items_; }
  const std::vector<std::unique_ptr<TDynamicObject>>& DynamicObjects() const { return objects_; }
  const std::vector<std::unique_ptr<TMovingMagicClass>>& Magics() const { return magics_; }
  const TEffectList& StandingEffects() const { return standing_; }

 private:
  bool IsCandidate(const TCharClass& c) const;
  int CellDistance(const TCharClass& c) const;
  TCharLookup Lookup();

  const TActorServices& services_;
  std::vector<std::unique_ptr<TCharClass>> characters_;
  std::vector<std::unique_ptr<TItemClass>> items_;
  std::vector<std::unique_ptr<TDynamicObject>> objects_;
  std::vector<std::unique_ptr<TMovingMagicClass>> magics_;
  std::vector<std::unique_ptr<TMovingMagicClass>> spawned_;
  TEffectList standing_;
  TBackScreen* frameScreen_ = nullptr;  // the screen of the scene pass under way
  std::int64_t nextPickup_ = 0;
  bool pickupStarted_ = false;
};

}  // namespace client
