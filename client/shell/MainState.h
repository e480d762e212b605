// What the main form's own server messages leave behind for the rest of the client: the
// world input reads the input mode and the modifier-click permission, the frame loop the event
// label's time stamp, the energy indicator its name and level. The player's identifier and
// name stay in TOwnCharacter, which the map entry fills.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace client {

struct TEnergyShown {
  std::string Name;  // code page 950 bytes: the indicator's hint
  std::uint16_t Level = 0;
  std::int32_t Since = 0;  // game tick the level arrived at: its animation starts there
};

struct TMainState {
  std::uint8_t InputMode = 0;  // the own character's, from SM_INPUTMODE
  bool ModifierClicksAllowed = true;
  // Game tick the event label was last set at; none while no label is shown.
  std::optional<std::int32_t> EventTextSince;
  std::optional<TEnergyShown> Energy;  // none until the server sets it
};

// Readers for the parts that only look at the state (the world input): they read it each
// call, so they follow the server's latest word. The state outlives the readers.
struct TMainStateReaders {
  std::function<bool()> ModifierClicksAllowed;
  std::function<std::uint8_t()> OwnInputMode;
};

inline TMainStateReaders ReadersOf(const TMainState& aState) {
  return {[&aState] { return aState.ModifierClicksAllowed; }, [&aState] { return aState.InputMode; }};
}

}  // namespace client
