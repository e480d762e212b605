// Names of data files chosen by the server (map, libraries, music, sounds, effects) must stay
// plain file names inside the client folder.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace client {

// The bare file name when aName is one with the extension aExtension (compared without case;
// empty accepts any): the game's own leading ".\" is allowed and dropped; a folder part, "..",
// a drive colon, a device name (con, nul, prn, aux, com1-9, lpt1-9, with or without an
// extension), a character Windows forbids in names or a control character is refused.
std::optional<std::string> SafeDataFileName(std::string_view aName, std::string_view aExtension);

}  // namespace client
