#include "client/shell/MainDispatch.h"

#include "client/net/uMessages.h"
#include "client/net/uRequests.h"
#include "client/net/uServerMessages.h"
#include "client/shell/ClientForms.h"
#include "client/shell/FMain.h"
#include "client/shell/MainForm.h"

namespace client {
namespace {

constexpr std::size_t kProbeSize = 25;  // code, two u32, 16 bytes

}  // namespace

void TMainDispatcher::Dispatch(std::span<const std::uint8_t> payload) {
  const auto message = MessageOfPayload(payload);
  if (message.empty()) return;
  switch (message[0]) {
    case SM_PROBE:
      Probe(message);
      return;
    case SM_MUSIC:
      Music(message);
      return;
    default:
      return;
  }
}

// The probe realigns the walk seal with the server: its answer only restarts the counter.
void TMainDispatcher::Probe(std::span<const std::uint8_t> message) {
  if (message.size() < kProbeSize) return;
  main_.Send(BuildProbeAnswer());
}

void TMainDispatcher::Music(std::span<const std::uint8_t> message) {
  const auto music = TSmMusic::Parse(message);
  auto* frm = dynamic_cast<TFrmM*>(forms_.Find("TFrmM"));
  if (music && frm) frm->PlayServerMusic(music->name);
}

}  // namespace client
