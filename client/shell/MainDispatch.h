// The main form's share of the server's world messages. The login phase hands on every code it
// does not handle; the main form acts on its own codes, the game windows' handlers see the rest.
#pragma once
#include <cstdint>
#include <span>

namespace client {

class TClientForms;
class TMainForm;

class TMainDispatcher {
 public:
  TMainDispatcher(TMainForm& main, TClientForms& forms) : main_(main), forms_(forms) {}
  // A queued payload: u16 message length, then the message.
  void Dispatch(std::span<const std::uint8_t> payload);

 private:
  void Probe(std::span<const std::uint8_t> message);
  void Music(std::span<const std::uint8_t> message);

  TMainForm& main_;
  TClientForms& forms_;
};

}  // namespace client
