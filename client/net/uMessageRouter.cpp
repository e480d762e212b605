/*
 * Keeps one handler slot for each possible first byte of a message, so indexing cannot leave the
 * table; Register throws on an empty or second handler, and Dispatch needs only an empty-slot
 * test.
 */
#include "client/net/uMessageRouter.h"

#include <stdexcept>
#include <string>

namespace client {

void TMessageRouter::Register(std::uint8_t code, MessageHandler handler) {
  if (!handler) throw std::logic_error("empty handler for message " + std::to_string(code));
  if (handlers_[code]) throw std::logic_error("message " + std::to_string(code) + " has a handler already");
  handlers_[code] = std::move(handler);
}

bool TMessageRouter::Dispatch(std::span<const std::uint8_t> message) const {
  if (message.empty()) return false;
  const auto& handler = handlers_[message[0]];
  if (!handler) return false;
  handler(message);
  return true;
}

}  // namespace client
