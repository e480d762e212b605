// The server's world messages, entered in the main dispatcher's table by the world that owns
// their state: the map entry, the weather, the screen shake and the south map's signs.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "client/net/uMessageRouter.h"
#include "client/world/World.h"

namespace client {

// Who the player is in the world; the shell's caption reads the name.
struct TOwnCharacter {
  std::uint32_t Id = 0;
  std::string Name;  // code page 950 bytes, as the server sent it
};

// One line of the client's log at a level.
using TLevelLog = std::function<void(int level, std::string_view line)>;

struct TWorldHandlerHooks {
  TOwnCharacter* Own = nullptr;  // not owned; null: nobody keeps it
  TLevelLog Log;                 // empty: nothing logged
  // Before the new map loads: everything standing on the old one goes, and the identifier is
  // the player's own from now on.
  std::function<void(std::uint32_t ownId)> ResetActors;
  // After the world has loaded the new map (the shell counts the world as entered then).
  std::function<void()> Entered;
};

// SM_NEWMAP, SM_SCREENEFFECT, SM_SCREENFLASH and SM_SIGNTEXTS. A message that its layout
// refuses is ignored and logged at level 1. The world and the hooks' targets are not owned
// and outlive the router's use.
void RegisterWorldHandlers(TMessageRouter& aRouter, TWorld& aWorld, TWorldHandlerHooks aHooks);

}  // namespace client
