// Plays a scene script onto the client's character list: every thing arrives through the
// list's own calls at its clock, while the client's frames run up to the picture.
#pragma once
#include <cstdint>
#include <functional>

#include "client/actors/CharList.h"
#include "tools/assets/SceneScript.h"

namespace tools::assets {

// The 51-byte record of a human or monster line.
client::TFeature SceneFeature(const TSceneThing& aThing);

// Runs the client's frames from the first arrival to aTick, one a clock unit: the things due
// arrive, then aFrame runs (the list's update and the scene pass). aNow is the clock the
// list's services read; it ends at aTick. Throws ToolError naming the file and line when a
// thing cannot be placed (a spell whose caster is not there, a clock after the picture's).
void PlayScene(const TSceneScript& aScript, client::TCharList& aList, std::int32_t& aNow, std::int32_t aTick,
               const std::function<void()>& aFrame);

}  // namespace tools::assets
