// The bottom bar's server messages, entered in the main dispatcher's table by the bar that
// keeps their state: SM_ATTRIBBASE, SM_LIFE, SM_USEDMAGICS, SM_CAPTURE and SM_WHISPER (the
// whisper goes to the chat manager through the bar).
#pragma once
#include <functional>
#include <string_view>

#include "client/net/uMessageRouter.h"

namespace client {

class TFrmBottom;

// A message the bar refuses is ignored and logged at level 1 (log empty: not logged). The bar
// is not owned and outlives the router's use.
void RegisterBottomHandlers(TMessageRouter& aRouter, TFrmBottom& aBar,
                            std::function<void(int level, std::string_view line)> aLog = {});

}  // namespace client
