/*
 * Connects server messages to the main form and its windows through the router's table.
 * RegisterShellHandlers enters the probe; WireMainCodes enters the window codes, then takes the
 * hooks from MainFormHooks, adds those that reach the bottom bar and the character window, and
 * registers the main codes. The handlers keep references and pointers, not copies, so the forms
 * and the window table must outlive them.
 */
#include "client/shell/MainDispatch.h"

#include <string>

#include "client/actors/CharList.h"
#include "client/base/Log.h"
#include "client/net/uMessages.h"
#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"
#include "client/shell/FMain.h"
#include "client/shell/GameWindows.h"
#include "client/shell/MainForm.h"
#include "client/windows/FAttrib.h"
#include "client/windows/FBottom.h"
#include "client/windows/WindowEntries.h"
#include "platform/Clock.h"

namespace client {
bool TMainDispatcher::Dispatch(std::span<const std::uint8_t> payload) const {
  return router_.Dispatch(MessageOfPayload(payload));
}

void RegisterShellHandlers(TMessageRouter& router, TMainForm& main, TCharList* characters,
                           const TGameWindows* windows) {
  // The probe realigns the walk seal with the server: its answer only restarts the counter.
  router.Register(
      SM_PROBE, [&main, characters, windows, malformed = 0](std::span<const std::uint8_t> message) mutable {
        const auto m = TSmProbe::Parse(message);
        if (!m) {
          // The count lives in the closure, which is why the lambda is mutable. A refused probe
          // returns here, so it gets no answer and leaves the stored block alone.
          ClientLog().Write(1, "malformed probe ignored (" + std::to_string(++malformed) + " so far)");
          return;
        }
        main.Send(BuildProbeAnswer());
        // The character window keeps the block and hands it on to the list.
        if (windows && windows->attrib)
          windows->attrib->OnProbe(message);
        else if (characters)
          characters->SetProbe(m->block);
      });
}

void WireMainCodes(TMessageRouter& router, TMainForm& main, TGameWindows& windows, TMainState& state,
                   TWindowEntries& entries) {
  const auto log = [](int level, std::string_view line) { ClientLog().Write(level, line); };
  RegisterWindowCodes(router, entries, log);
  // The window codes are already entered at this point. The main form is looked up once, here, so
  // setting windows.main later does not add the main codes; that takes another call.
  if (!windows.main) return;
  TMainHandlerHooks hooks = MainFormHooks(main, *windows.main);
  // The bar flashes the magic the event names (read at each message: the bar may come later).
  hooks.BottomEvent = [&windows](const std::string& text, std::int32_t) {
    if (windows.bottom) windows.bottom->MarkEvent(text);
  };
  hooks.EventLabel = [&windows](const std::string& text) {
    // This hook receives only the text, so the tick is read here, when the message arrives.
    if (windows.attrib) windows.attrib->ShowEvent(text, plat::ProcessTick().Value());
  };
  hooks.Hotkeys = [&windows](std::span<const std::uint8_t> message) {
    if (windows.attrib) windows.attrib->OnHotkeys(message);
  };
  hooks.GuildEnergy = [&windows](std::uint16_t level) {
    if (windows.attrib) windows.attrib->SetGuildEnergy(level);
  };
  // The hooks are moved into the handlers, so each one has to be set before this call.
  RegisterMainHandlers(router, state, std::move(hooks));
}

TMainHandlerHooks MainFormHooks(TMainForm& main, TFrmM& frm) {
  TMainHandlerHooks h;
  h.Log = [](int level, std::string_view line) { ClientLog().Write(level, line); };
  h.Clock = [] { return static_cast<std::int32_t>(plat::ProcessTick().Value()); };
  h.Send = [&main](std::span<const std::uint8_t> m) { return main.Send(m); };
  // The address is passed, so the handlers compare against the id held when a message arrives, not
  // the one at wiring time.
  h.Own = &main.Own();
  h.OwnCellX = [&frm] { return static_cast<int>(frm.CharList().State.PlayerCellX); };
  h.PlayEffect = [&frm](const std::string& name, int pan) { frm.PlayServerEffect(name, pan); };
  return h;
}

}  // namespace client
