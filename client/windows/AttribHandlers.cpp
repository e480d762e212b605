/*
 * Routes the listed message codes to the character window, which decides by its return value
 * whether a message was accepted. The handlers hold the window by reference and share one log
 * function.
 */
#include "client/windows/AttribHandlers.h"

#include <memory>
#include <string>

#include "client/net/uServerCodes.h"
#include "client/windows/FAttrib.h"

namespace client {

void RegisterAttribHandlers(TMessageRouter& aRouter, TFrmAttrib& aWindow,
                            std::function<void(int level, std::string_view line)> aLog) {
  // Shared ownership keeps the log alive as long as a registered handler still holds it.
  auto log = std::make_shared<std::function<void(int, std::string_view)>>(std::move(aLog));
  for (const std::uint8_t code : {SM_HAVEITEM, SM_HAVEMAGIC, SM_WEARNAME, SM_ATTRIBVALUES, SM_HAVEMAGIC2,
                                  SM_HAVEMAGIC3, SM_HAVEMAGIC4, SM_HAVEMAGIC5, SM_MAGICPOINT}) {
    aRouter.Register(code, [&aWindow, log, code](std::span<const std::uint8_t> message) {
      if (aWindow.HandleWindowMessage(message) || !*log) return;
      (*log)(1, "character window message " + std::to_string(code) + " ignored");
    });
  }
}

}  // namespace client
