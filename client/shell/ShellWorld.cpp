/*
 * Makes the frame draw and update the world, and registers the world's and the characters' message
 * handlers. The main form's entered flag decides whether a frame shows the scene or a black
 * picture, and the world's Entered hook sets it. UnwireWorld takes the frame steps back but leaves
 * the router's handlers registered.
 */
#include "client/shell/ShellWorld.h"

#include "client/actors/ActorHandlers.h"
#include "client/base/Log.h"
#include "client/shell/FMain.h"
#include "client/shell/MainForm.h"
#include "client/world/WorldHandlers.h"
#include "platform/Clock.h"

namespace client {
namespace {

std::int32_t Tick() { return static_cast<std::int32_t>(plat::ProcessTick().Value()); }

}  // namespace

void WireWorld(TMainForm& aMain, TFrmM& aFrm, TMessageRouter& aRouter, std::function<void()> aEntered,
               TActorHandlerHooks aActors) {
  TWorld& world = aFrm.World();
  aMain.UsePicture(&world.BackScreen().Surface);
  TCharList& characters = aFrm.CharList();
  TFrameSteps& s = aMain.Steps();
  s.updateCharacters = [&characters] { characters.Update(Tick()); };
  s.world = [&aMain, &world] {
    // Clearing at every frame keeps the previous frame's drawing from staying under the login
    // screens.
    if (aMain.WorldEntered())
      world.DrawScene(Tick());
    else
      world.BackScreen().Surface.Clear(0);
  };
  // The weather falls over the chat overlay, which the frame draws between the two.
  s.refreshWindows = [&aMain, &world] {
    if (aMain.WorldEntered()) world.DrawWeather();
  };
  s.upkeep = [&world] { world.ReleaseIdle(Tick()); };
  TWorldHandlerHooks hooks;
  hooks.Own = &aMain.Own();
  hooks.Log = [](int level, std::string_view line) { ClientLog().Write(level, line); };
  hooks.Entered = [&aMain, entered = std::move(aEntered)] {
    // Set before the callback, so code run from it already finds the world entered.
    aMain.SetWorldEntered();
    if (entered) entered();
  };
  hooks.ResetActors = [&characters](std::uint32_t ownId) {
    characters.Clear();
    // Written after Clear, so clearing cannot overwrite the new id.
    characters.State.PlayerId = static_cast<std::int32_t>(ownId);
  };
  RegisterWorldHandlers(aRouter, world, std::move(hooks));
  // Log and Clock replace whatever the caller passed; the other hooks go through as given.
  aActors.Log = [](int level, std::string_view line) { ClientLog().Write(level, line); };
  aActors.Clock = Tick;
  RegisterActorHandlers(aRouter, characters, std::move(aActors));
}

void UnwireWorld(TMainForm& aMain) {
  TFrameSteps& s = aMain.Steps();
  s.updateCharacters = nullptr;
  // This step still has to blank the picture. It asks for the back screen at each call, so it
  // follows the switch made by UsePicture below.
  s.world = [&aMain] { aMain.BackScreen().Clear(0); };
  s.refreshWindows = nullptr;
  s.upkeep = nullptr;
  aMain.UsePicture(nullptr);
}

}  // namespace client
