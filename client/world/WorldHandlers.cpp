/*
 * Connects four server messages to the world. Each handler parses its message and calls the
 * matching world method, or counts and logs the message when parsing yields nothing. The handlers
 * share one state object holding the world, the hooks and that count.
 */
#include "client/world/WorldHandlers.h"

#include <cstdio>
#include <memory>

#include "client/net/uServerMessages.h"

namespace client {
namespace {

struct THandlerState {
  TWorld& World;
  TWorldHandlerHooks Hooks;
  int Malformed = 0;

  void Log(int level, std::string_view line) const {
    if (Hooks.Log) Hooks.Log(level, line);
  }
  void Refused(const char* what) {
    ++Malformed;
    Log(1, std::string("malformed ") + what + " ignored (" + std::to_string(Malformed) + " so far)");
  }
};

void NewMap(THandlerState& s, const TSmNewMap& m) {
  if (s.Hooks.ResetActors) s.Hooks.ResetActors(m.id);
  if (s.Hooks.Own) *s.Hooks.Own = {m.id, m.charName};
  char line[64];
  // Only the number goes through the fixed buffer; the name is appended as a string, so its length
  // does not matter here.
  std::snprintf(line, sizeof line, "%d ", static_cast<int>(m.id));
  s.Log(1, line + m.charName);
  // Not in this client yet, so skipped: footwork, character window, ground items, right button, mini map,
  // bottom bar, battle indicator, assist settings.
  s.World.NewMap({m.mapFile, m.objFile, m.tileFile, m.roofFile, m.x, m.y});
  // Not reached when the world's NewMap throws on a bad map, although the actors and the own
  // character have already been changed by then.
  if (s.Hooks.Entered) s.Hooks.Entered();
}

}  // namespace

void RegisterWorldHandlers(TMessageRouter& aRouter, TWorld& aWorld, TWorldHandlerHooks aHooks) {
  // Shared ownership keeps the state alive inside the router's handlers after this function
  // returns. The world is held by reference only.
  auto s = std::make_shared<THandlerState>(THandlerState{aWorld, std::move(aHooks)});
  aRouter.Register(SM_NEWMAP, [s](std::span<const std::uint8_t> message) {
    if (const auto m = TSmNewMap::Parse(message)) return NewMap(*s, *m);
    s->Refused("map entry");
  });
  aRouter.Register(SM_SCREENEFFECT, [s](std::span<const std::uint8_t> message) {
    if (const auto m = TSmScreenEffect::Parse(message))
      return s->World.ScreenEffect(m->fallSpeed, m->maxParticles, m->rainPercent, m->duration,
                                   m->weatherKind);
    s->Refused("screen effect");
  });
  aRouter.Register(SM_SCREENFLASH, [s](std::span<const std::uint8_t> message) {
    if (const auto m = TSmScreenFlash::Parse(message)) return s->World.ScreenFlash(m->kind, m->value);
    s->Refused("screen flash");
  });
  aRouter.Register(SM_SIGNTEXTS, [s](std::span<const std::uint8_t> message) {
    if (const auto m = TSmSignTexts::Parse(message)) return s->World.SetSignTexts(m->record);
    s->Refused("sign texts");
  });
}

}  // namespace client
