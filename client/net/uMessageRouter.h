// The code -> handler table of the server's world messages. Every subsystem enters the codes
// whose state it owns through its own registration function; the main dispatcher only looks
// the code up here, so the handler of any code is found in one place.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace client {

using MessageHandler = std::function<void(std::span<const std::uint8_t> message)>;

class TMessageRouter {
 public:
  // A code has one owner: entering a second handler for it throws std::logic_error.
  void Register(std::uint8_t code, MessageHandler handler);
  bool Handles(std::uint8_t code) const { return static_cast<bool>(handlers_[code]); }
  // Calls the handler of message[0]; false for an empty message or a code nobody handles.
  bool Dispatch(std::span<const std::uint8_t> message) const;

 private:
  std::array<MessageHandler, 256> handlers_;
};

}  // namespace client
