// The server's messages about what stands and moves on the map, entered in the main
// dispatcher's table by the character list that owns them: characters, ground items, dynamic
// objects, flying magic and attached effects.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "client/actors/CharList.h"
#include "client/image/NvzCls.h"
#include "client/net/uMessageRouter.h"

namespace client {

struct TActorHandlerHooks {
  // One line of the client's log at a level; empty: nothing logged.
  std::function<void(int level, std::string_view line)> Log;
  // The game clock effects and spells start on; empty: 0.
  TTickSource Clock;
  // Every item put on and taken off the ground, for the windows that list them; empty: none.
  std::function<void(std::uint32_t aId, const std::string& aName, int aX, int aY, int aPicture, int aKind)>
      ItemShown;
  std::function<void(std::uint32_t aId)> ItemHidden;
};

// A message that its layout refuses is ignored and logged at level 1. The list is not owned
// and outlives the router's use.
void RegisterActorHandlers(TMessageRouter& aRouter, TCharList& aList, TActorHandlerHooks aHooks);

// A nearby chat line over its speaker; an unknown identifier changes nothing.
void SayOverCharacter(TCharList& aList, std::uint32_t aId, const std::string& aLine);

// SM_SHOW's display string without its "#SID=" field, and the icon index that field gave.
struct TShownName {
  std::string Display;
  std::int32_t IconIndex = 0;
};
TShownName SplitShownName(std::string_view aDisplay);

// SM_ACTION's overlay library from its three bytes; empty when the last is 0.
std::string ActionOverlayName(std::uint8_t aA, std::uint8_t aB, std::uint8_t aC);

}  // namespace client
