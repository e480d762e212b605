// The session-wide atom table: short names registered under 16-bit numbers so that one program
// can hand a text to another by number. Kept per user under $XDG_RUNTIME_DIR/global-atoms.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The name of atom `atom`: "#n" for an integer atom (below 0xC000), the registered name of a
// string atom, nothing when there is no such atom or no table.
std::optional<std::string> GlobalGetAtomName(std::uint32_t atom);
// Registers `name` (1 to 255 bytes) and gives its number; an existing equal name (letter case
// ignored) gives its number again; 0 on failure.
std::uint16_t GlobalAddAtom(std::string_view name);

}  // namespace plat
