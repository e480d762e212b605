#include "client/shell/MainDispatch.h"

#include "client/net/uMessages.h"
#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"
#include "client/shell/MainForm.h"

namespace client {
namespace {

constexpr std::size_t kProbeSize = 25;  // code, two u32, 16 bytes

}  // namespace

bool TMainDispatcher::Dispatch(std::span<const std::uint8_t> payload) const {
  return router_.Dispatch(MessageOfPayload(payload));
}

void RegisterShellHandlers(TMessageRouter& router, TMainForm& main) {
  // The probe realigns the walk seal with the server: its answer only restarts the counter.
  router.Register(SM_PROBE, [&main](std::span<const std::uint8_t> message) {
    if (message.size() < kProbeSize) return;
    main.Send(BuildProbeAnswer());
  });
}

}  // namespace client
