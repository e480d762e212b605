#include "client/actors/SceneEffects.h"

#include "client/world/BackScrn.h"

namespace client {

TEffectScreen TSceneEffects::ScreenAt(std::int32_t aNow) const {
  return {&screen_.Surface, screen_.ScreenX(0), screen_.ScreenY(0), aNow};
}

void TSceneEffects::UpdateEffects(std::int32_t aTick) {
  standing_.Update(aTick);
  // Only kind 0 draws at its own point by itself; the others are given it, as an owner would.
  const TEffectScreen screen = ScreenAt(aTick);
  for (const auto& effect : standing_.Effects())
    effect->Draw(screen, 0, effect->X, effect->Y, LayerBitsUnder | LayerBitsOver);
}

}  // namespace client
