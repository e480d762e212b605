/*
 * Connects the chat manager to the message router and to the chat step of the frame. The handlers
 * and the frame step keep a reference to the shell's hooks and test the member they need at each
 * call, so a hook filled in later takes effect without wiring again.
 */
#include "client/shell/ShellChat.h"

#include "client/base/Log.h"
#include "client/shell/MainForm.h"
#include "client/windows/ChatHandlers.h"
#include "client/windows/ChatManager.h"
#include "platform/Clock.h"

namespace client {
namespace {

std::uint32_t Tick() { return static_cast<std::uint32_t>(plat::ProcessTick().Value()); }

}  // namespace

void WireChat(TMainForm& aMain, TChatManager& aChat, TMessageRouter& aRouter, const TShellChatHooks& aHooks) {
  TChatHandlerHooks hooks;
  hooks.Log = [](int level, std::string_view line) { ClientLog().Write(level, line); };
  hooks.Tick = Tick;
  hooks.SayOverCharacter = [&aHooks](std::uint32_t id, const std::string& line) {
    if (aHooks.SayOverCharacter) aHooks.SayOverCharacter(id, line);
  };
  RegisterChatHandlers(aRouter, aChat, std::move(hooks));
  aMain.Steps().chatOverlay = [&aMain, &aChat, &aHooks] {
    // Before the map entry the picture holds the login screens.
    if (!aMain.WorldEntered()) return;
    // Calling an empty std::function throws, so OverlayShown is tested first and an empty one
    // passes false.
    DrawChatFrame(aChat, aMain.BackScreen(), Tick(), aHooks.OverlayShown && aHooks.OverlayShown());
  };
}

void UnwireChat(TMainForm& aMain) { aMain.Steps().chatOverlay = nullptr; }

}  // namespace client
