// One request of a character on the map, read through its layout and handed to the world.
// One that does not read, or names no direction, slot, part or key, is dropped and counted
// in the record; one for a window this world does not have is counted as ignored.
#pragma once
#include <cstdint>
#include <span>

#include "tools/devserver/DevRealm.h"

namespace tools::devserver {

struct TDevConnectionRecord;

enum class TWorldRequest { Done, Moved, Malformed, Ignored };

TWorldRequest HandleWorldRequest(TDevRealm& realm, std::uint32_t id, std::span<const std::uint8_t> message,
                                 TDevConnectionRecord& record);

}  // namespace tools::devserver
