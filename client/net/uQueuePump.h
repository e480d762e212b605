// The receiving half of the 10 ms queue pump: takes decoded packets from the receiver and
// decides, by connection phase and gate state, which are dropped, which is the gate answer
// and which go to the login-phase dispatcher.
#pragma once
#include <cstdint>
#include <span>

#include "client/net/uPackets.h"

namespace client {

inline constexpr int kPacketsPerTick = 50;

class TPumpTarget {
 public:
  virtual ~TPumpTarget() = default;
  virtual int Phase() const = 0;
  virtual bool Verified() const = 0;
  virtual bool SocketOpen() const = 0;
  // The 66-byte gate answer; true when it verified (the target is then verified).
  virtual bool AcceptGateAnswer(std::span<const std::uint8_t> message) = 0;
  virtual void HandshakeFailure() = 0;
  // A payload (u16 message length, message) for the login-phase dispatcher; false stops this tick.
  virtual bool Dispatch(std::span<const std::uint8_t> payload) = 0;
};

// Takes up to kPacketsPerTick packets; returns how many were taken.
int PumpPackets(TPacketReceiver& receiver, TPumpTarget& target);

}  // namespace client
