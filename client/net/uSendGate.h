// The one gate every request passes: verification, the probe-answer rule, pacing per code,
// the walk counter and checksum, and packet numbering.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace client {

// The request checksum table: the reflected CRC table of the deployment's polynomial.
const std::array<std::uint32_t, 256>& RequestChecksumTable();
std::array<std::uint32_t, 256> MakeChecksumTable(std::uint32_t polynomial);
// CRC-style over the bytes with the deployment's table; a range shorter than 4 bytes is
// taken as 4 bytes, zero-padded.
std::uint32_t RequestChecksum(std::span<const std::uint8_t> bytes);
std::uint32_t RequestChecksumWith(const std::array<std::uint32_t, 256>& table,
                                  std::span<const std::uint8_t> bytes);

class TSendGate {
 public:
  // Hands one payload (u16 message length, message) with its sequence number to the sender;
  // returns what the sender's put returned.
  using PacketSink = std::function<bool(std::uint32_t sequence, std::span<const std::uint8_t> payload)>;
  // The game tick (hundredths of a second).
  using TickSource = std::function<std::uint32_t()>;

  TSendGate(PacketSink sink, TickSource tick);

  // True when the message passed the gate (it is then queued unless the sender's ring is full).
  bool Send(std::span<const std::uint8_t> message, bool verified, int phase);

  // A new connection numbers its packets from 0 again.
  void RestartSequence() { sequence_ = 0; }
  // The probe message resets the walk counter.
  void ResetMovementCounter() { movementCounter_ = 0; }
  std::uint32_t Sequence() const { return sequence_; }
  std::uint32_t MovementCounter() const { return movementCounter_; }

 private:
  // The walk message starts at `start` in the buffer.
  void SealWalk(std::vector<std::uint8_t>& buffer, std::size_t start);

  PacketSink sink_;
  TickSource tick_;
  std::array<std::uint32_t, 256> sendTimes_{};
  std::uint32_t movementCounter_ = 0;
  std::uint32_t sequence_ = 0;
};

}  // namespace client
