// Plays a scene script onto the client's character list: every thing arrives through the
// list's own calls at its clock, and the list is updated once per clock unit up to the picture.
#pragma once
#include <cstdint>

#include "client/actors/CharList.h"
#include "tools/assets/SceneScript.h"

namespace tools::assets {

// The 51-byte record of a human or monster line.
client::TFeature SceneFeature(const TSceneThing& aThing);

// aNow is the clock the list's services read; it ends at aTick. Throws ToolError naming the
// file and line when a thing cannot be placed (a spell whose caster is not there, a clock
// after the picture's).
void PlayScene(const TSceneScript& aScript, client::TCharList& aList, std::int32_t& aNow, std::int32_t aTick);

}  // namespace tools::assets
