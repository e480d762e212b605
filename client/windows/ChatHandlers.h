// The server's chat messages, entered in the main dispatcher's table by the chat manager that
// keeps their lines: SM_SAY, SM_SAYNEAR and SM_NOTICE.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "client/net/uMessageRouter.h"
#include "client/windows/ChatManager.h"

namespace client {

struct TChatHandlerHooks {
  // One line of the client's log at a level; empty: nothing logged.
  std::function<void(int level, std::string_view line)> Log;
  // The game tick notices are stamped with; required for SM_NOTICE.
  std::function<std::uint32_t()> Tick;
  // The speaker's bubble for a nearby line, while normal chat is shown. The characters own
  // the bubbles; empty: no bubble. An unknown identifier must change nothing.
  std::function<void(std::uint32_t id, const std::string& line)> SayOverCharacter;
};

// A message that its layout refuses is ignored and logged at level 1. The chat and the hooks'
// targets are not owned and outlive the router's use.
void RegisterChatHandlers(TMessageRouter& aRouter, TChatManager& aChat, TChatHandlerHooks aHooks);

}  // namespace client
