// The main dispatcher: every world message the login phase hands on is looked up by its code in
// the handler table the subsystems filled at start-up.
#pragma once
#include <cstdint>
#include <span>

#include "client/net/uMessageRouter.h"

namespace client {

class TCharList;
class TMainForm;

class TMainDispatcher {
 public:
  // The table is not owned and outlives the dispatcher.
  explicit TMainDispatcher(const TMessageRouter& router) : router_(router) {}
  // A queued payload: u16 message length, then the message. False when no handler took it.
  bool Dispatch(std::span<const std::uint8_t> payload) const;

 private:
  const TMessageRouter& router_;
};

// The main form's own codes: SM_PROBE, answered through the main form's send gate; its block
// goes to the character list (null: no list keeps it), which then defers character moves to
// the next frame. A probe its layout refuses is ignored and logged at level 1. The main form
// and the list are not owned and outlive the router's use.
void RegisterShellHandlers(TMessageRouter& router, TMainForm& main, TCharList* characters = nullptr);

}  // namespace client
