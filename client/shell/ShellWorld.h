// The world in the shell: the main form's objects wired to the frame, the picture and the
// message table.
#pragma once
#include <functional>

#include "client/actors/ActorHandlers.h"

namespace client {

class TFrmM;
class TMainForm;
class TMessageRouter;

// The frame composes onto the world's back screen; once the map is entered it draws the world
// (before that the login screens on black), and every frame it updates the character list
// first and runs the libraries' upkeep last. The world's messages go to the world, the
// characters' to the character list, the player's name to the caption. Everything outlives the
// router's and the frame's use; UnwireWorld before the main form goes. aEntered runs after
// every map entry. aActors' item hooks hear of the ground items (its log and clock are the world's).
void WireWorld(TMainForm& aMain, TFrmM& aFrm, TMessageRouter& aRouter, std::function<void()> aEntered = {},
               TActorHandlerHooks aActors = {});
// The frame is back on the window side's own picture and no longer touches the world.
void UnwireWorld(TMainForm& aMain);

}  // namespace client
