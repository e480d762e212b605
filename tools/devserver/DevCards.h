// The selection screen's card messages: the announcement that cards can be asked for, and
// the answer to a card request, one card per character and an end mark.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/devserver/DevStore.h"

namespace tools::devserver {

using TDevMessage = std::vector<std::uint8_t>;

TDevMessage CardsAvailable();
// The request number of a card request (code 250, [1] = 1, 4 bytes); nullopt for anything else.
std::optional<std::int16_t> ParseCardRequest(std::span<const std::uint8_t> message);
// A card per character, named with the server it lives on, then the end mark.
std::vector<TDevMessage> CardReplies(const std::vector<TDevCharacter>& characters,
                                     const std::string& ownServer, std::int16_t requestNumber);

}  // namespace tools::devserver
