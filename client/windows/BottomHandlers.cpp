/*
 * Routes the listed message codes to the bottom bar, whose return value tells whether it accepted
 * the message. The handlers refer to the bar without owning it.
 */
#include "client/windows/BottomHandlers.h"

#include <memory>
#include <string>

#include "client/net/uServerCodes.h"
#include "client/windows/FBottom.h"

namespace client {

void RegisterBottomHandlers(TMessageRouter& aRouter, TFrmBottom& aBar,
                            std::function<void(int level, std::string_view line)> aLog) {
  // One log function is shared by the handlers and lives as long as they do.
  auto log = std::make_shared<std::function<void(int, std::string_view)>>(std::move(aLog));
  for (const std::uint8_t code : {SM_ATTRIBBASE, SM_LIFE, SM_USEDMAGICS, SM_CAPTURE, SM_WHISPER}) {
    aRouter.Register(code, [&aBar, log, code](std::span<const std::uint8_t> message) {
      if (aBar.HandleBarMessage(message) || !*log) return;
      (*log)(1, "bottom bar message " + std::to_string(code) + " ignored");
    });
  }
}

}  // namespace client
