#include "client/shell/MainDispatch.h"

#include <string>

#include "client/actors/CharList.h"
#include "client/base/Log.h"
#include "client/net/uMessages.h"
#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"
#include "client/shell/MainForm.h"

namespace client {
bool TMainDispatcher::Dispatch(std::span<const std::uint8_t> payload) const {
  return router_.Dispatch(MessageOfPayload(payload));
}

void RegisterShellHandlers(TMessageRouter& router, TMainForm& main, TCharList* characters) {
  // The probe realigns the walk seal with the server: its answer only restarts the counter.
  router.Register(
      SM_PROBE, [&main, characters, malformed = 0](std::span<const std::uint8_t> message) mutable {
        const auto m = TSmProbe::Parse(message);
        if (!m) {
          ClientLog().Write(1, "malformed probe ignored (" + std::to_string(++malformed) + " so far)");
          return;
        }
        main.Send(BuildProbeAnswer());
        if (characters) characters->SetProbe(m->block);
      });
}

}  // namespace client
