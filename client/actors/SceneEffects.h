// What stands on the map as far as the actors exist: effects standing at world points, advanced
// and drawn in the scene's effects step. Characters, items, dynamic objects and flying spells
// are not in the client yet, so their scene steps draw nothing.
#pragma once
#include <cstdint>

#include "client/actors/uEffectCls.h"
#include "client/world/Scene.h"

namespace client {

class TBackScreen;

class TSceneEffects final : public TSceneActors {
 public:
  // The data and the screen are not owned and outlive the adapter.
  TSceneEffects(TEffectDataList& aData, TBackScreen& aScreen) : screen_(aScreen), standing_(aData, nullptr) {}

  // An effect standing at world point (aX, aY), shown aDelay clock units after aNow; kinds as
  // TEffectList::Add (4 removes the effect numbered aNumber).
  void Add(std::int32_t aNumber, int aX, int aY, std::uint8_t aKind, std::int32_t aDelay, std::int32_t aNow) {
    standing_.Add(0, aX, aDelay, aKind, aNumber, aY, aNow);
  }
  void Clear() { standing_.Clear(); }
  const TEffectList& Standing() const { return standing_; }
  // Where the back screen's view puts world points this frame.
  TEffectScreen ScreenAt(std::int32_t aNow) const;

  // The characters arrive with their own list; until then these steps are empty.
  void DrawFlatItems(TBackScreen&, std::int32_t) override {}
  void DrawFlyingSpells(TBackScreen&, std::int32_t) override {}
  void PrepareRows() override {}
  void DrawRowDynamicObjects(TBackScreen&, std::int32_t, std::int32_t) override {}
  void DrawRowCharacters(TBackScreen&, std::int32_t, std::int32_t) override {}
  void DrawRowStandingItems(TBackScreen&, std::int32_t, std::int32_t) override {}
  // Advances the standing effects, frees the finished ones and draws the rest, every layer.
  void UpdateEffects(std::int32_t aTick) override;
  void DrawOverlays(TBackScreen&, std::int32_t) override {}

 private:
  TBackScreen& screen_;
  TEffectList standing_;
};

}  // namespace client
