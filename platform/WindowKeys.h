// SDL's key, modifier and mouse button codes as the game's own: Windows virtual keys, our
// modifier bits and buttons.
#pragma once
#include <cstdint>

#include "platform/Window.h"

namespace plat {

// 0 for a key the game has no use for.
std::uint16_t VirtualKeyOf(std::int32_t sdlKeycode);
std::uint8_t ModifiersOf(std::uint16_t sdlModifiers);
// None for buttons beyond the three.
MouseButton ButtonOf(std::uint8_t sdlButton);

}  // namespace plat
