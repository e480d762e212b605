/*
 * Finds a sprite library by name and notes failed lookups in the shared services, so a missing
 * name waits for its retry tick.
 */
#include "client/actors/ActorServices.h"

#include <algorithm>

namespace client {

TA2ImageLib* SpriteLib(const TActorServices& aServices, const std::string& aName, std::int32_t aTick) {
  auto& missing = aServices.MissingSprites;
  const auto known =
      std::find_if(missing.begin(), missing.end(), [&](const auto& m) { return m.first == aName; });
  // The lower bound ends the wait if the clock jumps back: with a retry at 5000, tick 3999 asks
  // again.
  if (known != missing.end() && aTick < known->second && aTick >= known->second - MissingSpriteRetry)
    return nullptr;
  TA2ImageLib* lib = aServices.Sprites.GetLib(aName, aTick);
  if (lib) {
    if (known != missing.end()) missing.erase(known);
  } else if (known != missing.end()) {
    known->second = aTick + MissingSpriteRetry;
  } else {
    missing.emplace_back(aName, aTick + MissingSpriteRetry);
  }
  return lib;
}

}  // namespace client
