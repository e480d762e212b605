// The character window's server messages, entered in the main dispatcher's table by the window
// that keeps their state: the inventory slot, the five magic pages, the equipment part names,
// the attribute values and the magic points. The probe, the key bindings, the event text and
// the guild energy are the main dispatcher's codes; it hands them to the window itself.
#pragma once
#include <functional>
#include <string_view>

#include "client/net/uMessageRouter.h"

namespace client {

class TFrmAttrib;

// A message the window refuses is ignored and logged at level 1 (log empty: not logged). The
// window is not owned and outlives the router's use.
void RegisterAttribHandlers(TMessageRouter& aRouter, TFrmAttrib& aWindow,
                            std::function<void(int level, std::string_view line)> aLog = {});

}  // namespace client
