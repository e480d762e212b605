// The chat in the shell: the chat manager's server messages and its part of the frame, with
// the seams the bottom bar and the characters fill in once they are built.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace client {

class TChatManager;
class TMainForm;
class TMessageRouter;

// Read on every use, so they may be set after the wiring.
struct TShellChatHooks {
  // The bottom bar's "overlay shown" switch; empty: the chat overlay stays off.
  std::function<bool()> OverlayShown;
  // The speech bubble over the speaker of a nearby line; empty: no bubble.
  std::function<void(std::uint32_t id, const std::string& line)> SayOverCharacter;
};

// Enters the chat's codes in the router and, once the world is entered, runs the chat's frame
// work (overlay when shown, notices) on the main form's picture. Everything outlives the
// router's and the frame's use; UnwireChat before the chat goes.
void WireChat(TMainForm& aMain, TChatManager& aChat, TMessageRouter& aRouter, const TShellChatHooks& aHooks);
void UnwireChat(TMainForm& aMain);

}  // namespace client
