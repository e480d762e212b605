#include "client/actors/SceneEffects.h"

#include "client/world/BackScrn.h"

namespace client {

TEffectScreen TSceneEffects::ScreenAt(std::int32_t aNow) const {
  return {&screen_.Surface, screen_.ScreenX(0), screen_.ScreenY(0), aNow};
}

void TSceneEffects::UpdateEffects(std::int32_t aTick) {
  standing_.Update(aTick);
  standing_.Draw(ScreenAt(aTick), 0, 0, 0, LayerBitsUnder | LayerBitsOver);
}

}  // namespace client
