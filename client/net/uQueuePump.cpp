/*
 * Drains decoded packets in order, strips the plain header and hands each payload to one of two
 * filters, chosen by whether the target is verified. Either filter can end the tick with Stop;
 * packets still queued then wait for a later call.
 */
#include "client/net/uQueuePump.h"

#include <array>

#include "client/net/uGateHandshake.h"
#include "client/net/uMessages.h"
#include "client/net/uServerMessages.h"

namespace client {
namespace {

enum class Verdict { Next, Stop };

Verdict BeforeVerification(std::span<const std::uint8_t> payload, TPumpTarget& target) {
  const std::size_t p = payload.size();
  const auto message = MessageOfPayload(payload);
  if (p < 3 || p > 4098 || message.empty()) {
    target.HandshakeFailure();
    return Verdict::Stop;
  }
  switch (target.Phase()) {
    case 2:
      // Phase 2 accepts nothing but the gate answer, so any other message here is a handshake
      // failure.
      if (message.size() == kGateAnswerSize && target.AcceptGateAnswer(message)) return Verdict::Next;
      target.HandshakeFailure();
      return Verdict::Stop;
    case 1:
      // In phase 1 only a long enough redirect is dispatched; everything else is dropped silently.
      if (message[0] == SM_REDIRECT && message.size() >= 24 && !target.Dispatch(payload))
        return Verdict::Stop;
      return Verdict::Next;
    default:
      return Verdict::Next;
  }
}

Verdict AfterVerification(std::span<const std::uint8_t> payload, TPumpTarget& target) {
  // A length word that does not match what arrived would let handlers read beyond the message.
  if (payload.size() < 3 || payload.size() >= 4096 || MessageOfPayload(payload).empty()) return Verdict::Next;
  return target.Dispatch(payload) ? Verdict::Next : Verdict::Stop;
}

}  // namespace

int PumpPackets(TPacketReceiver& receiver, TPumpTarget& target) {
  std::array<std::uint8_t, kMaxPlainPacket> packet;
  int taken = 0;
  while (taken < kPacketsPerTick && target.SocketOpen() && receiver.Count() > 0) {
    int length = 0;
    if (!receiver.GetPacket(packet, length)) break;
    // Counted before the checks, so dropped packets also use up the tick's limit.
    ++taken;
    if (length < kPlainHeaderSize) continue;
    const std::span<const std::uint8_t> payload(packet.data() + kPlainHeaderSize,
                                                static_cast<std::size_t>(length - kPlainHeaderSize));
    // Verified() is asked again for each packet, because a gate answer can change the path for the
    // next one in the same tick.
    const Verdict v =
        target.Verified() ? AfterVerification(payload, target) : BeforeVerification(payload, target);
    if (v == Verdict::Stop) break;
  }
  return taken;
}

}  // namespace client
